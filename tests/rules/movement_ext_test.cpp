/*
 * Checks the rules that decide what a movement does to stock, using models built in memory. The
 * two ends of a movement determine its flow; flow, links and quantities then decide whether an
 * item is valid, what kind of change it stands for and which box results from it. The last test
 * covers the whole movement, where failures of single items are gathered into one message. Ends
 * are compared by address id, so the shared addresses have different ids or, for typed and empty
 * ends, none. The movement() helper works out the flow itself, while a plainly constructed model
 * has none until updateFlow is called.
 */
#include "rules/movement_ext.h"
#include "rules/movement_repo.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

using Addr = std::optional<AddressModel>;

// The id is optional because a typed address has none, and 0 stands for a cleared link.
AddressModel address(std::optional<qint64> id, RelationKind kind, const char* name) {
    AddressModel out;
    out.id = id;
    out.name = QString::fromUtf8(name);
    out.relation = RelationModel();
    out.relation->kind = kind;
    return out;
}

const Addr own = address(1, RelationKind::own, "Warehouse");
const Addr own2 = address(2, RelationKind::own, "Shop");
const Addr vendor = address(3, RelationKind::other, "Supplier");
// A text typed into the movement. Read back from a row it carries a relation that reads as own.
const Addr typed = [] {
    AddressModel out = address(std::nullopt, RelationKind::own, "");
    out.name.reset();
    out.info = QStringLiteral("12 Harbour Road");
    return out;
}();
// Present but without id or text, with a relation left at its defaults. It has to lead to the same
// flow as an absent end.
const Addr emptyEnd = [] {
    AddressModel out;
    out.relation = RelationModel();
    return out;
}();

MovementModel movement(const Addr& from, const Addr& to) {
    MovementModel out;
    out.addrFrom = from;
    out.addrTo = to;
    // The flow is derived from the ends, so both must be set first. Items can be added later
    // without calling this again.
    MovementExt::updateFlow(out);
    return out;
}

BoxModel box(qint64 id, const Addr& at, std::optional<double> qty, const char* name = "Box") {
    BoxModel out;
    out.id = id;
    out.name = QString::fromUtf8(name);
    out.addr = at;
    out.qty = qty;
    // Set last, so that id, name, address and quantity are already in place when the batch is
    // taken from the box.
    out.batch = out;
    return out;
}

// An item with a catalogue link but no box, which the rules treat as an addition of new stock.
MovementItemModel linked(qint64 inventoryId, std::optional<double> qty, const char* content = "Chair") {
    MovementItemModel item;
    item.link = InventoryModel();
    item.link->id = inventoryId;
    item.kind = EntityKind::product;
    item.qty = qty;
    item.content = QString::fromUtf8(content);
    return item;
}

// Keeps the catalogue link to inventory id 10 beside the box. The box takes precedence: such an
// item may leave an owned Origin, which a plain catalogue item may not.
MovementItemModel fromBox(const BoxModel& source, std::optional<double> qty, const char* content = "Box") {
    MovementItemModel item = linked(10, qty, content);
    item.kind = EntityKind::box;
    item.boxFrom = source;
    return item;
}

} // namespace

TEST(MovementExt, FlowFollowsOwnedEnds) {
    struct Case {
        const char* what;
        Addr from;
        Addr to;
        FlowKind flow;
    };
    // An end counts as owned when its relation is own and its id is neither absent nor 0. Two
    // owned ends make a transfer, one makes the movement outgoing or incoming, and none makes it
    // invalid.
    const Case cases[] = {
        {"owned Origin, vendor Destination", own, vendor, FlowKind::outgoing},
        {"both owned", own, own2, FlowKind::transfer},
        {"only the Destination owned", vendor, own, FlowKind::incoming},
        {"neither owned", vendor, vendor, FlowKind::invalid},
        {"both empty", emptyEnd, emptyEnd, FlowKind::invalid},
        {"both absent", std::nullopt, std::nullopt, FlowKind::invalid},
        {"owned Origin, typed Destination", own, typed, FlowKind::outgoing},
        {"typed Origin, owned Destination", typed, own, FlowKind::incoming},
        {"two typed ends, each reading as own", typed, typed, FlowKind::invalid},
        {"a cleared link is no owned end", address(0, RelationKind::own, "Gone"), vendor, FlowKind::invalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(movement(c.from, c.to).flow, c.flow) << c.what;
    }
}

TEST(MovementItemExt, Validate) {
    const QString originOwned =
        QStringLiteral("Origin cannot be owned for stock additions, this is reserved for Transfers.");
    const QString destNotOwned = QStringLiteral("Destination must be owned in order to add stock.");
    const QString noLinks = QStringLiteral("Item is missing both catalogue and box links.");
    const QString notAtOrigin = QStringLiteral("Linked box is not located at the Origin.");
    MovementItemModel unlinked;
    unlinked.content = QStringLiteral("Loose");
    // Both links exist as objects but have id 0, so a check for mere presence would wrongly accept
    // the item.
    MovementItemModel clearedLinks = linked(0, 1);
    clearedLinks.boxFrom = box(0, own, 1);
    struct Case {
        const char* what;
        MovementItemModel item;
        MovementModel movement;
        std::optional<QString> error;
    };
    // A catalogue item needs an Origin that is not owned and a Destination that is. A box must
    // instead be at the Origin, judged by address id: address 2 against 1 fails, while a box
    // without address matches a typed Origin because neither has an id.
    const Case cases[] = {
        {"stock addition into an owned Destination", linked(5, 5), movement(vendor, own), std::nullopt},
        {"stock addition in a transfer", linked(5, 5), movement(own, own2), originOwned},
        {"stock addition towards a vendor", linked(5, 5), movement(vendor, vendor), destNotOwned},
        {"stock addition towards a typed Destination", linked(5, 5), movement(vendor, typed), destNotOwned},
        {"neither link nor box", unlinked, movement(own, vendor), noLinks},
        {"links with id 0 count as none", clearedLinks, movement(own, vendor), noLinks},
        {"box at the Origin", fromBox(box(7, own, 10), 4), movement(own, vendor), std::nullopt},
        {"box at another address", fromBox(box(7, own2, 10), 4), movement(own, vendor), notAtOrigin},
        {"box without address, typed Origin", fromBox(box(7, std::nullopt, 10), 4), movement(typed, own),
         std::nullopt},
    };
    test::LogCapture log;
    for (const Case& c : cases) {
        EXPECT_EQ(MovementItemExt::validate(c.item, c.movement), c.error) << c.what;
    }
}

TEST(MovementItemExt, KindByFlowAndQuantity) {
    const BoxModel ten = box(7, own, 10);
    struct Case {
        const char* what;
        MovementItemModel item;
        MovementModel movement;
        MovementItemKind kind;
    };
    // Two questions decide the kind of a box item: is the whole box taken, and is the Destination
    // owned? Part of a box is split or deducted, a whole box is transferred or removed. Quantities
    // are compared in hundredths, so 9.999 of 10 is the whole box. A box without quantity can't be
    // matched by 2, so it counts as a split here, although MovementRepo::validate refuses to take
    // content from it.
    const Case cases[] = {
        {"catalogue item, incoming", linked(5, 5), movement(vendor, own), MovementItemKind::create},
        {"catalogue item, outgoing", linked(5, 5), movement(own, vendor), MovementItemKind::none},
        {"part of a box, transfer", fromBox(ten, 3), movement(own, own2), MovementItemKind::split},
        {"part of a box, outgoing", fromBox(ten, 4), movement(own, vendor), MovementItemKind::deduct},
        {"whole box, transfer", fromBox(ten, 10), movement(own, own2), MovementItemKind::transfer},
        {"whole box, outgoing", fromBox(ten, 10), movement(own, vendor), MovementItemKind::remove},
        {"no quantity takes the whole box", fromBox(ten, std::nullopt), movement(own, vendor),
         MovementItemKind::remove},
        {"equal at the stored precision", fromBox(ten, 9.999), movement(own, own2),
         MovementItemKind::transfer},
        {"box without quantity", fromBox(box(7, own, std::nullopt), 2), movement(own, own2),
         MovementItemKind::split},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MovementItemExt::toKind(c.item, c.movement), c.kind) << c.what;
    }
}

TEST(MovementItemExt, BoxOfAnItem) {
    MovementItemModel item = fromBox(box(7, own, 10), 3, "Oak planks");
    item.no = QStringLiteral("L-12");
    item.count = 4;
    // One day after the epoch, in milliseconds: 24 × 60 × 60 × 1000.
    item.expiryDate = QDateTime::fromMSecsSinceEpoch(86400000);
    const MovementModel m = movement(own, own2);
    const BoxModel made = MovementItemExt::toBox(item, m);
    // Taking 3 of 10 is a split, yet the result still carries the source's id 7. Name, quantity
    // and address come from the item and the Destination, not from the source box.
    EXPECT_EQ(made.id, 7);
    EXPECT_EQ(made.name, QStringLiteral("Oak planks"));
    EXPECT_EQ(made.addr->id, 2);
    EXPECT_EQ(made.inventory->id, 10);
    EXPECT_EQ(made.qty, 3);
    EXPECT_EQ(made.count, 4);
    EXPECT_EQ(made.no, QStringLiteral("L-12"));
    EXPECT_EQ(made.expiryDate, item.expiryDate);
    ASSERT_TRUE(made.batch);
    EXPECT_EQ(made.batch->id, 7);

    // With no source box there is nothing to take an id or batch from, so both stay empty and the
    // result can be told apart as a new box.
    const BoxModel fresh = MovementItemExt::toBox(linked(5, 5), movement(vendor, own));
    EXPECT_EQ(fresh.id, std::nullopt);
    EXPECT_FALSE(fresh.batch);
    EXPECT_EQ(fresh.inventory->id, 5);
}

TEST(MovementItemExt, DisplayKind) {
    MovementItemModel variant = linked(5, 1);
    variant.kind = EntityKind::variant;
    // Has a kind but neither link nor box. The kind is shown for linked items, so this one yields
    // none.
    MovementItemModel loose;
    loose.kind = EntityKind::material;
    EXPECT_EQ(MovementItemExt::toEntKind(fromBox(box(7, own, 10), 1)), EntityKind::box);
    EXPECT_EQ(MovementItemExt::toEntKind(variant), EntityKind::variant);
    EXPECT_EQ(MovementItemExt::toEntKind(loose), std::nullopt);
}

TEST(MovementRepo, ValidateMessages) {
    const QString header = QStringLiteral(
        "Unable to procure items, the source address of the following items are not located at the Origin:");
    // The flow is valid here and in emptyList, so the missing items are the sole reason for
    // refusal.
    MovementModel none = movement(own, vendor);
    MovementModel emptyList = movement(own, vendor);
    emptyList.items = std::vector<MovementItemModel>{};
    // Built without movement(), so updateFlow never runs and the flow stays unset, which gets a
    // different message from an invalid flow.
    MovementModel noFlow;
    noFlow.items = std::vector{linked(5, 1)};
    MovementModel invalid = movement(vendor, vendor);
    invalid.items = std::vector{linked(5, 1)};
    MovementModel listed = movement(own, own2);
    // Planks is valid and must not appear in the message; the other two fail for different
    // reasons, and their order in the list is kept.
    listed.items = std::vector{linked(5, 1, "Chair [Oak]"), fromBox(box(7, own, 10), 3, "Planks"),
                               fromBox(box(8, vendor, 10), 3, "Nails")};
    MovementModel twice = movement(own, vendor);
    // Together the two entries take 5 of 10, so the content would suffice. The refusal is for
    // repeating box 7, and it names the second entry, not the first.
    twice.items = std::vector{fromBox(box(7, own, 10, "B-7"), 3, "Planks"),
                              fromBox(box(7, own, 10, "B-7"), 2, "Planks again")};
    MovementModel tooMuch = movement(own, own2);
    // 10.01 is one hundredth more than the box holds. A box without quantity has nothing to give,
    // so even 1 is too much.
    tooMuch.items = std::vector{fromBox(box(7, own, 10, "B-7"), 10.01, "Planks"),
                                fromBox(box(8, own, std::nullopt, "B-8"), 1, "Empty")};
    MovementModel fine = movement(own, own2);
    // Taking exactly all 10 is allowed: the limit is reached but not passed.
    fine.items = std::vector{fromBox(box(7, own, 10), 10), fromBox(box(8, own, 10), 2)};
    struct Case {
        const char* what;
        MovementModel movement;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"no item list", none, QStringLiteral("There are no items to procure.")},
        {"an empty list", emptyList, QStringLiteral("There are no items to procure.")},
        {"no flow", noFlow,
         QStringLiteral("There are no specified Origin or Destination addresses in this entry.")},
        {"invalid flow", invalid,
         QStringLiteral(
             "Either the Origin or Destination needs to be user-owned in order to determine how to "
             "arrange stock.")},
        {"each failing item on its own line", listed,
         header + QStringLiteral(
                      "\n - Chair [Oak]: Origin cannot be owned for stock additions, this is reserved for "
                      "Transfers.\n - Nails: Linked box is not located at the Origin.")},
        {"a box listed twice", twice,
         header + QStringLiteral("\n - Planks again: Box B-7 is listed more than once.")},
        {"more than the box holds", tooMuch,
         header + QStringLiteral(
                      "\n - Planks: Not enough content in box B-7.\n - Empty: Not enough content in box "
                      "B-8.")},
        {"valid", fine, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MovementRepo::validate(c.movement).error(), c.error) << c.what;
    }
}
