/*
 * Makes a company from the home view and checks which names are refused, with which message,
 * before a good one is accepted. It then opens the company, changes its colour and brightness,
 * leaves and comes back to see that both were kept. The refused names and the accepted one go
 * through the same open form, so the currency values typed first have to survive each failed
 * attempt.
 */
#include "journey.h"
#include "state/company_noti.h"
#include "state/settings_noti.h"
#include "ui/settings/fld_color.h"

using namespace Qt::StringLiterals;

namespace {

// Setting up: a company made from the home view, the names a folder cannot take refused with their
// messages, then its colour and brightness chosen and kept when it is opened again.
TEST_F(Journey, SetUp) {
    open();
    press(u"Create new"_s);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Currency Minor Units"_s, u"2"_s);
    type(u"Currency Symbol"_s, u"€"_s);
    // The joined messages are compared as a whole, so a second, unexpected error fails the case
    // too. The empty name clears what the previous case typed.
    for (const auto& [name, message] :
         {std::pair{u"../x"_s, u"Company name can't be used as a folder name."_s},
          std::pair{u"a/b"_s, u"Company name can't be used as a folder name."_s},
          std::pair{u""_s, u"Required"_s}}) {
        type(u"Name"_s, name);
        press(u"Create"_s);
        EXPECT_EQ(status(ModalKind::form), ModalStatus::shown) << name.toStdString();
        EXPECT_EQ(errors().join(u"; "_s).toStdString(), message.toStdString()) << name.toStdString();
    }
    type(u"Name"_s, u"Atelier Nord"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    // The same name again.
    press(u"Create new"_s);
    type(u"Name"_s, u"Atelier Nord"_s);
    // This is a new form, so the minor units are typed again; otherwise their absence could add an
    // error of its own to the one expected.
    type(u"Currency Minor Units"_s, u"2"_s);
    press(u"Create"_s);
    EXPECT_EQ(status(ModalKind::form), ModalStatus::shown);
    const QString exists =
        u"Company directory already exists at path: "_s + *Paths::companyDir(u"Atelier Nord"_s).value();
    EXPECT_EQ(errors().join(u"; "_s).toStdString(), exists.toStdString());
    press(u"Close"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed));

    QWidget* tile = named(u"Atelier Nord, Company"_s);
    ASSERT_NE(tile, nullptr);
    click(tile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"Exit company"_s) != nullptr; }, 3000));
    const CompanyModel company = store.read(compProv);
    // The symbol was typed before the refused names, so this also shows that it outlived them.
    EXPECT_EQ(company.currSym, u"€"_s);
    EXPECT_EQ(company.currMu, 2);

    press(u"Settings"_s);
    press(u"Teal"_s);
    press(u"Dark"_s);
    press(u"Settings"_s);
    press(u"Exit company"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Atelier Nord, Company"_s) != nullptr; }, 3000));
    click(named(u"Atelier Nord, Company"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(u"Exit company"_s) != nullptr; }, 3000));
    // dataPtr() is null while there are no settings to read; a default model then stands in, so
    // the checks below never dereference null.
    const SettingsModel settings =
        store.read(settingsProv).dataPtr() ? *store.read(settingsProv).dataPtr() : SettingsModel();
    EXPECT_EQ(settings.themeKind, ThemeKind::dark);
    // Teal has to be the last entry of FldColor::colors; a colour appended after it breaks this
    // check.
    EXPECT_EQ(settings.color, FldColor::colors.back());
    EXPECT_EQ(audit(u"Atelier Nord"_s), QStringList());
}

} // namespace
