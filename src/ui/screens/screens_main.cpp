/*
 * Runs a command-line tool with two modes, chosen by its first argument: pictures written to a
 * folder, or an accessibility check printed as text. For pictures, main makes a fresh Store for
 * the light and then the dark theme, and a Shooter that saves both the fixed scenes of shootAll
 * and the app's tour. The scenes call the notifiers, and the widgets in Window follow the Store.
 * Their order counts, as a scene starts from the state the one before it left. The exit code is 0
 * for success, 1 for a failure or audit findings and 2 for a missing argument.
 */
#include "core/logger.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "state/settings_noti.h"
#include "ui/app_shell/main_app.h"
#include "ui/base/accessible.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/txt.h"
#include "ui/fonts.h"
#include "ui/modal/confirmation_alert.h"
#include "ui/modal/menu_overlay_portal.h"
#include "ui/modal/modal.h"
#include "ui/modal/modal_overlay.h"
#include "ui/screens/app_screens.h"
#include "ui/screens/gallery.h"
#include "ui/theme_applier.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QLineEdit>
#include <QPromise>
#include <QTextStream>
#include <QVBoxLayout>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

/*
 * Renders views offscreen to PNG files, one per view and theme, so that they can be looked at without a
 * display: `morvane_screens <out-dir>` (scripts/screens runs it with the offscreen platform).
 */

namespace {

using Screens::settle;

// A panel body standing in for the forms, info panels and lists other views register.
struct SampleBody final : ModalBody {
    explicit SampleBody(QList<std::pair<QString, QString>> fieldRows)
        : rows(std::move(fieldRows)) {}
    QList<std::pair<QString, QString>> rows;
};

// The view comes back without a parent, for the caller to place. The layout makes the labels and
// fields children of the view, so they are deleted with it.
QWidget* sampleBodyView(Store& store, const SampleBody& body) {
    auto* view = new QWidget;
    auto* form = new QFormLayout(view);
    form->setContentsMargins(0, 0, 0, 0);
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(8);
    for (const auto& [label, value] : body.rows) {
        auto* field = new QLineEdit(value);
        Txt* name = Txt::label(store, label);
        name->setFixedHeight(field->sizeHint().height());
        form->addRow(name, field);
    }
    return view;
}

// Writes the pictures of one theme pass. The theme goes into each file name, so both passes can
// share a folder: "page" becomes page-light.png and page-dark.png. One failed save keeps ok()
// false, however many later ones succeed.
class Shooter final {
public:
    Shooter(QDir out, QString theme)
        : m_out(std::move(out))
        , m_theme(std::move(theme)) {}

    bool save(QWidget* widget, const QString& name) {
        settle();
        const QString path = m_out.filePath(name + u"-"_s + m_theme + u".png"_s);
        const bool ok = widget->grab().save(path);
        QTextStream(stdout) << (ok ? u"wrote "_s : u"FAILED "_s) << path << Qt::endl;
        m_ok = m_ok && ok;
        return ok;
    }
    bool ok() const { return m_ok; }

private:
    QDir m_out;
    QString m_theme;
    bool m_ok = true;
};

// The main window's layers: a page, the modal layer and the menu layer.
struct Window final {
    // Qt stacks sibling widgets in the order they get their parent, the latest on top, so the page
    // comes first, then the panels, then the menus.
    explicit Window(Store& store)
        : page(Screens::samplePage(store)) {
        root.resize(1100, 720);
        page->setParent(&root);
        page->setGeometry(root.rect());
        overlay = new ModalOverlay(store, &root);
        MainApp::fillOverlay(store, *overlay);
        // Tells the overlay how to build the view of a SampleBody. This has to happen before the
        // first such body is shown, as the type is known only here.
        overlay->bodyViews().add<SampleBody>(
            [](Store& s, const std::shared_ptr<const SampleBody>& body) { return sampleBodyView(s, *body); });
        menus = new MenuOverlayPortal(store, &root);
        // Comes after the children are made: they appear along with root, while a child added to a
        // visible parent stays hidden until it is shown itself.
        root.show();
        settle();
    }

    QWidget root;
    QWidget* page;
    ModalOverlay* overlay;
    MenuOverlayPortal* menus;
};

std::shared_ptr<SampleBody> companyForm() {
    return std::make_shared<SampleBody>(
        QList<std::pair<QString, QString>>{{u"Name"_s, u"Harbour Goods Ltd"_s},
                                           {u"Currency"_s, u"EUR"_s},
                                           {u"Tax number"_s, u"GB 123 4567 89"_s}});
}

// Walks through the fixed scenes. A panel that isn't closed carries over into the next picture,
// which is how "docked" gets its form, data and info panels together.
void shootAll(Store& store, Shooter& shot) {
    {
        std::unique_ptr<QWidget> gallery(Screens::gallery(store));
        gallery->resize(1180, 10);
        // heightForWidth gives -1 for a widget whose height doesn't depend on its width; the size
        // hint's height is used then.
        gallery->resize(1180, gallery->heightForWidth(1180) > 0 ? gallery->heightForWidth(1180)
                                                                : gallery->sizeHint().height());
        gallery->show();
        settle(700);
        shot.save(gallery.get(), u"gallery"_s);
    }
    Window window(store);
    ModalNotifier& alert = store.notifier(modalProv(ModalKind::alert));

    shot.save(&window.root, u"page"_s);

    alert.showMsg(
        u"The company \"Harbour Goods Ltd\" was saved. Its folder holds the database, the templates "
        "and the attached files."_s,
        u"Company saved"_s);
    shot.save(&window.root, u"alert-message"_s);

    alert.showErr(u"Couldn't open the company database."_s);
    shot.save(&window.root, u"alert-error"_s);

    // Shared between this function and the callback: the callback hands out the future, and this
    // function decides when it finishes, so the waiting state lasts as long as its picture needs.
    auto pending = std::make_shared<QPromise<ResV>>();
    alert.showConfirmDelete(u"Harbour Goods Ltd"_s,
                            [pending] {
                                pending->start();
                                return pending->future();
                            },
                            {});
    shot.save(&window.root, u"confirm"_s);

    auto* confirmation = dynamic_cast<ConfirmationAlert*>(window.overlay->modal(ModalKind::alert)->body());
    if (confirmation) {
        const auto* body =
            dynamic_cast<const ConfirmBody*>(store.read(modalProv(ModalKind::alert)).body.get());
        // Runs the confirm action without a mouse press. The promise is finished only after the
        // waiting picture is taken.
        body->onConfirm();
        settle(650);
        shot.save(&window.root, u"confirm-waiting"_s);
        // The result has to go in before finish(), since a finished promise accepts no more
        // results.
        pending->addResult(ResV(resErr(u"Databse transaction error."_s)));
        pending->finish();
        settle(50);
        shot.save(&window.root, u"confirm-error"_s);
    }
    alert.close();

    store.notifier(modalProv(ModalKind::form)).show(companyForm(), Icons::building, u"New Company"_s);
    shot.save(&window.root, u"form"_s);

    store.notifier(modalProv(ModalKind::data))
        .show(std::make_shared<SampleBody>(QList<std::pair<QString, QString>>{{u"Search"_s, QString()}}),
              Icons::cube, u"Products"_s);
    store.notifier(modalProv(ModalKind::info))
        .show(std::make_shared<SampleBody>(
                  QList<std::pair<QString, QString>>{{u"Code"_s, u"P-0042"_s}, {u"Stock"_s, u"12 pcs"_s}}),
              Icons::cube, u"Oak side table"_s);
    shot.save(&window.root, u"docked"_s);
    store.notifier(modalProv(ModalKind::form)).minimize();
    shot.save(&window.root, u"docked-minimized"_s);
    closeAllModals(store);

    QStringList paragraphs;
    // Forty numbered lines, to outgrow the panel. arg() replaces only the %1: the percent sign in
    // "69% of" has no digit after it and stays as it is.
    for (int i = 1; i <= 40; ++i) {
        paragraphs
            << u"Line %1 of a long message: the panel stops at 69% of the window and the text scrolls."_s.arg(
                   i);
    }
    alert.showMsg(paragraphs.join(u'\n'), u"Import report"_s);
    shot.save(&window.root, u"alert-long"_s);
    alert.close();

    store.notifier(modalProv(ModalKind::help))
        .toggle(std::make_shared<SampleBody>(
            QList<std::pair<QString, QString>>{{u"Topic"_s, u"Creating a company"_s}}));
    shot.save(&window.root, u"help"_s);
    closeAllModals(store);

    store.notifier(menuProv).show({MenuItems::update({}), MenuItems::info({}), MenuItems::del({})},
                                  QPointF(320, 140));
    shot.save(&window.root, u"menu"_s);
    // The window is 1100 by 720, so this point leaves just 10 to the right and 20 below, too
    // little for a menu opening down and to the right.
    store.notifier(menuProv).show({MenuItems::update({}), MenuItems::info({}), MenuItems::del({})},
                                  QPointF(1090, 700));
    shot.save(&window.root, u"menu-edge"_s);
    store.notifier(menuProv).hide();
}

} // namespace

// `--a11y`: walks the accessibility tree of every view the app's tour reaches instead of shooting it, and
// prints one line per view.
int audit() {
    Store store;
    ThemeApplier applier(store);
    store.notifier(themeProv).update(SettingsNoti::defaults());
    int faults = 0;
    Screens::shootApp(
        store,
        [&faults](QWidget* view, const QString& name) {
            settle();
            // Over the blurred window only the alert or the date picker can be used.
            const QWidget* scope = nullptr;
            // The search starts at the window, since the overlay may lie beside the view and not
            // inside it. If both kinds are visible the date picker becomes the scope, being tested
            // last; if neither is, the scope stays null.
            if (auto* overlay = view->window()->findChild<ModalOverlay*>()) {
                for (const ModalKind kind : {ModalKind::alert, ModalKind::date}) {
                    if (overlay->modal(kind)->isVisible()) {
                        scope = overlay->modal(kind);
                    }
                }
            }
            const A11y::Audit found = A11y::audit(view->window(), scope);
            QTextStream out(stdout);
            out << "A11Y screen=" << name << " controls=" << found.controls
                << " unnamed=" << found.unnamed.size() << " no_action=" << found.noAction.size()
                << " unreachable=" << found.unreachable.size() << Qt::endl;
            const auto list = [&out](const char* what, const QStringList& lines) {
                for (const QString& line : lines) {
                    out << "  " << what << ": " << line << Qt::endl;
                }
            };
            list("unnamed", found.unnamed);
            list("no action", found.noAction);
            list("unreachable", found.unreachable);
            faults += int(found.unnamed.size() + found.noAction.size() + found.unreachable.size());
            return true;
        },
        [](const QImage&, const QString&) { return true; });
    // The count is folded to 0 or 1 because Unix keeps only the low eight bits of an exit status:
    // 256 findings would read as success.
    return faults == 0 ? 0 : 1;
}

int main(int argc, char* argv[]) {
    // Made before argc is tested: QApplication takes the options it knows, such as -platform
    // offscreen, out of argc and argv, so argv[1] is then the tool's own argument.
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: morvane_screens <out-dir> | --a11y" << Qt::endl;
        return 2;
    }
    if (const ResV fonts = Fonts::load(); fonts.isErr()) {
        QTextStream(stderr) << fonts.errorText() << Qt::endl;
        return 1;
    }
    if (qstrcmp(argv[1], "--a11y") == 0) {
        return audit();
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        QTextStream(stderr) << "cannot make " << out.path() << Qt::endl;
        return 1;
    }
    bool ok = true;
    for (const ThemeKind kind : {ThemeKind::light, ThemeKind::dark}) {
        // A new Store for each theme, so that nothing opened or chosen in the light pass carries
        // over into the dark one. The applier is declared after the Store and so is destroyed
        // first, while what it watches still exists.
        Store store;
        ThemeApplier applier(store);
        SettingsModel settings = SettingsNoti::defaults();
        settings.themeKind = kind;
        store.notifier(themeProv).update(settings);
        Shooter shot(out, kind == ThemeKind::dark ? u"dark"_s : u"light"_s);
        shootAll(store, shot);
        const bool light = kind == ThemeKind::light;
        Screens::shootApp(
            store, [&shot](QWidget* view, const QString& name) { return shot.save(view, u"app-"_s + name); },
            [&out, light](const QImage& picture, const QString& name) {
                // The help pictures are of the light theme.
                return !light || picture.save(out.filePath(name + u".webp"_s), "WEBP", 82);
            });
        // The dark pass runs even if the light one failed; a failure in either gives exit code 1.
        ok = ok && shot.ok();
    }
    return ok ? 0 : 1;
}
