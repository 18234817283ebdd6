/*
 * Drives the forms as a user would, then reads the stored records back through the Api to check
 * what was saved. The vendor has to come first, because its entry is what gets dragged into the
 * later forms. Each form must close before the next step, and a failed wait prints the errors
 * shown.
 */
#include "journey.h"

using namespace Qt::StringLiterals;

namespace {

// The address book: a vendor, an address of the company's own, a third party's address and a person, both
// linked to the vendor by dragging it into their forms.
TEST_F(Journey, AddressBook) {
    createAndOpen(u"Atelier Nord"_s);

    tap(moduleButton(u"Vendors"_s, u"Create new"_s));
    ASSERT_EQ(status(ModalKind::form), ModalStatus::shown);
    type(u"Name"_s, u"Holzhof"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    // The form can close before the new entry is on screen, and the drags below need that entry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return named(u"Holzhof, Vendor"_s) != nullptr; }, 2000));

    tap(moduleButton(u"Addresses"_s, u"Create new"_s));
    type(u"Name"_s, u"Workshop"_s);
    press(u"Own"_s);
    press(u"Create"_s);
    ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();

    for (const auto& [module, name] :
         {std::pair{u"Addresses"_s, u"Holzhof yard"_s}, std::pair{u"People"_s, u"Anna Holz"_s}}) {
        tap(moduleButton(module, u"Create new"_s));
        ASSERT_EQ(status(ModalKind::form), ModalStatus::shown) << module.toStdString();
        type(u"Name"_s, name);
        press(u"Other"_s);
        press(u"Pick Vendor"_s);
        // The drop zone is there only while a vendor is being picked; its absence after the drag
        // shows that the drop was taken.
        ASSERT_NE(dropZone(), nullptr);
        drag(named(u"Holzhof, Vendor"_s), dropZone());
        EXPECT_EQ(dropZone(), nullptr);
        press(u"Create"_s);
        ASSERT_TRUE(waitStatus(ModalKind::form, ModalStatus::closed)) << errors().join(u"; "_s).toStdString();
    }

    Api& api = apiOf(store);
    // Looks the address up by name, then fetches the full record by its id. None or several
    // matches give a default model, so front() is never called on an empty list.
    const auto address = [&](const QString& name) {
        const std::vector<AddressModel> found =
            api.list<AddressModel>(ListReq{.text = name}).value().value_or(std::vector<AddressModel>());
        return found.size() == 1
                   ? api.get<AddressModel>(found.front().id.value_or(0)).value().value_or(AddressModel())
                   : AddressModel();
    };
    const AddressModel workshop = address(u"Workshop"_s);
    ASSERT_TRUE(workshop.relation.has_value());
    EXPECT_EQ(workshop.relation->kind, RelationKind::own);
    const AddressModel yard = address(u"Holzhof yard"_s);
    ASSERT_TRUE(yard.relation && yard.relation->vendor);
    EXPECT_EQ(yard.relation->kind, RelationKind::other);
    EXPECT_EQ(yard.relation->vendor->name, u"Holzhof"_s);
    // An empty request sets no name filter, so a count of one also shows that the form saved the
    // person just once.
    const std::vector<PersonModel> people =
        api.list<PersonModel>(ListReq{}).value().value_or(std::vector<PersonModel>());
    ASSERT_EQ(people.size(), 1u);
    const PersonModel anna =
        api.get<PersonModel>(people.front().id.value_or(0)).value().value_or(PersonModel());
    ASSERT_TRUE(anna.relation && anna.relation->vendor);
    EXPECT_EQ(anna.relation->vendor->name, u"Holzhof"_s);
    EXPECT_EQ(audit(u"Atelier Nord"_s), QStringList());
}

} // namespace
