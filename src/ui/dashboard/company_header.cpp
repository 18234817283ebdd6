/*
 * Shows the open company's logo and name with buttons that act on it, and carries out the logo
 * pick and the edit. The actions do not touch the widgets: they write to the store, and the header
 * and the logo view, which watch it, redraw from there. The name follows compProv and the picture
 * follows logoProv, so an action that changes the picture has to renew logoProv as well.
 */
#include "ui/dashboard/company_header.h"

#include "io/paths.h"
#include "state/api_noti.h"
#include "state/backup_noti.h"
#include "state/ent_acts.h"
#include "state/file_acts.h"
#include "state/modal_notifier.h"
#include "state/money_format_notifier.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/txt.h"
#include "ui/forms/company_form.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>

namespace CompanyLogo {

Res<QString> path(Ref& ref) {
    // Watched rather than read, so the path is worked out again when the company changes.
    return Paths::logo(ref.watch(compProv));
}

} // namespace CompanyLogo

namespace CompanyHeaderActs {

namespace {

void showErr(Store& store, const QString& message) {
    store.notifier(modalProv(ModalKind::alert)).showErr(message);
}

} // namespace

// Each step needs the one before it, and the first failure is shown in an alert and ends the pick.
// The company is changed only after the file is stored, so a failed upload leaves the old logo
// name in place. A cancelled pick ends without a message.
void pickLogo(Store& store) {
    const std::optional<QString> picked = store.notifier(platformProv).pickImage();
    if (!picked) {
        return;
    }
    const CompanyModel company = store.read(compProv);
    const Res<QString> dir = Paths::filesDir(company.name.value_or(QString()));
    if (dir.isErr()) {
        showErr(store, dir.errorText());
        return;
    }
    // The extension with its dot; a picked name without one gives plain "logo".
    const QString suffix = QFileInfo(*picked).suffix();
    // Only the extension of the picked name survives, and suffix() takes just what follows the
    // last dot: "photo.v2.png" is stored as "logo.png". Two picks of the same type therefore share
    // one name.
    const Res<QString> name =
        Paths::fileName(suffix.isEmpty() ? QStringLiteral("logo") : QStringLiteral("logo.") + suffix);
    if (name.isErr()) {
        showErr(store, name.errorText());
        return;
    }
    const Res<QString> target = Paths::joinStored(*dir.value(), *name.value());
    if (target.isErr()) {
        showErr(store, target.errorText());
        return;
    }
    FileModel file;
    file.path = *picked;
    const Res<QString> stored = apiOf(store).uploadLogo(file, *target.value());
    if (stored.isErr()) {
        showErr(store, stored.errorText());
        return;
    }
    // The new picture may carry the old name: nothing may answer with the old one.
    QPixmapCache::clear();
    // The company records the bare file name, not the full target path the upload was given.
    CompanyModel logo;
    logo.logoSrc = *name.value();
    store.notifier(compProv).merge(logo);
    // A logo stored under the same name leaves logoSrc as it was, so the change of company alone
    // may not make the logo view read the file again.
    store.invalidate(logoProv);
}

void edit(Store& store) {
    Api& api = apiOf(store);
    Store* const s = &store;
    CompanyModel current = store.read(compProv);
    // The open company is always record 1 of its own database.
    current.id = 1;
    // The callbacks hold the Api and the store themselves, not locals of this function, so they
    // stay usable after it returns for as long as those two live.
    EntAct<CompanyModel>(store).update(
        CompanyForm::body(CompanyFormOpts::headerEdit()), [&api](qint64 id) { return api.getCompany(id); },
        current,
        [&api](const CompanyModel& result) {
            // The result is const, so a copy takes the id; setting it again makes the update hit
            // record 1 whatever id the form gives back.
            CompanyModel edit = result;
            edit.id = 1;
            return api.updateCompany(edit, std::nullopt);
        },
        [s](const CompanyModel& saved) {
            s->notifier(compProv).merge(saved);
            // The money format is kept in a notifier of its own, so a changed currency has to be
            // passed on to it separately.
            s->notifier(moneyProv).setFormat(saved.currMu, saved.currSym);
        });
}

} // namespace CompanyHeaderActs

namespace {

// Read at up to this many times the shown size, so the logo stays sharp on a zoomed canvas.
constexpr int sharpness = 3;

} // namespace

LogoView::LogoView(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_path(store.watch(logoProv, [this] { reload(); })) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The first load comes after m_path is set, because reload() reads the path from it.
    reload();
}

// Starts by dropping the old picture and size, so a missing path or an unreadable file leaves the
// view empty and hidden instead of showing the previous logo.
void LogoView::reload() {
    m_image = QImage();
    m_size = QSize();
    const Res<QString>& path = m_path.value();
    if (path.hasValue()) {
        // A reader of its own each time: no cache may hand back the previous picture of the same name.
        QImageReader reader(*path.value());
        reader.setAutoTransform(true);
        const QImage read = reader.read();
        if (!read.isNull() && read.height() > 0) {
            const qreal aspect = qreal(read.width()) / read.height();
            // The height is fixed first and the width follows, unless maxWidth cuts it; the height
            // is then worked back from the width. A picture twice as wide as high gets 2 *
            // logoHeight by logoHeight, or maxWidth by half of that when this is too wide. The
            // lower bound of 1 keeps a very thin picture from rounding to an empty size.
            const int width = qMax(1, qMin(maxWidth, qRound(logoHeight * aspect)));
            const int height = qMax(1, qMin(logoHeight, qRound(width / aspect)));
            m_size = QSize(width, height);
            m_image = read.scaled(m_size * sharpness, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
    }
    setVisible(!m_image.isNull());
    updateGeometry();
    update();
}

QSize LogoView::sizeHint() const {
    return m_size.isValid() ? m_size : QSize(0, 0);
}

void LogoView::paintEvent(QPaintEvent*) {
    if (m_image.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The layout may give another size than the hint, so the logo is fitted and centred: one of 80
    // by 40 in a space of 40 by 40 is drawn 40 by 20, 10 from the top.
    const QSize fitted = m_size.scaled(size(), Qt::KeepAspectRatio);
    const QRect box(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(box, m_image);
}

CompanyHeader::CompanyHeader(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_logo(new LogoView(store))
    , m_name(Txt::header(store, store.read(compProv).name.value_or(QString()), Qt::AlignLeft)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(m_logo, 0, Qt::AlignVCenter);
    row->addWidget(m_name, 0, Qt::AlignVCenter);
    // Two gaps of 10, each with the row's spacing around it.
    row->addSpacing(4 * 10);
    // The buttons' actions outlive this constructor and copy this pointer, so the store must
    // outlive the header.
    Store* const s = &store;
    const auto button = [&](Icon icon, const QString& tooltip, Action action, const QString& key) {
        auto* btn =
            new BtnBase(store, BtnSpec{.submit = std::move(action), .icon = icon, .tooltip = tooltip});
        btn->setObjectName(key);
        row->addWidget(btn, 0, Qt::AlignVCenter);
    };
    button(
        Icon(logoIcon), QStringLiteral("Pick company logo"), [s] { CompanyHeaderActs::pickLogo(*s); },
        QStringLiteral("pickLogo"));
    button(
        Icon(editIcon), QStringLiteral("Edit company details"), [s] { CompanyHeaderActs::edit(*s); },
        QStringLiteral("editCompany"));
    button(
        Icon(folderIcon), QStringLiteral("Open company folder in file system"),
        [s] { FolderActs::openCompany(*s); }, QStringLiteral("openFolder"));
    // The company is read at the click, so the backup gets its state at that moment and not the
    // one from when the header was built.
    button(
        Icon(backupIcon), QStringLiteral("Back up this company"),
        [s] { s->notifier(backupProv).backUp(s->read(compProv)); }, QStringLiteral("backUp"));
    row->addStretch(1);
    // Covers later changes only: the label got its first text when it was made.
    m_company =
        store.watch(compProv, [this] { m_name->setText(m_company.value().name.value_or(QString())); });
}
