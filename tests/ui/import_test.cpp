/*
 * Drives the import panel from a chosen CSV file to the stored records. The fixture writes a
 * test's text to a file, hands its path to the fake platform as the user's pick, opens the panel
 * and waits until it has a plan or shows an error. The tests then press the panel's buttons and
 * compare its texts with the plan and the store. Reading and importing go on after the call that
 * starts them, so their outcome has to be waited for before it is checked. One test builds
 * dashboard modules directly instead.
 */
#include "docs/csv.h"
#include "io/fake_platform.h"
#include "state/api_noti.h"
#include "support/entered_company.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/import/import_panel.h"
#include "ui/modal/menu_overlay_portal.h"
#include "ui/modal/modal.h"
#include "ui/window_fixture.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

class ImportPanelTest : public CompanyWindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Done before a test can call openOn, which expects to find the panel as the body of the
        // form modal.
        ImportPanel::registerView(overlay->bodyViews());
        enter(u"Import Panel Company"_s);
    }

    // Opens the panel on a file holding the text, as the module's button does, and waits until it is read.
    ImportPanel* openOn(EntityKind kind, const QByteArray& text) {
        // Truncating drops the rows of an earlier test that used the same path, and closing
        // flushes the text before the panel reads it.
        QFile file(m_file);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        platform.m_upload = QStringList{m_file};
        ImportPanel::open(store, kind);
        settle();
        // The cast gives null when the form modal has another body. This helper returns a value,
        // so it can't use ASSERT; callers have to check the pointer themselves.
        auto* panel = dynamic_cast<ImportPanel*>(overlay->modal(ModalKind::form)->body());
        EXPECT_NE(panel, nullptr);
        if (panel) {
            // Waiting for either outcome lets the same helper serve files that are read and files
            // that are refused.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return panel->plan() != nullptr || panel->errorText()->isVisibleTo(panel); }, 10000));
            settle();
        }
        return panel;
    }
    static void pressOn(QWidget* button) {
        // A failed ASSERT leaves this helper but not the test that called it, which goes on with
        // its next line.
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    BtnBase* entryOfMenu(const QString& label) {
        Menu* menu = menus->menu();
        // With no menu open the list is empty and the result is null, which pressOn reports as a
        // failure.
        for (BtnBase* button : menu ? menu->findChildren<BtnBase*>() : QList<BtnBase*>()) {
            if (button->spec().text == label) {
                return button;
            }
        }
        return nullptr;
    }

    QString m_file = QDir::homePath() + u"/import panel.csv"_s;
};

} // namespace

TEST_F(ImportPanelTest, RefusedRowsAreShownAndOnlySkippingThemLetsTheRestIn) {
    ImportPanel* panel = openOn(EntityKind::product, "Name,Units,Unit Price\n"
                                                     "Chair,pcs,12.50\n"
                                                     "Table,pcs,ten\n"
                                                     "Lamp,,3\n");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Import Products"_s);
    EXPECT_EQ(panel->plan()->invalid, 1);
    EXPECT_FALSE(panel->importButton()->isEnabled());
    EXPECT_TRUE(panel->status()->text().startsWith(u"1 row with errors."_s))
        << panel->status()->text().toStdString();
    auto* errors = panel->findChild<Txt*>(u"errors"_s);
    ASSERT_NE(errors, nullptr);
    // Rows are counted as in the file, with the header as row 1, so Chair is row 2 and Table row
    // 3. Lamp's empty unit is no error.
    EXPECT_EQ(errors->text(), u"Row 3 · Unit Price: Not a number"_s);
    // Leaves a picture to look at; no expectation depends on it.
    panel->grab().save(QDir::tempPath() + u"/import-panel.png"_s);

    pressOn(panel->skipToggle());
    EXPECT_TRUE(panel->skipToggle()->value());
    ASSERT_TRUE(panel->importButton()->isEnabled());
    pressOn(panel->importButton());
    // The import is over once the alert is up, so the form and the store are checked after this
    // wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.read(modalProv(ModalKind::alert)).isActive(); }, 10000));
    settle();
    EXPECT_FALSE(store.read(modalProv(ModalKind::form)).isActive());
    EXPECT_EQ(store.read(modalProv(ModalKind::alert)).title, u"Import Complete"_s);
    const auto* message = dynamic_cast<const MsgBody*>(store.read(modalProv(ModalKind::alert)).body.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->message, u"2 Products added."_s);
    const Res<std::vector<ProductModel>> stored = apiOf(store).list<ProductModel>(ListReq());
    ASSERT_EQ(stored.value()->size(), 2u);
    // The Chair, first in the file, is last in the list. Its price of 12.50 is stored as 1250, in
    // hundredths.
    EXPECT_EQ(stored.value()->back().inventory->price, 1250);
}

TEST_F(ImportPanelTest, AColumnPickedFromTheMenuReadsTheRowsAgain) {
    ImportPanel* panel = openOn(EntityKind::vendor, "Company;City\nAcme;Leeds\nBirch;York\n");
    ASSERT_NE(panel, nullptr);
    // The heading "Company" is not matched to the name by itself, so both rows lack a name and are
    // invalid.
    EXPECT_EQ(panel->plan()->invalid, 2);
    BtnBase* name = panel->columnButton(ImportField::name);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->spec().text, ImportPanel::notMappedText());
    // A field that vendors don't have gets no button at all, rather than a disabled one.
    EXPECT_EQ(panel->columnButton(ImportField::price), nullptr);

    pressOn(name);
    // Has to follow the press above, which opens the menu searched here.
    pressOn(entryOfMenu(u"Company"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->plan() != nullptr; }, 10000));
    settle();
    EXPECT_EQ(panel->mapping()[ImportField::name], 0);
    EXPECT_EQ(panel->plan()->invalid, 0);
    // Looked up again instead of reusing the earlier pointer, so the check doesn't rely on that
    // button outliving the new mapping.
    EXPECT_EQ(panel->columnButton(ImportField::name)->spec().text, u"Company"_s);
    EXPECT_EQ(panel->status()->text(), u"2 rows will be imported."_s);
    EXPECT_TRUE(panel->importButton()->isEnabled());
}

// A person without a vendor or a relation becomes the company's own: the preview says so, row by row and in a
// count, and says nothing of the rows that name a vendor or their relation.
TEST_F(ImportPanelTest, RowsImportedAsOwnForWantOfAVendorAreSaidSo) {
    ImportPanel* panel = openOn(EntityKind::person, "Name,Vendor,Relation\n"
                                                    "Ann,,\n"
                                                    "Bob,Acme,\n"
                                                    "Cat,,Own\n"
                                                    "Dan,,\n");
    ASSERT_NE(panel, nullptr);
    auto* note = panel->findChild<Txt*>(u"ownByDefault"_s);
    ASSERT_NE(note, nullptr);
    // Ann and Dan give neither vendor nor relation, hence 2. Bob has a vendor and Cat a relation,
    // so they don't count.
    EXPECT_EQ(note->text(), u"Without a vendor or relation, 2 rows will be imported as Own."_s);
    QStringList relations;
    for (const Txt* txt : panel->findChildren<Txt*>()) {
        // Whole texts are compared, so the note above the rows, which merely contains "Own", is
        // not collected. The order expected below is that of the rows: Ann, Bob, Cat, Dan.
        if (txt->text() == ImportPanel::ownByDefaultText() || txt->text() == u"Own"_s ||
            txt->text() == u"Other"_s) {
            relations << txt->text();
        }
    }
    EXPECT_EQ(relations, (QStringList{ImportPanel::ownByDefaultText(), u"Other"_s, u"Own"_s,
                                      ImportPanel::ownByDefaultText()}));
}

TEST_F(ImportPanelTest, AFileThatIsNoTextIsRefusedInThePanel) {
    // In UTF-8 the byte E9 opens a three-byte sequence, and the line break after it can't continue
    // one, so the text is invalid.
    ImportPanel* panel = openOn(EntityKind::person, "Name\nCaf\xE9\n");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->plan(), nullptr);
    EXPECT_EQ(panel->errorText()->txt()->text(), Csv::notUtf8Err());
    EXPECT_FALSE(panel->importButton()->isEnabled());
}

TEST_F(ImportPanelTest, TheDashboardModulesOfTheImportableKindsHaveTheButton) {
    for (const EntityKind kind :
         {EntityKind::product, EntityKind::material, EntityKind::vendor, EntityKind::person,
          EntityKind::address, EntityKind::invoice, EntityKind::box}) {
        EntityModule module(store, kind, ModuleOpts{});
        // The expected value comes from canImport, so this checks that the header agrees with it,
        // not which kinds can be imported.
        EXPECT_EQ(module.header()->importButton() != nullptr, ImportRecordExt::canImport(kind))
            << EntityKindExt::toDisplayName(kind).toStdString();
    }
}

TEST_F(ImportPanelTest, ACancelledImportAddsNothingAndCanBeStartedAgain) {
    QByteArray text = "Name\n";
    // The import must still be running when cancel is pressed; with far fewer rows it could finish
    // first and the assertion on isImporting would fail.
    for (int i = 0; i < 20'000; ++i) {
        text += "Part " + QByteArray::number(i) + '\n';
    }
    ImportPanel* panel = openOn(EntityKind::material, text);
    ASSERT_NE(panel, nullptr);
    pressOn(panel->importButton());
    ASSERT_TRUE(panel->isImporting());
    EXPECT_TRUE(panel->cancelButton()->isVisible());
    EXPECT_FALSE(panel->columnButton(ImportField::name)->isEnabled());
    pressOn(panel->cancelButton());
    // Cancelling takes effect some time after the press, so the end of the import is waited for
    // before the store is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isImporting(); }, 20000));
    EXPECT_EQ(panel->status()->text(), u"The import was cancelled. Nothing was added."_s);
    EXPECT_TRUE(apiOf(store).list<MaterialModel>(ListReq()).value()->empty());
    EXPECT_TRUE(panel->importButton()->isEnabled());
    EXPECT_FALSE(panel->cancelButton()->isVisible());
}
