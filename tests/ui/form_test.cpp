#include "app_fixture.h"
#include "model/validators.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/forms/company_form.h"
#include "ui/home/home_view.h"

#include <QApplication>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// The home view's company form, worked with the keyboard as a newcomer does.
class FormTest : public AppTest {
protected:
    CompanyForm* form() { return dynamic_cast<CompanyForm*>(body(ModalKind::form)); }
    QLineEdit* line(const QString& name) {
        FldBase* field = form() ? form()->findChild<FldBase*>(name) : nullptr;
        return field ? field->findChild<QLineEdit*>() : nullptr;
    }
    // The window active, as the one the user works in: only then does a focused field have the keyboard.
    void openAdd() {
        app->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app));
        click(app->findChild<HomeView*>()->findChild<BtnBase*>(u"add"_s));
        ASSERT_NE(form(), nullptr);
        settle();
    }
    static void typeHere(const QString& text) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    static void press(Qt::Key key) {
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        QTest::keyClick(QApplication::focusWidget(), key);
        settle();
    }
    bool submitErrorShown() { return form()->errorText()->isVisibleTo(form()); }
};

TEST_F(FormTest, TypingStartsInTheFirstFieldAndEnterSubmits) {
    open();
    openAdd();
    EXPECT_TRUE(line(u"name"_s)->hasFocus());
    typeHere(u"Harbour"_s);
    EXPECT_EQ(line(u"name"_s)->text(), u"Harbour"_s);

    // Enter with a field still wrong submits, and the field says why.
    press(Qt::Key_Return);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    EXPECT_EQ(form()->findChild<FldBase*>(u"currMu"_s)->error(), u"Required"_s);
    line(u"currMu"_s)->setFocus();
    typeHere(u"2"_s);
    press(Qt::Key_Enter);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_TRUE(QDir(*Paths::companyDir(u"Harbour"_s).value()).exists());
}

// Tab from the last field goes to the submit button (not to the panel's header), so Enter there submits.
TEST_F(FormTest, TabGoesFromTheLastFieldToTheSubmitButton) {
    open();
    openAdd();
    typeHere(u"Harbour"_s);
    for (const QString& next : {u"legalName"_s, u"currSym"_s, u"currMu"_s}) {
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), line(next)) << next.toStdString();
    }
    typeHere(u"2"_s);
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form()->submitButton());
    press(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), line(u"currMu"_s));
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::closed);
    EXPECT_TRUE(QDir(*Paths::companyDir(u"Harbour"_s).value()).exists());
}

TEST_F(FormTest, TheMessageOfAFailedSubmitGoesWithTheNextChange) {
    open();
    openAdd();
    typeHere(u"CON"_s);
    line(u"currMu"_s)->setFocus();
    typeHere(u"2"_s);
    click(form()->submitButton());
    ASSERT_TRUE(submitErrorShown());
    EXPECT_EQ(form()->errorText()->txt()->text(), u"Company name can't be used as a folder name."_s);

    line(u"name"_s)->setFocus();
    typeHere(u"rad"_s);
    EXPECT_FALSE(submitErrorShown());
    EXPECT_EQ(store.read(formProv<CompanyModel>).form.error, std::nullopt);
    // Any field's change clears it, not only the one it was about.
    line(u"name"_s)->selectAll();
    typeHere(u"CON"_s);
    click(form()->submitButton());
    ASSERT_TRUE(submitErrorShown());
    line(u"legalName"_s)->setFocus();
    typeHere(u"x"_s);
    EXPECT_FALSE(submitErrorShown());
}

TEST_F(FormTest, AnAlertTakesTheKeyboardSoEscapeClosesItAndTheFieldGetsItBack) {
    CompanyModel company;
    company.name = u"Delta"_s;
    company.currMu = 2;
    ASSERT_TRUE(apiOf(store).addCompany(company).isOk());
    open();
    openAdd();
    QLineEdit* name = line(u"name"_s);
    ASSERT_TRUE(name->hasFocus());
    // A second form is refused with an alert over the open one.
    FormEngine::refuseWhileShown(store);
    settle();
    ASSERT_EQ(status(ModalKind::alert), ModalStatus::shown);
    Modal* alert = app->overlay()->modal(ModalKind::alert);
    EXPECT_TRUE(alert->hasFocus());
    EXPECT_FALSE(name->hasFocus());

    press(Qt::Key_Escape);
    EXPECT_EQ(status(ModalKind::alert), ModalStatus::closed);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown) << "the form under it stays";
    EXPECT_TRUE(name->hasFocus());
    // Escape in the field then only leaves it; once more closes the form.
    press(Qt::Key_Escape);
    EXPECT_FALSE(name->hasFocus());
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
}

TEST_F(FormTest, TheFocusedFieldIsRingedInTheThemesFocusColour) {
    open();
    openAdd();
    const auto ringPixels = [](QLineEdit* box, Argb colour) {
        const QImage image = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int n = 0;
        for (int x = 0; x < image.width(); ++x) {
            n += image.pixel(x, image.height() / 2) == colour ? 1 : 0;
        }
        return n;
    };
    for (const bool dark : {false, true}) {
        setDark(dark);
        settle();
        QLineEdit* name = line(u"name"_s);
        QLineEdit* currency = line(u"currMu"_s);
        currency->setFocus();
        settle();
        const QSize unfocused = name->size();
        name->setFocus();
        settle();
        EXPECT_GE(ringPixels(name, theme().focus), 2) << dark;
        EXPECT_EQ(ringPixels(currency, theme().focus), 0) << dark;
        EXPECT_EQ(name->size(), unfocused) << "the ring takes no room";
    }
}

// A field of a list row checks itself when it loses the focus; once its form has been submitted it checks
// itself as the user types, so its message never outlives the value.
TEST_F(FormTest, AListRowFieldChecksAsTheUserTypesOnceTheFormWasSubmitted) {
    const FormKeyPtr key = std::make_shared<FormKey>();
    const FormKey::Hold form = key->attachForm();
    std::unique_ptr<Fld<QString>> field(FldStr::shortTxt(
        store, key, FldOpts<QString>{.isItem = true, .validator = StringValidators::requiredShort}));
    field->show();
    QLineEdit* box = field->findChild<QLineEdit*>();
    QTest::keyClicks(box, u"a"_s);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(field->error(), std::nullopt) << "not while typing before a submit";

    key->markSubmitted();
    ASSERT_EQ(key->validate(), QStringList{u"Required"_s});
    QTest::keyClicks(box, u"b"_s);
    EXPECT_EQ(field->error(), std::nullopt);
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(field->error(), u"Required"_s);
}

// Deleting a row takes the focus from its cell while the cell goes: the cell must not check itself then.
TEST_F(FormTest, AListRowFieldDeletedWithTheFocusInItGoesQuietly) {
    const FormKeyPtr key = std::make_shared<FormKey>();
    const FormKey::Hold form = key->attachForm();
    auto* field = FldStr::shortTxt(
        store, key, FldOpts<QString>{.isItem = true, .validator = StringValidators::requiredShort});
    field->show();
    field->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(field));
    QLineEdit* box = field->findChild<QLineEdit*>();
    box->setFocus();
    ASSERT_TRUE(box->hasFocus());
    delete field;
    EXPECT_EQ(key->validate(), QStringList());
}

} // namespace
