/*
 * Drives the template editor as a user would: it opens the form for a document kind, sends clicks
 * and keys to it, and then checks the modal states in the store and the template file on disk. The
 * fixture's helpers carry these steps, with open() handing out the form and preview() the panel
 * that a form button brings up in the info modal. Form, info and alert modals can be up together,
 * so a test can keep editing the form while a preview is shown. Tests that open a second form
 * close all modals first and then take a new form pointer.
 */
#include "io/fake_platform.h"
#include "io/paths.h"
#include "state/api_noti.h"
#include "state/template_acts.h"
#include "support/entered_company.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/forms/form_views.h"
#include "ui/forms/template/template_form.h"
#include "ui/forms/template/template_preview.h"
#include "ui/modal/confirmation_alert.h"
#include "ui/modal/modal.h"
#include "ui/window_fixture.h"

#include <QFile>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace {

// The modal layer over a new company, with the forms and the template editor's panels registered.
class TemplateTest : public CompanyWindowTest {
protected:
    // Names WindowTest::SetUp() directly, so a SetUp of CompanyWindowTest itself would not run
    // here. The views are registered before a test opens a modal, because open() expects a
    // TemplateForm as the modal's body.
    void SetUp() override {
        WindowTest::SetUp();
        FormViews::registerViews(store, overlay->bodyViews());
        enter(u"Template Company"_s);
    }
    // Joins the kind's template file name to the company's templates folder. Both results are
    // dereferenced at once, so kind must be one that has a template.
    QString templatePath(DocKind kind) const {
        return *Paths::templatesDir(company->name(), *DocKindExt::toTmpl(kind).value()).value();
    }
    // A file that cannot be opened reads as "<unreadable>", which keeps it apart from an empty
    // file and shows up in the failure text of a comparison.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // The modal is looked up after settle(), once the form has been put in place. The result is
    // null when the body is some other widget, so callers assert on it before use.
    TemplateForm* open(DocKind kind) {
        TemplateProv(store, kind).showForm();
        settle();
        return dynamic_cast<TemplateForm*>(overlay->modal(ModalKind::form)->body());
    }
    QWidget* info() { return overlay->modal(ModalKind::info)->body(); }
    // Reads the store afresh on each call, which lets the qWaitFor conditions in the tests see a
    // modal reach closed.
    ModalStatus status(ModalKind kind) { return store.read(modalProv(kind)).status; }

    // ASSERT_NE leaves just this function, which must return void for it. A missing button is
    // therefore recorded as a failure, but the calling test runs on.
    static void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }
    // Empties the box by selecting all and pressing Delete, so the deletion passes through the
    // box's own key handling. With an empty text the insertion adds nothing and the box stays
    // cleared.
    static void replaceText(TemplateForm* form, const QString& text) {
        QPlainTextEdit* box = form->bodyField()->textBox()->plain();
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        // As a paste: several lines at once.
        box->insertPlainText(text);
    }
    // Presses "Preview" and waits for the pages (or the failure) to show.
    TemplatePreview* preview(TemplateForm* form) {
        click(form->helper(u"Preview"_s));
        auto* shown = dynamic_cast<TemplatePreview*>(info());
        if (shown) {
            // Either outcome ends the wait: pages in the list or an ErrorText in their place.
            // After 30 seconds the failure is recorded, yet the panel is still returned, so tests
            // check the page count or the error themselves.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !shown->pages().isEmpty() || dynamic_cast<ErrorText*>(shown->shown()); },
                30000));
        }
        return shown;
    }
};

// The marker line differs from the default template. If Restore saved the default, or the second
// opening still held the restored text, the file or the box would no longer match it.
TEST_F(TemplateTest, UpdateUntouchedOrAfterRestoreWithoutSavingLeavesTheFileAsItWas) {
    const QString path = templatePath(DocKind::invoice);
    ASSERT_TRUE(QFile::exists(path));
    QFile file(path);
    // WriteOnly truncates the file, so the marker line becomes its whole content. It is closed
    // before the form opens, so that the form reads the written text.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("// my own template\n");
    file.close();

    TemplateForm* form = open(DocKind::invoice);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Update Invoice Template"_s);
    EXPECT_EQ(form->bodyField()->textBox()->text(), u"// my own template\n"_s);
    EXPECT_EQ(form->submitButton()->spec().text, u"Update"_s);

    // Restore puts the default into the box but saves nothing.
    click(form->helper(u"Restore"_s));
    EXPECT_EQ(store.read(modalProv(ModalKind::alert)).title, u"Restore Default Template"_s);
    auto* confirmation = dynamic_cast<ConfirmationAlert*>(overlay->modal(ModalKind::alert)->body());
    ASSERT_NE(confirmation, nullptr);
    click(confirmation->confirmButton());
    // The alert may need longer than settle() to close, so its status is polled for up to 2000 ms
    // before the box is compared.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status(ModalKind::alert) == ModalStatus::closed; }, 2000));
    // The expected text comes from the API and not from a copy in the test, so a changed default
    // template needs no change here.
    const QString restored = *apiOf(store).getDefaultTemplate(DocKind::invoice).value();
    EXPECT_EQ(form->bodyField()->textBox()->text(), restored);
    closeAllModals(store);
    settle();
    EXPECT_EQ(read(path), "// my own template\n");

    // Opened again and updated at once: closes and writes nothing.
    form = open(DocKind::invoice);
    ASSERT_NE(form, nullptr);
    // The box is filled from the file again, not from the default that was restored before the
    // modals closed.
    EXPECT_EQ(form->bodyField()->textBox()->text(), u"// my own template\n"_s);
    click(form->submitButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(ModalKind::form) == ModalStatus::closed; }, 2000));
    EXPECT_EQ(read(path), "// my own template\n");
}

TEST_F(TemplateTest, AClearedBoxIsRefusedAndTypedCodeKeepsItsIndentation) {
    const QString path = templatePath(DocKind::deliveryNote);
    const QByteArray before = read(path);
    TemplateForm* form = open(DocKind::deliveryNote);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, u"Update Delivery Note Template"_s);

    replaceText(form, QString());
    click(form->submitButton());
    // A refused submit leaves the form open with its error, and the file keeps the bytes read at
    // the start.
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    ASSERT_NE(form->errorText(), nullptr);
    EXPECT_TRUE(form->errorText()->isVisible());
    EXPECT_EQ(form->errorText()->txt()->text(), u"Template content is empty"_s);
    EXPECT_EQ(read(path), before);

    // Tab indents with spaces and stays in the box; Enter starts a new line.
    QPlainTextEdit* box = form->bodyField()->textBox()->plain();
    QTest::keyClicks(box, u"#let f() = {"_s);
    QTest::keyClick(box, Qt::Key_Return);
    QTest::keyClick(box, Qt::Key_Tab);
    QTest::keyClicks(box, u"1"_s);
    EXPECT_TRUE(box->hasFocus());
    // Plain Tab is taken by the box for indenting, so Ctrl+Tab is the key that moves the focus on.
    QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(box->hasFocus());
    click(form->submitButton());
    EXPECT_TRUE(QTest::qWaitFor([&] { return status(ModalKind::form) == ModalStatus::closed; }, 2000));
    // Return gives the line feed and Tab the two spaces before the 1. Nothing is appended at the
    // end of the text on saving.
    EXPECT_EQ(read(path), "#let f() = {\n  1");
}

TEST_F(TemplateTest, PreviewShowsTheEditedTextOnEveryPageAndAfreshAfterAnotherEdit) {
    TemplateForm* form = open(DocKind::invoice);
    ASSERT_NE(form, nullptr);
    // Two page breaks give the three pages counted below. Both texts set the same page size, so
    // the two renderings can differ in content but not in dimensions.
    replaceText(form,
                u"#set page(width: 120pt, height: 80pt)\nFirst\n#pagebreak()\nSecond\n#pagebreak()\nThird"_s);
    TemplatePreview* first = preview(form);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(store.read(modalProv(ModalKind::info)).title, u"Invoice Template Preview"_s);
    ASSERT_EQ(first->pages().size(), 3);
    // Kept as a QImage value, because the first preview's widgets need not outlive the second call
    // of preview().
    const QImage before = first->pages().front()->image();
    EXPECT_EQ(first->pages().back()->accessibleName(), u"Page 3 of 3"_s);

    replaceText(form, u"#set page(width: 120pt, height: 80pt)\nSomething else"_s);
    TemplatePreview* second = preview(form);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->pages().size(), 1);
    EXPECT_EQ(second->pages().front()->image().size(), before.size());
    EXPECT_NE(second->pages().front()->image(), before);
    // Nothing was saved.
    EXPECT_NE(read(templatePath(DocKind::invoice)).left(10), "#set page(");
}

TEST_F(TemplateTest, ATemplateTypstCannotReadShowsItsErrorWithTheLine) {
    TemplateForm* form = open(DocKind::invoice);
    ASSERT_NE(form, nullptr);
    replaceText(form, u"Fine\n#let broken = (1, 2"_s);
    TemplatePreview* shown = preview(form);
    ASSERT_NE(shown, nullptr);
    auto* error = dynamic_cast<ErrorText*>(shown->shown());
    ASSERT_NE(error, nullptr);
    const QString text = error->txt()->text();
    EXPECT_TRUE(text.contains(u"unclosed delimiter"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u":2:"_s)) << text.toStdString();
}

TEST_F(TemplateTest, ShowInputsListsTheKeysOfTheKind) {
    // The invoice count is fixed at 32 and must be changed along with the invoice keys, while the
    // delivery note count follows DocKindExt::toKeys.
    const struct {
        DocKind kind;
        QString title;
        qsizetype count;
        QString first;
        QString last;
    } cases[] = {
        {DocKind::invoice, u"Invoice Template Data Inputs"_s, 32, u"company_legal_name"_s, u"total"_s},
        {DocKind::deliveryNote, u"Delivery Note Template Data Inputs"_s,
         DocKindExt::toKeys(DocKind::deliveryNote).value()->size(), u"company_legal_name"_s, u"items"_s},
    };
    for (const auto& c : cases) {
        closeAllModals(store);
        settle();
        TemplateForm* form = open(c.kind);
        ASSERT_NE(form, nullptr);
        click(form->helper(u"Show Inputs"_s));
        EXPECT_EQ(store.read(modalProv(ModalKind::info)).title, c.title);
        ASSERT_NE(info(), nullptr);
        QStringList keys;
        for (Txt* txt : info()->findChildren<Txt*>()) {
            for (const QString& line : txt->text().split(u'\n')) {
                // A key stands on a line of its own with two spaces before it and a comma after
                // it: "  total," becomes "total". Other lines of the panel are passed over.
                if (line.startsWith(u"  "_s) && line.endsWith(u',')) {
                    keys << line.mid(2).chopped(1);
                }
            }
        }
        // The count is asserted first, so an empty list where keys are expected ends the test
        // before front() and back() are called.
        ASSERT_EQ(keys.size(), c.count) << c.title.toStdString();
        EXPECT_EQ(keys.front(), c.first);
        EXPECT_EQ(keys.back(), c.last);
    }
}

TEST_F(TemplateTest, TheModulesOpenTheirEditorAndTheHelpersReachTheDesktop) {
    for (const auto& [kind, tip, title] :
         {std::tuple{EntityKind::invoice, u"Edit PDF template"_s, u"Update Invoice Template"_s},
          std::tuple{EntityKind::movement, u"Edit delivery note template"_s,
                     u"Update Delivery Note Template"_s}}) {
        closeAllModals(store);
        settle();
        ModuleHeader header(store, kind, ModuleOpts{.dashboard = true});
        BtnBase* edit = nullptr;
        // The edit button is found by its tooltip, so the tips in the table must match the
        // header's wording exactly.
        for (BtnBase* button : header.findChildren<BtnBase*>()) {
            if (button->spec().tooltip == tip) {
                edit = button;
            }
        }
        ASSERT_NE(edit, nullptr) << tip.toStdString();
        click(edit);
        EXPECT_EQ(store.read(modalProv(ModalKind::form)).title, title);
    }
    // The last round leaves the delivery note form open, and its helper buttons are the ones used
    // from here on.
    auto* form = dynamic_cast<TemplateForm*>(overlay->modal(ModalKind::form)->body());
    ASSERT_NE(form, nullptr);
    click(form->helper(u"Documentation"_s));
    click(form->helper(u"Templates"_s));
    // The fake platform keeps the opened addresses in click order: the documentation page first,
    // then the templates folder, whose path ends in a slash.
    ASSERT_EQ(platform.m_opened.size(), 2);
    EXPECT_EQ(platform.m_opened.at(0).scheme(), u"https"_s);
    EXPECT_EQ(platform.m_opened.at(1).toLocalFile(), *Paths::templatesDir(company->name()).value() + u"/"_s);
}

} // namespace
