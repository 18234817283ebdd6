/*
 * Takes a seeded company through exit, rename and reopening, then makes and deletes a second one,
 * checking the tiles on screen, the folders on disk and the database audit. Each stage starts from
 * what the previous one left showing. Moving between the home view and the dashboard takes time,
 * so the test waits for a tile or a module to appear before it presses on.
 */
#include "journey.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// Leaving: the company closed, renamed from the home view and opened again with everything in it; a
// second company deleted.
TEST_F(Journey, Leaving) {
    seedByHand();
    press(u"Exit company"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Atelier Nord, Company"_s) != nullptr; }, 3000));

    tap(named(u"Atelier Nord, Company"_s), Qt::RightButton);
    press(u"Edit"_s);
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Name"_s, u"Atelier Süd"_s);
    press(u"Update"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    EXPECT_EQ(named(u"Atelier Nord, Company"_s), nullptr);
    // The folder carries the company's name, so a rename has to leave nothing at the old path.
    EXPECT_FALSE(QFileInfo::exists(*Paths::companyDir(u"Atelier Nord"_s).value()));

    tap(named(u"Atelier Süd, Company"_s));
    ASSERT_TRUE(QTest::qWaitFor([&] { return module(u"Products"_s) != nullptr; }, 3000));
    // The module can show before its records do, so the tiles are polled for up to three seconds.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return named(u"Oak board, Product"_s) && named(u"Linseed oil, Material"_s) &&
                   named(u"Holzhof, Vendor"_s) && named(u"Workshop, Address"_s) &&
                   named(u"Holzhof yard, Address"_s);
        },
        3000));
    EXPECT_EQ(audit(u"Atelier Süd"_s), QStringList());
    press(u"Exit company"_s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Atelier Süd, Company"_s) != nullptr; }, 3000));

    press(u"Create new"_s);
    type(u"Name"_s, u"Scratch"_s);
    type(u"Currency Minor Units"_s, u"2"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    tap(named(u"Scratch, Company"_s), Qt::RightButton);
    press(u"Delete"_s);
    ASSERT_EQ(status(ModalKind::alert), ModalStatus::shown);
    // The alert has a Delete button of its own, and this second press confirms there.
    press(u"Delete"_s);
    ASSERT_TRUE(waitStatus(ModalKind::alert, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    // The alert closing is not taken as proof that the tile is gone, so that is waited for
    // separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return named(u"Scratch, Company"_s) == nullptr; }, 2000));
    EXPECT_FALSE(QFileInfo::exists(*Paths::companyDir(u"Scratch"_s).value()));
    EXPECT_NE(named(u"Atelier Süd, Company"_s), nullptr);
}

} // namespace
