#include "journey.h"

#include "db_audit.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"

#include <QLineEdit>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

bool shown(const QWidget* widget) {
    return widget->isVisible() && widget->window()->isVisible();
}

} // namespace

BtnBase* Journey::button(const QString& label) const {
    BtnBase* found = nullptr;
    for (BtnBase* candidate : app->findChildren<BtnBase*>()) {
        if (!shown(candidate)) {
            continue;
        }
        const BtnSpec& spec = candidate->spec();
        if (spec.text == label || spec.tooltip == label || candidate->accessibleName() == label) {
            found = candidate;
        }
    }
    return found;
}

void Journey::press(const QString& label) {
    BtnBase* target = button(label);
    ASSERT_NE(target, nullptr) << "no button " << label.toStdString();
    click(target);
}

QWidget* Journey::named(const QString& name) const {
    QWidget* found = nullptr;
    for (QWidget* candidate : app->findChildren<QWidget*>()) {
        if (shown(candidate) && candidate->accessibleName() == name) {
            found = candidate;
        }
    }
    return found;
}

QWidget* Journey::box(const QString& label) const {
    QWidget* found = nullptr;
    for (QWidget* candidate : app->findChildren<QWidget*>()) {
        const bool text = qobject_cast<QLineEdit*>(candidate) || qobject_cast<QPlainTextEdit*>(candidate);
        if (text && shown(candidate) && candidate->accessibleName() == label) {
            found = candidate;
        }
    }
    return found;
}

void Journey::type(const QString& label, const QString& text) {
    QWidget* target = box(label);
    ASSERT_NE(target, nullptr) << "no box " << label.toStdString();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(4, target->height() / 2));
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
    keys(target, text);
    settle();
}

void Journey::keys(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(target, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

QStringList Journey::errors() const {
    QStringList out;
    for (ErrorText* error : app->findChildren<ErrorText*>()) {
        if (shown(error)) {
            out << error->txt()->text();
        }
    }
    return out;
}

bool Journey::waitStatus(ModalKind kind, ModalStatus wanted) {
    return QTest::qWaitFor([&] { return status(kind) == wanted; }, 2000);
}

QStringList Journey::audit(const QString& company) {
    return DbAudit::check(*Paths::companyDb(company).value(), apiOf(store));
}
