/*
 * Drives the application window with simulated mouse clicks and key presses, then checks the
 * outcome in the visible widgets, in the provider store and in the company folders on disk. A
 * typical test seeds companies, opens the window, acts through a tile, a menu or a modal, and
 * settles before it looks at the result; slower work such as loading, deleting or backing up is
 * awaited with a time limit. Tests that need desktop dialogs or link opening put a fake platform
 * into the store and take it out again before it goes out of scope. The last few tests check help
 * parsing, web launching and window placement without the shell fixture.
 */
#include "app_fixture.h"
#include "io/assets.h"
#include "io/fake_platform.h"
#include "state/company_noti.h"
#include "state/ent_list_notifier.h"
#include "state/file_acts.h"
#include "support/test_support.h"
#include "ui/app_shell/launch_web.h"
#include "ui/app_shell/license_page.h"
#include "ui/app_shell/window_placement.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/forms/company_form.h"
#include "ui/help/help_modal.h"
#include "ui/home/company_module.h"
#include "ui/home/home_view.h"
#include "ui/modal/confirmation_alert.h"

#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// The helpers look widgets up anew on each call and keep no pointers, because pages and modal
// bodies are replaced while a test runs.
class ShellTest : public AppTest {
protected:
    // Gives null when the page on top is not the home view. tileNames and tile use the result
    // unchecked, so call them while home is showing.
    HomeView* home() const { return dynamic_cast<HomeView*>(app->navigator()->page()); }
    CompanyForm* form() { return dynamic_cast<CompanyForm*>(body(ModalKind::form)); }
    // Searches all descendants by object name and gives null when there is none, which is how the
    // tests show that a field was left out of a form.
    static FldBase* field(QWidget* root, const QString& name) { return root->findChild<FldBase*>(name); }
    // The typed text lives in a line edit inside the field, while the validation error belongs to
    // the field itself. Keys therefore go through this helper and errors are read through field.
    static QLineEdit* line(QWidget* root, const QString& name) {
        FldBase* f = field(root, name);
        return f ? f->findChild<QLineEdit*>() : nullptr;
    }
    QStringList tileNames() const {
        QStringList out;
        for (CompanyTile* tile : home()->companies()->tiles()) {
            out << tile->name();
        }
        return out;
    }
    CompanyTile* tile(const QString& name) const {
        for (CompanyTile* tile : home()->companies()->tiles()) {
            if (tile->name() == name) {
                return tile;
            }
        }
        return nullptr;
    }
    // Looks at the disk and not at the list state, so it can confirm that a create, rename or
    // delete really reached the file system.
    static bool folderExists(const QString& name) { return QDir(*Paths::companyDir(name).value()).exists(); }
    void openMenu(CompanyTile* tile) {
        // A failed ASSERT leaves this helper alone, not the calling test, which carries on with
        // its next line.
        ASSERT_NE(tile, nullptr);
        QTest::mouseClick(tile->button(), Qt::RightButton, {}, tile->button()->rect().center());
        settle();
    }
    // Needs an open company form. A successful submit closes it, so fetch form() again afterwards
    // and don't reuse an earlier pointer.
    void submit() {
        click(form()->submitButton());
        settle();
    }
};

TEST_F(ShellTest, CreatingACompanyShowsTheFieldErrorsFirstThenTheNewTile) {
    open();
    EXPECT_TRUE(tileNames().isEmpty());
    click(home()->findChild<BtnBase*>(u"add"_s));
    // Fatal, as the lines that follow dereference the form.
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Create New Company"_s);
    EXPECT_EQ(form()->submitButton()->spec().text, u"Create"_s);
    EXPECT_NE(field(form(), u"legalName"_s), nullptr);

    submit();
    // The empty form is submitted on purpose: name and currMu are required, while legalName may
    // stay blank and so carries no error.
    EXPECT_EQ(field(form(), u"name"_s)->error(), u"Required"_s);
    EXPECT_EQ(field(form(), u"currMu"_s)->error(), u"Required"_s);
    EXPECT_EQ(field(form(), u"legalName"_s)->error(), std::nullopt);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    // Asks the API and not the tiles, to show that the refused submit created nothing behind the
    // form.
    EXPECT_TRUE(apiOf(store).getCompanies().value()->empty());

    QTest::keyClicks(line(form(), u"name"_s), u"Harbour Goods"_s);
    EXPECT_EQ(field(form(), u"name"_s)->error(), std::nullopt) << "a change validates the field again";
    // 9 lies outside the range 0 to 4, and the error appears on typing, without another submit.
    QTest::keyClicks(line(form(), u"currMu"_s), u"9"_s);
    EXPECT_EQ(field(form(), u"currMu"_s)->error(), u"Must be between 0 and 4"_s);
    line(form(), u"currMu"_s)->clear();
    // The 2 is accepted and the letter dropped, which leaves a value within 0 to 4. The submit
    // below relies on it to succeed.
    QTest::keyClicks(line(form(), u"currMu"_s), u"2a"_s);
    EXPECT_EQ(line(form(), u"currMu"_s)->text(), u"2"_s) << "a letter is refused";

    submit();
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_EQ(tileNames(), QStringList{u"Harbour Goods"_s});
    EXPECT_TRUE(folderExists(u"Harbour Goods"_s));
}

TEST_F(ShellTest, EditRenamesTheCompanyInPlaceThroughTheNameOnlyForm) {
    seed(u"Alpha"_s);
    seed(u"Beta"_s);
    open();
    const QStringList before = tileNames();
    ASSERT_EQ(before.size(), 2);
    // The index is taken from the list as shown, so the test doesn't depend on how the list is
    // sorted; the renamed tile must turn up at this same index.
    const qsizetype position = before.indexOf(u"Alpha"_s);

    openMenu(tile(u"Alpha"_s));
    click(menuEntry(u"Edit"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Edit Company: Alpha"_s);
    EXPECT_EQ(field(form(), u"legalName"_s), nullptr) << "only the name is edited from the list";
    EXPECT_EQ(form()->submitButton()->spec().text, u"Update"_s);
    QLineEdit* name = line(form(), u"name"_s);
    EXPECT_EQ(name->text(), u"Alpha"_s);
    // Without the selection the keys would be inserted into the old name instead of replacing it.
    name->selectAll();
    QTest::keyClicks(name, u"Alpha Trading"_s);
    submit();

    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_EQ(tileNames().indexOf(u"Alpha Trading"_s), position);
    EXPECT_EQ(tileNames().size(), 2);
    EXPECT_TRUE(folderExists(u"Alpha Trading"_s));
    // The old folder must be gone as well, otherwise a copy under the new name would pass for a
    // rename.
    EXPECT_FALSE(folderExists(u"Alpha"_s));

    // Saving without touching the name keeps it.
    openMenu(tile(u"Beta"_s));
    click(menuEntry(u"Edit"_s));
    // The name still matches the company's own folder here, and that must not count as a name
    // already taken.
    submit();
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_TRUE(folderExists(u"Beta"_s));
}

TEST_F(ShellTest, DeleteAsksThenRemovesTheTileAndTheFolder) {
    seed(u"Gamma"_s);
    open();
    openMenu(tile(u"Gamma"_s));
    click(menuEntry(u"Delete"_s));
    ASSERT_EQ(status(ModalKind::alert), ModalStatus::shown);
    auto* confirmation = dynamic_cast<ConfirmationAlert*>(body(ModalKind::alert));
    ASSERT_NE(confirmation, nullptr);
    // The question is read from the body description kept in the store, whereas confirmation above
    // is the widget built for it, which holds the button to click.
    const auto* question =
        dynamic_cast<const ConfirmBody*>(store.read(modalProv(ModalKind::alert)).body.get());
    EXPECT_EQ(question->message, u"Are you sure you want to delete \"Gamma\" ?"_s);
    // Nothing may be removed while the question is still open.
    EXPECT_TRUE(folderExists(u"Gamma"_s));

    click(confirmation->confirmButton());
    // Waiting keeps the event loop running so that the deletion can finish. The alert closing is
    // the sign that tiles and folder can be checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(ModalKind::alert) == ModalStatus::closed; }, 2000));
    EXPECT_TRUE(tileNames().isEmpty());
    EXPECT_FALSE(folderExists(u"Gamma"_s));
}

TEST_F(ShellTest, AfterADeleteAndAnAddEveryTileStandsForItsOwnCompany) {
    // The list numbers companies by position, so a refetch gives the same ids to other companies.
    seed(u"Able"_s);
    seed(u"Baker"_s);
    open();
    openMenu(tile(u"Able"_s));
    click(menuEntry(u"Delete"_s));
    click(dynamic_cast<ConfirmationAlert*>(body(ModalKind::alert))->confirmButton());
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(ModalKind::alert) == ModalStatus::closed; }, 2000));
    click(home()->findChild<BtnBase*>(u"add"_s));
    QTest::keyClicks(line(form(), u"name"_s), u"Charlie"_s);
    QTest::keyClicks(line(form(), u"currMu"_s), u"2"_s);
    submit();
    QStringList names = tileNames();
    // Sorted because only the set of names matters here, not the order of the tiles.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Baker"_s, u"Charlie"_s}));
    click(tile(u"Charlie"_s)->button());
    // The names alone could be right while a tile still opens another company, so the check is
    // which company gets loaded after the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.read(compProv).name == u"Charlie"_s; }, 2000));
}

TEST_F(ShellTest, ASecondFormWhileOneIsOpenShowsTheAlertAndKeepsTheOpenForm) {
    seed(u"Delta"_s);
    open();
    click(home()->findChild<BtnBase*>(u"add"_s));
    // The unsaved text serves as a mark: if it is still there at the end, the open form was
    // neither replaced nor rebuilt.
    QTest::keyClicks(line(form(), u"name"_s), u"Half typed"_s);

    openMenu(tile(u"Delta"_s));
    click(menuEntry(u"Edit"_s));
    const ModalState alert = store.read(modalProv(ModalKind::alert));
    EXPECT_EQ(alert.status, ModalStatus::shown);
    EXPECT_EQ(alert.title, u"Please complete the open form first."_s);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Create New Company"_s);
    EXPECT_EQ(line(form(), u"name"_s)->text(), u"Half typed"_s);
}

TEST_F(ShellTest, EscapeInAFieldOnlyLeavesTheFieldAndAgainClosesTheForm) {
    open();
    click(home()->findChild<BtnBase*>(u"add"_s));
    QLineEdit* name = line(form(), u"name"_s);
    name->setFocus();
    settle();
    // If the field never had the focus, the check after the first Escape would pass without
    // proving anything.
    ASSERT_TRUE(name->hasFocus());
    QTest::keyClick(name, Qt::Key_Escape);
    EXPECT_FALSE(name->hasFocus());
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    // The second Escape goes to the window and not to the field, since the field has just given up
    // the focus.
    QTest::keyClick(app, Qt::Key_Escape);
    settle();
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
}

TEST_F(ShellTest, EnteringACompanyClosesThePanelsAndExitComesBackHome) {
    seed(u"Echo"_s);
    open();
    EXPECT_EQ(app->windowTitle(), u"Morvane"_s);
    // Opens the panel through the store, so that entering the company has something to close.
    HelpModal::toggle(store);
    settle();
    ASSERT_EQ(status(ModalKind::help), ModalStatus::shown);

    click(tile(u"Echo"_s)->button());
    EXPECT_EQ(app->navigator()->currentName(), u"dashboard"_s);
    EXPECT_EQ(status(ModalKind::help), ModalStatus::closed);
    auto* dashboard = dynamic_cast<DashboardView*>(app->navigator()->page());
    ASSERT_NE(dashboard, nullptr);
    // The company is loaded after the page has changed, so the wait comes before the search for
    // the exit button.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.read(compProv).name == u"Echo"_s; }, 2000));
    settle();

    BtnBase* exit = nullptr;
    for (BtnBase* button : dashboard->findChildren<BtnBase*>()) {
        // On a loaded dashboard the exit button has these words as its tooltip. On the error page
        // of a company that can't be opened they are the button's text instead.
        if (button->spec().tooltip == u"Exit company"_s) {
            exit = button;
        }
    }
    click(exit);
    EXPECT_EQ(app->navigator()->currentName(), u"home"_s);
    // A depth of 1 shows that the dashboard was taken off the stack; pushing another home view on
    // top of it would also give the name home, but a greater depth.
    EXPECT_EQ(app->navigator()->depth(), 1);
    ASSERT_NE(home(), nullptr);
    // Reading the settings needs an open company, so an error here is the expected sign that
    // leaving closed it.
    EXPECT_TRUE(apiOf(store).getSettings().isErr()) << "the company is closed";
    EXPECT_EQ(tileNames(), QStringList{u"Echo"_s});
}

TEST_F(ShellTest, ACompanyBacksUpAndRestoresUnderAFreeNameAndAForeignFileIsRefused) {
    seed(u"Acme"_s);
    // A logo named in the records whose file is gone: the restore says the backup lacked it.
    {
        // Writes the record directly, before the window opens, and closes the connection at the
        // end so that the app doesn't share the file with it.
        const auto acme = Database::open(*Paths::companyDb(u"Acme"_s).value());
        ASSERT_TRUE(acme.isOk());
        ASSERT_TRUE(
            (*acme.value())->execute(u"UPDATE company SET logo_src = 'logo.png' WHERE id = 1;"_s).isOk());
        (*acme.value())->close();
    }
    open();
    test::FakePlatform platform;
    // The store keeps a pointer to this local object and outlives it, so the last line of the test
    // sets the pointer back to null.
    store.notifier(platformProv).set(&platform);
    QTemporaryDir out;
    const QString archive = out.filePath(u"acme.zip"_s);
    const auto alertTitle = [this] { return store.read(modalProv(ModalKind::alert)).title; };
    // An alert carries its text either in a message body or in errMsg. This returns whichever is
    // there, or an empty string, so a failed step can print its reason.
    const auto alertMessage = [this] {
        const auto* msg = dynamic_cast<const MsgBody*>(store.read(modalProv(ModalKind::alert)).body.get());
        return msg ? msg->message : store.read(modalProv(ModalKind::alert)).errMsg.value_or(QString());
    };
    // The busy widget exists all along and is merely hidden, so it can be fetched once and checked
    // before and after the backup.
    QWidget* busy = home()->findChild<QWidget*>(u"backupBusy"_s);
    ASSERT_NE(busy, nullptr);
    EXPECT_FALSE(busy->isVisible());

    platform.m_save = archive;
    openMenu(tile(u"Acme"_s));
    click(menuEntry(u"Back up…"_s));
    // This alert also appears if the backup fails, so the title is what tells the two outcomes
    // apart.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(ModalKind::alert) == ModalStatus::shown; }, 20000));
    EXPECT_EQ(alertTitle(), u"Backup Complete"_s) << alertMessage().toStdString();
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_FALSE(busy->isVisible());
    store.notifier(modalProv(ModalKind::alert)).close();
    settle();

    // The backup's own name is taken: the form proposes a free one.
    platform.m_upload = QStringList{archive};
    click(home()->findChild<BtnBase*>(u"restore"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Restore Company"_s);
    EXPECT_EQ(line(form(), u"name"_s)->text(), u"Acme (restored)"_s);
    submit();
    // The alert is read right after this without a further wait, so it has to be up by the time
    // the new tile shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return tileNames().contains(u"Acme (restored)"_s); }, 20000));
    EXPECT_EQ(alertTitle(), u"Restore Complete"_s);
    // The record names logo.png, which is looked for under Files and isn't there: one missing
    // file, reported as Files/logo.png, and the restore still succeeds.
    EXPECT_EQ(alertMessage(),
              u"The backup was restored as the company \"Acme (restored)\".\n\nThe backup lacked 1 "
              u"of the files its records name; the company was restored without them: "
              u"Files/logo.png."_s);
    // Loading the restored company shows that it can be opened and not just listed. It is unloaded
    // again so that the next steps start with no company open.
    EXPECT_TRUE(apiOf(store).loadCompany(test::named(u"Acme (restored)"_s, 2)).isOk());
    apiOf(store).unloadCompany();
    store.notifier(modalProv(ModalKind::alert)).close();
    settle();

    // A name that is taken is refused in the form, before anything starts.
    click(home()->findChild<BtnBase*>(u"restore"_s));
    QLineEdit* name = line(form(), u"name"_s);
    name->selectAll();
    QTest::keyClicks(name, u"Acme"_s);
    submit();
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    // The clash is reported on the form as a whole and not on the name field. Only the start is
    // compared, since the path after it depends on where the test runs.
    EXPECT_TRUE(store.read(formProv<CompanyModel>)
                    .form.error.value_or(QString())
                    .startsWith(u"Company directory already exists at path: "_s));
    store.notifier(modalProv(ModalKind::form)).close();
    settle();

    // The file is named like an archive but holds plain text, so the refusal must come from its
    // content. It comes before any form opens.
    QFile foreign(out.filePath(u"notes.zip"_s));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("not an archive");
    foreign.close();
    platform.m_upload = QStringList{foreign.fileName()};
    click(home()->findChild<BtnBase*>(u"restore"_s));
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_EQ(alertMessage(), u"This file is not a Morvane backup."_s);
    // The original and the one restored copy; neither refused attempt added a company.
    EXPECT_EQ(tileNames().size(), 2);
    store.notifier(platformProv).set(nullptr);
}

TEST_F(ShellTest, ACompanyThatCannotBeOpenedShowsTheErrorAndTheExitButtonOnly) {
    seed(u"Broken"_s);
    // The folder stays, so the company still gets a tile to click, but its database is now text
    // that can't be opened.
    QFile::remove(*Paths::companyDb(u"Broken"_s).value());
    QFile junk(*Paths::companyDb(u"Broken"_s).value());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a database at all, not even close to one");
    junk.close();
    open();
    click(tile(u"Broken"_s)->button());
    auto* dashboard = dynamic_cast<DashboardView*>(app->navigator()->page());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard->findChild<ErrorText*>() != nullptr; }, 2000));
    const QList<BtnBase*> buttons = dashboard->findChildren<BtnBase*>();
    // Exactly one button shows that the usual dashboard controls are absent when there is no
    // company to work on.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->spec().text, u"Exit company"_s);
    click(buttons.first());
    EXPECT_EQ(app->navigator()->currentName(), u"home"_s);
}

// A company another running copy holds says so in full, however the message wraps.
TEST_F(ShellTest, ACompanyOpenInAnotherWindowSaysSoInFull) {
    seed(u"Echo"_s);
    // This lock plays the part of the other running copy. It must be held before the tile is
    // clicked, and the zero timeout makes tryLock return at once.
    QLockFile elsewhere(*Paths::companyDir(u"Echo"_s).value() + u"/.morvane.lock"_s);
    ASSERT_TRUE(elsewhere.tryLock(0));
    open();
    click(tile(u"Echo"_s)->button());
    auto* dashboard = dynamic_cast<DashboardView*>(app->navigator()->page());
    ASSERT_NE(dashboard, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard->findChild<ErrorText*>() != nullptr; }, 2000));
    settle();
    const Txt* message = dashboard->findChild<ErrorText*>()->txt();
    EXPECT_EQ(message->text(), Api::openElsewhereErr());
    // Once wrapped to its width, the message needs this much height; a shorter widget would cut
    // off its last lines.
    EXPECT_GE(message->height(), message->heightForWidth(message->width()));
    EXPECT_LE(dashboard->findChild<ErrorText*>()->parentWidget()->width(), DashboardView::errorWidth);
}

TEST_F(ShellTest, WhatTheDesktopCannotOpenShowsAMessageWithItsAddress) {
    seed(u"Echo"_s);
    open();
    test::FakePlatform platform;
    // Each attempt to open something now fails, yet the fake still records the address, which the
    // count at the end depends on.
    platform.m_canOpen = false;
    store.notifier(platformProv).set(&platform);
    // The alert's message, its address and whether a secondary line says why it did not open.
    const auto shown = [this](const QString& title, const QString& message, const QString& address,
                              bool withReason) {
        const ModalState alert = store.read(modalProv(ModalKind::alert));
        EXPECT_EQ(alert.status, ModalStatus::shown) << title.toStdString();
        EXPECT_EQ(alert.title, title);
        EXPECT_EQ(alert.errMsg, std::nullopt);
        const auto* msg = dynamic_cast<const MsgBody*>(alert.body.get());
        ASSERT_NE(msg, nullptr) << title.toStdString();
        EXPECT_EQ(msg->message, message);
        EXPECT_EQ(msg->path, address);
        // A missing detail becomes an empty string, which can't start with this text. The web
        // address is expected without such a reason, the two folders with one.
        EXPECT_EQ(msg->detail.value_or(QString()).startsWith(u"Coulnd't open file at path"_s), withReason);
        // The address can be selected and copied.
        bool selectable = false;
        for (Txt* text : body(ModalKind::alert)->findChildren<Txt*>()) {
            selectable |=
                text->text() == address && text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
        }
        EXPECT_TRUE(selectable) << title.toStdString();
        store.notifier(modalProv(ModalKind::alert)).close();
        settle();
    };

    click(home()->findChild<BtnBase*>(u"web"_s));
    shown(WebSite::unopenedTitle(), WebSite::unopenedMsg(), u"https://"_s + WebSite::host(), false);
    click(home()->findChild<BtnBase*>(u"openFolder"_s));
    shown(FolderActs::docsTitle(), FolderActs::docsMsg(), QDir::toNativeSeparators(*Paths::docs().value()),
          true);

    click(tile(u"Echo"_s)->button());
    auto* dashboard = dynamic_cast<DashboardView*>(app->navigator()->page());
    ASSERT_NE(dashboard, nullptr);
    // The canvas appears once the company has loaded, and its frame holds the button clicked next.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dashboard->canvas() != nullptr; }, 2000));
    settle();
    // The home view has a button of the same name, so the search is limited to the canvas frame.
    click(dashboard->canvas()->frame()->findChild<BtnBase*>(u"openFolder"_s));
    shown(FolderActs::companyTitle(), FolderActs::companyMsg(),
          QDir::toNativeSeparators(*Paths::companyDir(u"Echo"_s).value()), true);
    // One attempt each for the web site, the documents folder and the company folder.
    EXPECT_EQ(platform.m_opened.size(), 3);
    store.notifier(platformProv).set(nullptr);
}

TEST_F(ShellTest, InASmallWindowTheTilesKeepTheirSizeAndTheListScrolls) {
    for (int i = 0; i < 16; ++i) {
        seed(u"Company %1"_s.arg(i));
    }
    open();
    for (const QSize window : {QSize(400, 300), QSize(640, 480), QSize(1600, 1000)}) {
        app->resize(window);
        settle();
        const QList<CompanyTile*> tiles = home()->companies()->tiles();
        ASSERT_EQ(tiles.size(), 16);
        for (CompanyTile* tile : tiles) {
            EXPECT_GE(tile->width(), TileGrid::minSide) << window.width();
            EXPECT_LE(tile->width(), TileGrid::maxSide) << window.width();
            // Tiles stay square at each window size, with a side between minSide and maxSide.
            EXPECT_EQ(tile->height(), tile->width()) << window.width();
        }
        auto* list = home()->companies()->findChild<QScrollArea*>();
        ASSERT_NE(list, nullptr);
        // Even the 400 by 300 window must leave room for the height of one smallest tile.
        EXPECT_GE(list->viewport()->height(), TileGrid::minSide) << window.width();
        // Four rows of tiles never fit the module box: its list scrolls to the last one.
        EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << window.width();
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        // The last tile's corner is translated into viewport coordinates after scrolling to the
        // end, so contains is true only if the whole tile is visible, not just a part.
        const QRect last(tiles.last()->mapTo(list->viewport(), QPoint()), tiles.last()->size());
        EXPECT_TRUE(list->viewport()->rect().contains(last)) << window.width();
    }
}

TEST_F(ShellTest, AnyRouteNameGivesTheHomeView) {
    open();
    app->navigator()->pushNamed(u"/nothing/uses/this"_s);
    settle();
    // The unknown route is pushed as a second page on top of the first, and the page built for it
    // is again a home view.
    EXPECT_EQ(app->navigator()->depth(), 2);
    EXPECT_NE(home(), nullptr);
}

TEST_F(ShellTest, LicencesListWhatIsShippedThenWhatIsLinkedAndThePageShowsThemByPackage) {
    const Res<QList<LicenseEntry>> entries = Licenses::entries();
    ASSERT_TRUE(entries.isOk());
    QStringList packages;
    for (const LicenseEntry& entry : *entries.value()) {
        packages << entry.packages;
        EXPECT_FALSE(entry.text.isEmpty());
        EXPECT_FALSE(entry.text.contains(u"{qt_"_s) || entry.text.contains(u"{web_host}"_s)) << "filled in";
    }
    // The order matters: the index checks below take 0 and 1 as typst, 2 and 3 as the fonts, 4 to
    // 6 as Qt and 7 as SQLite.
    EXPECT_EQ(packages, (QStringList{u"typst"_s, u"typst"_s, u"nunito_sans"_s, u"font_awesome_free"_s,
                                     u"qt"_s, u"qt"_s, u"qt"_s, u"sqlite"_s}));
    const auto text = [&](int i) { return entries.value()->at(i).text; };
    EXPECT_TRUE(text(0).contains(u"Apache License"_s));
    EXPECT_TRUE(text(0).contains(u'\n')) << "line breaks kept";
    // The fonts' own terms in full.
    for (const int font : {2, 3}) {
        EXPECT_TRUE(text(font).contains(u"SIL OPEN FONT LICENSE"_s) && text(font).contains(u"PREAMBLE"_s) &&
                    text(font).contains(u"DISCLAIMER"_s))
            << font;
    }
    // Qt: the running version, the source and the offer, then the LGPL and the GPL it builds on, whole.
    EXPECT_TRUE(text(4).contains(QString::fromLatin1(qVersion())));
    EXPECT_TRUE(text(4).contains(u"https://download.qt.io/archive/qt/"_s));
    EXPECT_TRUE(text(4).contains(u"https://"_s + WebSite::host()));
    EXPECT_TRUE(text(5).contains(u"GNU LESSER GENERAL PUBLIC LICENSE"_s) &&
                text(5).contains(u"6. Revised Versions of the GNU Lesser General Public License."_s));
    EXPECT_TRUE(text(6).contains(u"GNU GENERAL PUBLIC LICENSE"_s) &&
                text(6).contains(u"END OF TERMS AND CONDITIONS"_s));
    EXPECT_TRUE(text(7).contains(u"public domain"_s));

    open();
    click(home()->findChild<BtnBase*>(u"licenses"_s));
    LicensePage* page = app->licensePage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    // Entries of the same package share one row: eight entries (2 + 1 + 1 + 3 + 1) become five
    // packages, in the order of first appearance.
    EXPECT_EQ(page->packages(),
              (QStringList{u"typst"_s, u"nunito_sans"_s, u"font_awesome_free"_s, u"qt"_s, u"sqlite"_s}));
    // The first package is shown without choosing it, and its two texts appear together, hence
    // contains and not equality.
    EXPECT_TRUE(page->shownText().contains(entries.value()->at(0).text));
    EXPECT_TRUE(page->shownText().contains(entries.value()->at(1).text));
    // Row 1 is the second package, but its text is entry 2, because the first package takes up
    // entries 0 and 1.
    page->choose(1);
    EXPECT_EQ(page->shownText(), entries.value()->at(2).text);
    EXPECT_FALSE(app->navigator()->isEnabled()) << "the keyboard stays on the page";
    // Qt reports a focus widget only for the active window, so the focus check has to wait for
    // activation.
    app->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(app));
    auto* licence = page->findChild<QPlainTextEdit*>();
    ASSERT_NE(licence, nullptr);
    licence->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), licence);
    QTest::keyClick(licence, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), licence) << "Tab leaves the licence text";
    // A plain text edit can take Tab as input, so the text is compared as well, to show that no
    // tab character went in.
    EXPECT_EQ(licence->toPlainText(), entries.value()->at(2).text);
    page->close();
    settle();
    EXPECT_TRUE(app->navigator()->isEnabled());
}

TEST_F(ShellTest, HelpShowsOneItemPerEntryOfTheHelpFile) {
    open();
    click(home()->findChild<BtnBase*>(u"help"_s));
    ASSERT_EQ(status(ModalKind::help), ModalStatus::shown);
    auto* help = dynamic_cast<HelpModal*>(body(ModalKind::help));
    ASSERT_NE(help, nullptr);
    // The expected count comes from parsing the same asset, so adding help entries doesn't break
    // the test as long as there are at least three.
    const Res<QList<HelpEntry>> entries = HelpData::parse(*Assets::load(HelpData::asset()).value());
    ASSERT_TRUE(entries.isOk());
    EXPECT_GE(entries.value()->size(), 3);
    EXPECT_EQ(help->items().size(), entries.value()->size());
    // The same button toggles the panel, so a second click closes it.
    click(home()->findChild<BtnBase*>(u"help"_s));
    EXPECT_EQ(status(ModalKind::help), ModalStatus::closed);
}

TEST(HelpDataTest, EntriesTakeTheirPicturesByPositionAndAMalformedFileIsAnError) {
    const Res<QList<HelpEntry>> three = HelpData::parse(R"([["A","a"],["B","b"],["C","c"]])");
    ASSERT_TRUE(three.isOk());
    QStringList pictures;
    for (const HelpEntry& entry : *three.value()) {
        pictures << entry.picture;
    }
    // The picture's number is the entry's index from 0, so the second entry gets 1.webp. Moving an
    // entry in the help file therefore changes its picture.
    EXPECT_EQ(pictures,
              (QStringList{u"assets/help/0.webp"_s, u"assets/help/1.webp"_s, u"assets/help/2.webp"_s}));
    EXPECT_EQ(three.value()->at(1).title, u"B"_s);
    EXPECT_EQ(three.value()->at(1).body, u"b"_s);
    // In turn: no content, an object instead of a list, an entry without a body, numbers instead
    // of strings, an entry that isn't a list, and a missing closing bracket. All give the same
    // message.
    for (const char* bad : {"", "{}", "[[\"only a title\"]]", "[[1, 2]]", "[\"flat\"]", "[[\"A\",\"a\"]"}) {
        EXPECT_EQ(HelpData::parse(bad).error(), u"Couldn't read the help."_s) << bad;
    }
}

// Remembers the addresses it is asked to open and answers as told.
class FakePlatform final : public Platform {
public:
    // The pickers answer with no choice, since the launch test uses openUrl alone.
    std::optional<QString> pickImage() override { return std::nullopt; }
    std::optional<QStringList> pickForUpload(bool, const QStringList&, const QString&, PickType) override {
        return std::nullopt;
    }
    std::optional<QString> pickForSave(const QString&, const QString&) override { return std::nullopt; }
    bool openUrl(const QUrl& url) override {
        // Recorded before the answer is given, so refused addresses are kept too.
        opened << url;
        return opens;
    }
    QList<QUrl> opened;
    bool opens = true;
};

TEST(LaunchWebTest, OpensTheSecureAddressOrLogsWhyNot) {
    FakePlatform platform;
    launchWeb(platform, u"morvane.example"_s, QString());
    launchWeb(platform, u"morvane.example"_s, u"/download"_s);
    ASSERT_EQ(platform.opened.size(), 2);
    // Without a path the address ends at the host, with no slash added; the path in the second
    // call brings its own.
    EXPECT_EQ(platform.opened.at(0).toString(), u"https://morvane.example"_s);
    EXPECT_EQ(platform.opened.at(1).toString(), u"https://morvane.example/download"_s);

    platform.opens = false;
    // Capturing starts after the two successful launches, so the single expected line belongs to
    // the refused one.
    test::LogCapture log;
    EXPECT_FALSE(launchWeb(platform, u"morvane.example"_s, u"/download"_s));
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(u"couldn't launch web url: https://morvane.example/download"_s));
}

} // namespace

// The first window fits a small screen; later it opens where it was left.
TEST(WindowPlacement, TheFirstWindowFitsTheScreenAndLaterOnesOpenWhereTheLastWasLeft) {
    // The expected sizes are nine tenths of the available space, up to 1280 by 800. For 1366 by
    // 728 that is 1229.4 by 655.2, cut to 1229 by 655; for 1920 by 1040 it would be 1728 by 936,
    // so the limit applies.
    for (const auto& [available, expected] :
         {std::pair{QSize(1920, 1040), QSize(1280, 800)}, std::pair{QSize(1366, 728), QSize(1229, 655)},
          std::pair{QSize(800, 560), QSize(720, 504)}}) {
        EXPECT_EQ(WindowPlacement::firstSize(available), expected);
    }
    QWidget left;
    left.setGeometry(120, 90, 900, 640);
    left.show();
    WindowPlacement::save(left);
    QWidget next;
    // Only the new widget is passed in, so the placement comes from what save stored outside both
    // widgets. It is restored before show, so the window appears in the right place from the
    // start.
    WindowPlacement::restore(next);
    next.show();
    EXPECT_EQ(next.size(), QSize(900, 640));
    // Compared with left.pos() and not with 120, 90, because pos includes the window frame while
    // setGeometry places the area inside it.
    EXPECT_EQ(next.pos(), left.pos());
}
