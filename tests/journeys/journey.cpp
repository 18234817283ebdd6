/*
 * Carries out the user's actions for the journeys: finds widgets by the text a user would see,
 * sends them mouse and key events, and waits for the interface to follow. Lookups consider visible
 * widgets and return null or an empty list when nothing fits, which the acting methods turn into a
 * test failure. Modules and tiles lie on a canvas inside a graphics scene, so clicks and drags on
 * them go through the view's viewport and not to the widget. Longer helpers, such as those for
 * movements, are built from these and expect the dialogs to be in the state the previous one left.
 */
#include "journey.h"

#include "db_audit.h"
#include "ui/base/error_text.h"
#include "ui/base/tip.h"
#include "ui/base/txt.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dnd/drop_modal_view.h"
#include "ui/forms/fld.h"
#include "ui/forms/fld_det.h"
#include "ui/modal/modal_manager.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWheelEvent>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool shown(const QWidget* widget) {
    return widget->isVisible() && widget->window()->isVisible();
}

// The two classes share no base nearer than QWidget, so the lookups walk all widgets and filter
// with this.
bool isTextBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

} // namespace

// Matches the text, the tooltip or the accessible name, in full. Of several visible matches the
// last one wins, which matters when a dialog repeats a label from what lies beneath it.
BtnBase* Journey::button(const QString& label) const {
    BtnBase* found = nullptr;
    for (BtnBase* candidate : all<BtnBase>()) {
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

// The fatal assertion leaves press but not the test that called it, which goes on to its next
// line.
void Journey::press(const QString& label) {
    BtnBase* target = button(label);
    ASSERT_NE(target, nullptr) << "no button " << label.toStdString();
    tap(target);
}

namespace {

// The viewport of the canvas the widget lies on; null off the canvas.
QWidget* canvasViewport(QWidget* widget) {
    // A widget inside a tile has no proxy of its own; the proxy belongs to the outermost embedded
    // widget, hence the climb through the parents.
    for (QWidget* up = widget; up; up = up->parentWidget()) {
        if (QGraphicsProxyWidget* proxy = up->graphicsProxyWidget();
            proxy && proxy->scene() && !proxy->scene()->views().isEmpty()) {
            return proxy->scene()->views().constFirst()->viewport();
        }
    }
    return nullptr;
}

} // namespace

// Turns the wheel over the canvas, one notch at a time, until the whole widget lies in view.
// Widgets off the canvas are left alone.
void Journey::reveal(QWidget* widget) {
    QWidget* viewport = canvasViewport(widget);
    if (!viewport) {
        return;
    }
    // The pointer rests 4 pixels from the right edge, within the 8 pixels that the visible area
    // below leaves out. In a view 800 wide it is at 796, while a widget counts as inside up to
    // 791.
    const QPoint edge(viewport->width() - 4, viewport->height() / 2);
    // Bounded, because a widget larger than the view would never fit. Running out of turns is not
    // a failure here.
    for (int i = 0; i < 60; ++i) {
        // Measured anew each turn, since every notch moves or scales what is on the canvas.
        const QRect shownAt(viewport->mapFromGlobal(Tip::screenRect(widget).topLeft()),
                            Tip::screenRect(widget).size());
        const QRect inside = viewport->rect().adjusted(0, 0, -8, 0);
        if (inside.contains(shownAt)) {
            return;
        }
        QPoint delta;
        // Vertical overflow is dealt with before horizontal. 120 is the angle Qt reports for one
        // notch of a common wheel.
        if (shownAt.bottom() > inside.bottom()) {
            delta.setY(-120);
        } else if (shownAt.top() < inside.top()) {
            delta.setY(120);
        } else if (shownAt.right() > inside.right()) {
            delta.setX(-120);
        } else {
            delta.setX(120);
        }
        // A mouse wheel's notch, which zooms the canvas about the pointer.
        QWheelEvent wheel(edge, viewport->mapToGlobal(edge), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        settle();
    }
}

void Journey::tap(QWidget* widget, Qt::MouseButton mouse) {
    ASSERT_NE(widget, nullptr);
    reveal(widget);
    // On the canvas the click goes to the viewport, so that the view passes it through the scene
    // as it would a real one. The position is taken after reveal, which may have moved the widget.
    if (QWidget* viewport = canvasViewport(widget)) {
        QTest::mouseClick(viewport, mouse, {}, viewport->mapFromGlobal(Tip::screenRect(widget).center()));
        settle();
        return;
    }
    QTest::mouseClick(widget, mouse, {}, widget->rect().center());
    settle();
}

// Sorted, so callers compare names regardless of the tiles' places. An unknown module gives an
// empty list, just as an empty one does.
QStringList Journey::shownNames(const QString& title) const {
    QStringList out;
    if (QWidget* found = module(title)) {
        for (ModuleItem* item : found->findChildren<ModuleItem*>()) {
            if (shown(item)) {
                out << item->spec().name;
            }
        }
    }
    out.sort();
    return out;
}

void Journey::drag(QWidget* widget, QWidget* target) {
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(target, nullptr);
    QWidget* viewport = canvasViewport(widget);
    ASSERT_NE(viewport, nullptr) << "only what lies on the canvas is dragged";
    reveal(widget);
    QPoint at = viewport->mapFromGlobal(Tip::screenRect(widget).center());
    QTest::mousePress(viewport, Qt::LeftButton, {}, at);
    // Four small moves, 48 pixels across and 4 down in all, let the press be taken for a drag
    // before the pointer jumps to the target.
    for (int i = 0; i < 4; ++i) {
        at += QPoint(12, 1);
        QTest::mouseMove(viewport, at);
    }
    // Measured only now, because reveal may have shifted the canvas, and the target with it. The
    // target itself is not brought into view.
    at = viewport->mapFromGlobal(Tip::screenRect(target).center());
    QTest::mouseMove(viewport, at);
    // One more pixel, so that a move arrives while the pointer is already over the target before
    // the release.
    QTest::mouseMove(viewport, at + QPoint(1, 0));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at + QPoint(1, 0));
    settle();
}

FldBase* Journey::field(const QString& label) const {
    FldBase* found = nullptr;
    for (FldBase* candidate : all<FldBase>()) {
        if (shown(candidate) && candidate->det() && candidate->det()->labelTxt() &&
            candidate->det()->labelTxt()->text() == label) {
            found = candidate;
        }
    }
    return found;
}

// Limited to one field because labels such as "Pick from dashboard" occur in several. Unlike
// button it takes the first match and ignores accessible names.
BtnBase* Journey::fieldButton(const QString& label, const QString& button) const {
    FldBase* found = field(label);
    if (!found) {
        return nullptr;
    }
    for (BtnBase* candidate : found->findChildren<BtnBase*>()) {
        if (shown(candidate) && (candidate->spec().text == button || candidate->spec().tooltip == button)) {
            return candidate;
        }
    }
    return nullptr;
}

QList<QWidget*> Journey::boxes(const QString& label) const {
    QList<QWidget*> out;
    for (QWidget* candidate : all<QWidget>()) {
        if (isTextBox(candidate) && shown(candidate) && candidate->accessibleName() == label) {
            out << candidate;
        }
    }
    // From top to bottom on the screen, so that an index stands for a row of the form; addItems
    // depends on it.
    std::sort(out.begin(), out.end(), [](const QWidget* a, const QWidget* b) {
        return Tip::screenRect(a).top() < Tip::screenRect(b).top();
    });
    return out;
}

QList<QWidget*> Journey::boxesIn(const QString& fieldLabel, const QString& label) const {
    QList<QWidget*> out = boxes(label);
    FldBase* scope = field(fieldLabel);
    // If the field is not found, everything is removed and the result is empty.
    out.removeIf([scope](const QWidget* box) { return !scope || !scope->isAncestorOf(box); });
    return out;
}

// Replaces what the box holds: the click gives focus, then select all and Delete clear it. An
// empty text therefore just empties the box.
void Journey::typeInto(QWidget* box, const QString& text) {
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    keys(box, text);
    settle();
}

// Covers forms that need only typing and pressing. The extra presses, such as "Own", come after
// the typing and before Create.
void Journey::create(const QString& module, const QList<std::pair<QString, QString>>& typed,
                     const QStringList& pressed) {
    tap(moduleButton(module, u"Create new"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown) << module.toStdString();
    for (const auto& [label, text] : typed) {
        type(label, text);
    }
    for (const QString& label : pressed) {
        press(label);
    }
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    settle();
}

// An empty field label looks for the button anywhere, for forms where its text is unique. The tile
// must be on the canvas, as drag demands.
void Journey::pick(const QString& fieldLabel, const QString& pickLabel, const QString& tile) {
    BtnBase* picker = fieldLabel.isEmpty() ? button(pickLabel) : fieldButton(fieldLabel, pickLabel);
    ASSERT_NE(picker, nullptr) << pickLabel.toStdString();
    tap(picker);
    ASSERT_NE(dropZone(), nullptr);
    drag(named(tile), dropZone());
}

// Leaves the form open, so that addItems can follow and the caller can press Create.
void Journey::startMovement(const QString& name, const QString& origin, const QString& destination) {
    tap(moduleButton(u"Logistics"_s, u"Create new"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Name"_s, name);
    pick(u"Origin"_s, u"Pick from dashboard"_s, origin);
    pick(u"Destination"_s, u"Pick from dashboard"_s, destination);
    step(u"movement-addresses"_s);
}

void Journey::addItems(const QStringList& tiles, const QStringList& quantities) {
    press(u"Add from Catalogue"_s);
    ASSERT_NE(dropZone(), nullptr);
    // The dialog stays open between drops until "Done". The zone is asked for again each time
    // instead of being kept.
    for (const QString& tile : tiles) {
        drag(named(tile), dropZone());
    }
    press(u"Done"_s);
    const QList<QWidget*> cells = boxes(u"Qty"_s);
    ASSERT_EQ(cells.size(), quantities.size());
    // Quantities go by position: the first one into the topmost box, and so on. The counts must
    // agree, or a tile was not taken.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        typeInto(cells.at(i), quantities.at(i));
    }
    step(u"movement-items"_s);
}

// Shipping happens at once, while procuring asks first in an alert. The movement's panel stays
// open, so callers can check its buttons afterwards.
void Journey::shipAndProcure(const QString& tile) {
    tap(named(tile));
    ASSERT_EQ(status(ModalKind::info), ModalStatus::shown);
    step(u"movement-pending"_s);
    press(u"Ship"_s);
    step(u"movement-shipping"_s);
    press(u"Procure"_s);
    ASSERT_EQ(status(ModalKind::alert), ModalStatus::shown);
    step(u"procure-asked"_s);
    press(u"Yes"_s);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    step(u"movement-procured"_s);
}

void Journey::seedByHand() {
    createAndOpen(u"Atelier Nord"_s);
    create(u"Products"_s, {{u"Name"_s, u"Oak board"_s},
                           {u"Measurement Units"_s, u"pc"_s},
                           {u"Warning Stock Level"_s, u"5"_s},
                           {u"Unit Price"_s, u"12.50"_s}});
    create(u"Materials"_s, {{u"Name"_s, u"Linseed oil"_s}, {u"Measurement Units"_s, u"l"_s}});
    // The vendor has to exist before the second address, which picks it by its tile.
    create(u"Vendors"_s, {{u"Name"_s, u"Holzhof"_s}});
    create(u"Addresses"_s, {{u"Name"_s, u"Workshop"_s}}, {u"Own"_s});
    // Spelled out because create has no way to pick a tile between typing and submitting.
    tap(moduleButton(u"Addresses"_s, u"Create new"_s));
    type(u"Name"_s, u"Holzhof yard"_s);
    press(u"Other"_s);
    pick({}, u"Pick Vendor"_s, u"Holzhof, Vendor"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    settle();
}

void Journey::step(const QString& name) {
    const QString folder = qEnvironmentVariable("MORVANE_JOURNEY_SHOTS");
    // Without the folder this does nothing, not even count, so ordinary runs take no pictures.
    if (folder.isEmpty() || !app) {
        return;
    }
    settle();
    const QString test = QString::fromUtf8(testing::UnitTest::GetInstance()->current_test_info()->name());
    // The number is padded to two digits so that files sort in order: with the count at 1, the
    // test BuyingStock gives BuyingStock-01-movement-addresses.png.
    const QString file =
        u"%1/%2-%3-%4.png"_s.arg(folder, test).arg(++stepCount, 2, 10, QLatin1Char('0')).arg(name);
    EXPECT_TRUE(app->grab().save(file)) << file.toStdString();
}

QWidget* Journey::canvasContent() const {
    auto* dashboard = app ? dynamic_cast<DashboardView*>(app->navigator()->page()) : nullptr;
    return dashboard && dashboard->canvas() ? dashboard->canvas()->frame() : nullptr;
}

// Null when no drop dialog is open or it is hidden, so callers also use it to tell whether the
// dialog has closed.
QWidget* Journey::dropZone() const {
    auto* dialog = dynamic_cast<DropModal*>(app->overlay()->manager()->dropDialog());
    return dialog && dialog->isVisible() ? dialog->target() : nullptr;
}

QWidget* Journey::module(const QString& title) const {
    for (EntityModule* candidate : all<EntityModule>()) {
        // Only the header is searched; a tile that bears the same text would not be taken for the
        // module.
        for (Txt* text : candidate->header()->findChildren<Txt*>()) {
            if (shown(text) && text->text() == title) {
                return candidate;
            }
        }
    }
    return nullptr;
}

// Labels like "Create new" recur from module to module, so the search stays within the one with
// this title.
BtnBase* Journey::moduleButton(const QString& title, const QString& label) const {
    QWidget* found = module(title);
    if (!found) {
        return nullptr;
    }
    for (BtnBase* candidate : found->findChildren<BtnBase*>()) {
        const BtnSpec& spec = candidate->spec();
        if (shown(candidate) && (spec.text == label || spec.tooltip == label)) {
            return candidate;
        }
    }
    return nullptr;
}

void Journey::createAndOpen(const QString& name) {
    // The application is started only if it is not yet running.
    if (!app) {
        open();
    }
    press(u"Create new"_s);
    type(u"Name"_s, name);
    // Two minor units make a typed price of 12.50 be kept as 1250; the price check in the
    // catalogue journey rests on it.
    type(u"Currency Minor Units"_s, u"2"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    QWidget* tile = named(name + u", Company"_s);
    ASSERT_NE(tile, nullptr);
    tap(tile);
    // The dashboard once its modules show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return module(u"Products"_s) != nullptr; }, 3000));
    settle();
}

QWidget* Journey::named(const QString& name) const {
    QWidget* found = nullptr;
    for (QWidget* candidate : all<QWidget>()) {
        if (shown(candidate) && candidate->accessibleName() == name) {
            found = candidate;
        }
    }
    return found;
}

QWidget* Journey::box(const QString& label) const {
    QWidget* found = nullptr;
    for (QWidget* candidate : all<QWidget>()) {
        if (isTextBox(candidate) && shown(candidate) && candidate->accessibleName() == label) {
            found = candidate;
        }
    }
    return found;
}

void Journey::type(const QString& label, const QString& text) {
    QWidget* target = box(label);
    ASSERT_NE(target, nullptr) << "no box " << label.toStdString();
    typeInto(target, text);
}

void Journey::keys(QWidget* target, const QString& text) {
    for (const QChar c : text) {
        // Printable ASCII goes as ordinary key clicks. Anything else, such as é, has no plain key
        // to click, so its text is sent with an unknown key.
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClick(target, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

// The whole text must be equal; a part of a longer text does not count.
bool Journey::showsText(const QString& text) const {
    const QList<Txt*> texts = all<Txt>();
    return std::any_of(texts.begin(), texts.end(),
                       [&](const Txt* t) { return shown(t) && t->text() == text; });
}

// The error texts now on the screen, added to failed assertions to tell why a form did not close.
QStringList Journey::errors() const {
    QStringList out;
    for (ErrorText* error : all<ErrorText>()) {
        if (shown(error)) {
            out << error->txt()->text();
        }
    }
    return out;
}

bool Journey::waitStatus(ModalKind kind, ModalStatus wanted) {
    return QTest::qWaitFor([&] { return status(kind) == wanted; }, 2000);
}

// The path comes from the name but the api from the store, so the company named should be the open
// one; otherwise ids from one would be looked up in the other.
QStringList Journey::audit(const QString& company) {
    return DbAudit::check(*Paths::companyDb(company).value(), apiOf(store));
}
