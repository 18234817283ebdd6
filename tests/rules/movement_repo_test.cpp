/*
 * Saves movements of stock between addresses, procures them by id, and reads boxes, stock and
 * status back from the database to compare. Every test starts from two owned addresses, one that
 * is not owned, and a chair product with a stock of 20, so most expected figures are offsets from
 * 20. Procurement takes the movement from the database, not from the caller, so a test that wants
 * other quantities has to store them first. Refusal tests mostly compare the complete error text
 * and then check that status, boxes and stock are as they were before the call.
 */
#include "model/msg.h"
#include "rules/company_fixture.h"
#include "rules/movement_repo.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace test;

namespace {

// Procurement opens its list of refused items with this text, whatever the reasons are, and adds
// one "\n - name: reason" line per item. Tests append only those lines.
const QString listedHeader = QStringLiteral(
    "Unable to procure items, the source address of the following items are not located at the Origin:");

class MovementRepoTest : public CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        m_own = address(QStringLiteral("Warehouse"), RelationKind::own);
        m_own2 = address(QStringLiteral("Shop"), RelationKind::own);
        m_vendor = address(QStringLiteral("Supplier"), RelationKind::other);
        // The 20 is the opening stock behind the figures below: an incoming 5 makes 25, an
        // incoming 2 makes 22. Boxes made later with box() do not add to it.
        m_chair = product(QStringLiteral("Chair"), 20);
    }

    // Adds the movement and answers its id.
    qint64 add(const std::optional<AddressModel>& from, const std::optional<AddressModel>& to,
               std::vector<MovementItemModel> items) {
        MovementModel movement;
        movement.name = QStringLiteral("Move");
        movement.addrFrom = from;
        movement.addrTo = to;
        movement.items = std::move(items);
        const Res<MovementModel> added = MovementRepo::add(db(), movement);
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and can't be
        // used in a function that answers one. After a failed save the test therefore runs on with
        // id 0.
        EXPECT_TRUE(added.isOk()) << added.errorText().toStdString();
        return added.value() ? added.value()->id.value_or(0) : 0;
    }

    // Reads the movement afresh, so assertions see what was stored and not what a save handed
    // back. A failed read is recorded as a test failure and answers an empty movement.
    MovementModel load(qint64 id) {
        const Res<MovementModel> read = MovementRepo::info(db(), id);
        EXPECT_TRUE(read.hasValue()) << read.errorText().toStdString();
        return read.value().value_or(MovementModel());
    }

    // Procurement needs the file store besides the database, because deleting a box also removes
    // the copies of the files attached to it.
    ResV procure(qint64 id) { return MovementRepo::procure(db(), files(), id); }

    std::optional<MovementStatus> statusOf(qint64 id) { return load(id).status; }

    // The boxes at an address, as (id, qty).
    std::vector<std::pair<qint64, double>> boxesAt(qint64 addrId) {
        // Ordered by id so that a box made later comes after the earlier ones; the limit test
        // takes the last entry as the box it has just received.
        const auto rows =
            db().query(QStringLiteral("SELECT id, qty FROM boxes WHERE addr_id = ? ORDER BY id;"), {addrId});
        std::vector<std::pair<qint64, double>> out;
        for (const Row& row : *rows.value()) {
            out.emplace_back(*SqlMapExt::intDb(row, QStringLiteral("id")),
                             SqlMapExt::dblDb(row, QStringLiteral("qty")).value_or(0));
        }
        return out;
    }

    // Ownership of the two ends decides the flow: both of these together make a transfer, while
    // either one paired with m_vendor makes an incoming or outgoing movement.
    AddressModel m_own;
    AddressModel m_own2;
    AddressModel m_vendor;
    qint64 m_chair = 0;
};

// An address with text but no id and no relation. It counts as not owned, so an owned Origin with
// a typed Destination is outgoing, and two typed ends are invalid.
AddressModel typedAddress(const char* text) {
    AddressModel out;
    out.info = QString::fromUtf8(text);
    return out;
}

} // namespace

TEST_F(MovementRepoTest, FlowIsTheSameInTheFormAndReloaded) {
    struct Case {
        const char* what;
        std::optional<AddressModel> from;
        std::optional<AddressModel> to;
        FlowKind flow;
    };
    const Case cases[] = {
        {"owned Origin, vendor Destination", m_own, m_vendor, FlowKind::outgoing},
        {"both owned", m_own, m_own2, FlowKind::transfer},
        {"only the Destination owned", m_vendor, m_own, FlowKind::incoming},
        {"neither owned", m_vendor, m_vendor, FlowKind::invalid},
        {"owned Origin, typed Destination", m_own, typedAddress("Pier 4"), FlowKind::outgoing},
        {"two typed ends", typedAddress("Pier 4"), typedAddress("Dock 9"), FlowKind::invalid},
        {"both empty", AddressModel(), AddressModel(), FlowKind::invalid},
    };
    for (const Case& c : cases) {
        MovementModel form;
        form.addrFrom = c.from;
        form.addrTo = c.to;
        // The form never sets a flow, so the expected value can only come from the two addresses.
        form.items = std::vector{productItem(m_chair, 1, QStringLiteral("Chair"))};
        const Res<MovementModel> added = MovementRepo::add(db(), form);
        ASSERT_TRUE(added.isOk()) << c.what;
        // The flow is checked on the answer of add() and again after a fresh read, because both
        // paths have to derive the same value from the same addresses.
        EXPECT_EQ(added.value()->flow, c.flow) << c.what;
        EXPECT_EQ(added.value()->status, MovementStatus::pending) << c.what;
        EXPECT_EQ(load(*added.value()->id).flow, c.flow) << c.what << " (reloaded)";
    }
}

TEST_F(MovementRepoTest, InvalidFlowIsRefusedAndWritesNothing) {
    // Saving accepts a movement without an owned end; the refusal comes only from procurement.
    // That is why add() succeeds here with an invalid flow.
    const qint64 id = add(m_vendor, m_vendor, {productItem(m_chair, 5, QStringLiteral("Chair"))});
    EXPECT_EQ(procure(id).error(),
              QStringLiteral("Either the Origin or Destination needs to be user-owned in order "
                             "to determine how to arrange stock."));
    EXPECT_EQ(statusOf(id), MovementStatus::pending);
    EXPECT_EQ(stock(m_chair), 20);
}

TEST_F(MovementRepoTest, IncomingProductItemCreatesABoxAndAddsStock) {
    const qint64 id = add(m_vendor, m_own, {productItem(m_chair, 5, QStringLiteral("Chair"))});
    ASSERT_TRUE(procure(id).isOk()) << procure(id).errorText().toStdString();
    const auto boxes = boxesAt(*m_own.id);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.front().second, 5);
    EXPECT_EQ(boxCol(boxes.front().first, QStringLiteral("inventory_id")), m_chair);
    // This box was filled from outside and comes from no other box, so it has no batch. A box
    // split off another carries the id of its source here.
    EXPECT_EQ(boxCol(boxes.front().first, QStringLiteral("batch_id")), std::nullopt);
    EXPECT_EQ(text(QStringLiteral("SELECT name FROM entities WHERE id = ?;"), boxes.front().first),
              QStringLiteral("Chair"));
    // 20 in stock plus the 5 received.
    EXPECT_EQ(stock(m_chair), 25);
    const MovementModel procured = load(id);
    EXPECT_EQ(procured.status, MovementStatus::procured);
    EXPECT_TRUE(procured.procured);
}

TEST_F(MovementRepoTest, BoxItemsMoveSplitAndDeduct) {
    struct Case {
        const char* what;
        bool outgoing;
        std::optional<double> take;
        // Expected afterwards: the source box's quantity (nothing: deleted), where it lies, the new boxes at
        // the Destination, and the change of stock.
        std::optional<double> sourceLeft;
        bool sourceAtDestination;
        std::vector<double> newBoxes;
        double stockChange;
    };
    // A transfer leaves the stock alone because the goods stay owned: 3 of 10 gives 7 at the
    // Origin and a new box of 3. Taking all 10 moves the box row itself and makes no new one.
    // Outgoing goods leave the stock: 4 of 10 leaves 6 in the box, and taking all 10 deletes the
    // box.
    const Case cases[] = {
        {"whole-box transfer", false, 10, 10, true, {}, 0},
        {"split 3 of 10", false, 3, 7, false, {3}, 0},
        {"outgoing deduct 4 of 10", true, 4, 6, false, {}, -4},
        {"outgoing whole-box removal", true, 10, std::nullopt, false, {}, -10},
    };
    for (const Case& c : cases) {
        const AddressModel dest = c.outgoing ? m_vendor : m_own2;
        // The cases share one database, so stock and box counts are compared with their values at
        // the start of the case. The stock runs 20, 20, 16, 6 over the four cases; only
        // procurement changes it, not the crate created below.
        const double before = *stock(m_chair);
        const size_t destBoxes = boxesAt(*dest.id).size();
        const qint64 source = box(QStringLiteral("Crate"), m_own, m_chair, 10);
        const qint64 id = add(m_own, dest, {boxItem(source, m_chair, c.take, QStringLiteral("Crate"))});
        const ResV done = procure(id);
        ASSERT_TRUE(done.isOk()) << c.what << ": " << done.errorText().toStdString();
        EXPECT_EQ(boxQty(source), c.sourceLeft) << c.what;
        EXPECT_EQ(exists(source), c.sourceLeft.has_value()) << c.what;
        if (c.sourceLeft) {
            EXPECT_EQ(boxCol(source, QStringLiteral("addr_id")), c.sourceAtDestination ? dest.id : m_own.id)
                << c.what;
        }
        std::vector<double> made;
        for (const auto& [boxId, qty] : boxesAt(*dest.id)) {
            // Boxes left by earlier cases have lower ids than this case's crate, so a higher id
            // marks a box made by this procurement. In the split case the shop holds the crate
            // moved by the first case and the new box of 3, and only the latter is collected.
            if (boxId != source && boxId > source) {
                made.push_back(qty);
                EXPECT_EQ(boxCol(boxId, QStringLiteral("batch_id")), source)
                    << c.what << ": batch of the split";
            }
        }
        EXPECT_EQ(made, c.newBoxes) << c.what;
        // In the first case the shop goes from 0 to 1 because the crate itself arrives; in the
        // split case from 1 to 2 because of the new box. Outgoing cases add nothing at the vendor.
        EXPECT_EQ(boxesAt(*dest.id).size(), destBoxes + c.newBoxes.size() + (c.sourceAtDestination ? 1 : 0))
            << c.what;
        EXPECT_DOUBLE_EQ(*stock(m_chair) - before, c.stockChange) << c.what;
    }
}

TEST_F(MovementRepoTest, RefusedItemsAreListedAndNothingIsWritten) {
    // Both boxes are made once and used by several cases, which works because a refused
    // procurement must leave them at 10.
    const qint64 atShop = box(QStringLiteral("Elsewhere"), m_own2, m_chair, 10);
    const qint64 crate = box(QStringLiteral("Crate"), m_own, m_chair, 10);
    struct Case {
        const char* what;
        AddressModel from;
        AddressModel to;
        std::vector<MovementItemModel> items;
        QString listed;
    };
    // Each case breaks one rule and keeps the others. The box at the shop holds enough for the 2
    // asked, so only its place is wrong; 2 and 3 from the crate make 5 of 10, so only the
    // repetition is wrong; 10.5 exceeds the 10 in the box. Items are listed as Chair, the product,
    // and the box is named inside the reason.
    const Case cases[] = {
        {"product item in a transfer",
         m_own,
         m_own2,
         {productItem(m_chair, 2, QStringLiteral("Chair"))},
         QStringLiteral(
             "\n - Chair: Origin cannot be owned for stock additions, this is reserved for Transfers.")},
        {"box at another address than the Origin",
         m_own,
         m_vendor,
         {boxItem(atShop, m_chair, 2, QStringLiteral("Elsewhere"))},
         QStringLiteral("\n - Chair: Linked box is not located at the Origin.")},
        {"the same box twice",
         m_own,
         m_vendor,
         {boxItem(crate, m_chair, 2, QStringLiteral("Crate")),
          boxItem(crate, m_chair, 3, QStringLiteral("Crate"))},
         QStringLiteral("\n - Chair: Box Crate is listed more than once.")},
        {"more than the box holds",
         m_own,
         m_own2,
         {boxItem(crate, m_chair, 10.5, QStringLiteral("Crate"))},
         QStringLiteral("\n - Chair: Not enough content in box Crate.")},
    };
    for (const Case& c : cases) {
        // Counted for every case, since a product item or a split that slipped through would show
        // up as an additional box.
        const qint64 boxesBefore = count(QStringLiteral("boxes"));
        const qint64 id = add(c.from, c.to, c.items);
        EXPECT_EQ(procure(id).error(), listedHeader + c.listed) << c.what;
        EXPECT_EQ(statusOf(id), MovementStatus::pending) << c.what;
        EXPECT_EQ(count(QStringLiteral("boxes")), boxesBefore) << c.what;
        EXPECT_EQ(boxQty(crate), 10) << c.what;
        EXPECT_EQ(boxQty(atShop), 10) << c.what;
        EXPECT_EQ(stock(m_chair), 20) << c.what;
    }
}

TEST_F(MovementRepoTest, AFailingThirdItemRollsBackTheFirstTwoAndTheStatus) {
    // Taken in order, A would drop to 6, B would be deleted and the stock would fall to 6 (20 - 4
    // - 10) before C fails. All of that has to be undone together.
    const qint64 a = box(QStringLiteral("A"), m_own, m_chair, 10);
    const qint64 b = box(QStringLiteral("B"), m_own, m_chair, 10);
    const qint64 c = box(QStringLiteral("C"), m_own, m_chair, 10);
    // Taking a whole box whose item has no quantity fails at its stock update.
    const qint64 id =
        add(m_own, m_vendor,
            {boxItem(a, m_chair, 4, QStringLiteral("A")), boxItem(b, m_chair, 10, QStringLiteral("B")),
             boxItem(c, m_chair, std::nullopt, QStringLiteral("C"))});
    // Starting from shipping shows that the old status is restored: a rollback that merely reset
    // the movement to pending would fail the check below.
    ASSERT_TRUE(MovementRepo::status(db(), id, MovementStatus::shipping).isOk());
    // A null content means that the item still takes its name from the catalogue. Procurement
    // writes the name into the row, so the number of such rows would shrink if that step survived.
    // The condition is passed along with the table name.
    const qint64 itemsBefore = count(QStringLiteral("movement_items WHERE content IS NULL"));

    // This failure arises while the items are being applied, so its text stands alone, without the
    // heading and list that the checks on items produce.
    EXPECT_EQ(procure(id).error(), QStringLiteral("Box content quantity is missing."));
    EXPECT_EQ(boxQty(a), 10);
    EXPECT_TRUE(exists(b));
    EXPECT_TRUE(exists(c));
    EXPECT_EQ(stock(m_chair), 20);
    const MovementModel after = load(id);
    EXPECT_EQ(after.status, MovementStatus::shipping);
    EXPECT_FALSE(after.procured);
    // The consolidation of the item names went too.
    EXPECT_EQ(count(QStringLiteral("movement_items WHERE content IS NULL")), itemsBefore);
}

TEST_F(MovementRepoTest, StatusStampsAndFailures) {
    // A copy of a procured movement starts over: pending, neither shipped nor procured.
    MovementModel copy;
    copy.addrFrom = m_vendor;
    copy.addrTo = m_own;
    copy.status = MovementStatus::procured;
    copy.shipped = QDateTime::currentDateTime();
    copy.procured = QDateTime::currentDateTime();
    copy.items = std::vector{productItem(m_chair, 1, QStringLiteral("Chair"))};
    // The fields set above are read back from the database, which shows that add() dropped them
    // and did not just hide them in its answer.
    const MovementModel fresh = load(*MovementRepo::add(db(), copy).value()->id);
    EXPECT_EQ(fresh.status, MovementStatus::pending);
    EXPECT_FALSE(fresh.shipped);
    EXPECT_FALSE(fresh.procured);

    const qint64 id = add(m_vendor, m_own, {productItem(m_chair, 1, QStringLiteral("Chair"))});
    ASSERT_EQ(MovementRepo::status(db(), id, MovementStatus::shipping).value(), 1);
    MovementModel shipped = load(id);
    EXPECT_EQ(shipped.status, MovementStatus::shipping);
    EXPECT_TRUE(shipped.shipped);

    // Going back to pending has to clear the stamp set by shipping, otherwise status and stamps
    // would contradict each other.
    ASSERT_EQ(MovementRepo::status(db(), id, MovementStatus::pending).value(), 1);
    const MovementModel pending = load(id);
    EXPECT_EQ(pending.status, MovementStatus::pending);
    EXPECT_FALSE(pending.shipped);
    EXPECT_FALSE(pending.procured);

    // A movement that is gone is an error, not a silent success.
    EXPECT_EQ(MovementRepo::status(db(), 99999, MovementStatus::shipping).error(),
              Msg::dbUpdateModErr(EntityKind::movement));

    // A procured movement stays procured: setting it back to pending would let it be procured twice.
    ASSERT_TRUE(procure(id).isOk());
    EXPECT_EQ(MovementRepo::status(db(), id, MovementStatus::pending).error(),
              QStringLiteral("Procured movements can't be edited."));
    EXPECT_EQ(statusOf(id), MovementStatus::procured);
}

TEST_F(MovementRepoTest, ProcuredMovementsAreFinal) {
    const qint64 id = add(m_vendor, m_own, {productItem(m_chair, 5, QStringLiteral("Chair"))});
    // Loaded before procurement, so this copy still says pending. The update further down must
    // therefore be refused because of the stored status, not because of the status the caller
    // passes in.
    const MovementModel loaded = load(id);
    ASSERT_TRUE(procure(id).isOk());
    const qint64 boxes = count(QStringLiteral("boxes"));

    // A second run would add another box and raise the stock from 25 to 30.
    EXPECT_EQ(procure(id).error(), QStringLiteral("This movement has already been procured."));
    EXPECT_EQ(count(QStringLiteral("boxes")), boxes);
    EXPECT_EQ(stock(m_chair), 25);

    MovementModel edit = loaded;
    edit.name = QStringLiteral("Renamed");
    edit.items = std::vector{productItem(m_chair, 50, QStringLiteral("Chair"))};
    EXPECT_EQ(MovementRepo::update(db(), edit).error(),
              QStringLiteral("Procured movements can't be edited."));
    const MovementModel after = load(id);
    // The edit changed both the name and the items, and both are checked, since a refusal must not
    // let half of it through.
    EXPECT_EQ(after.name, QStringLiteral("Move"));
    EXPECT_EQ(after.items->front().qty, 5);
}

TEST_F(MovementRepoTest, ProcurementUsesTheItemsAsStoredNotAStaleCopy) {
    const qint64 id = add(m_vendor, m_own, {productItem(m_chair, 5, QStringLiteral("Chair"))});
    MovementModel edit = load(id);
    // The stored quantity becomes 2 after the movement was first saved with 5. Procurement has to
    // give 20 + 2 = 22; a result of 25 would mean that it used the old items.
    edit.items->front().qty = 2;
    ASSERT_TRUE(MovementRepo::update(db(), edit).isOk());
    ASSERT_TRUE(procure(id).isOk());
    EXPECT_EQ(stock(m_chair), 22);
}

TEST_F(MovementRepoTest, VariantItemIsNamedOnceAfterProcurement) {
    const qint64 oak = variant(m_chair, QStringLiteral("Oak"));
    MovementItemModel item = productItem(oak, 2, QStringLiteral("Chair [Oak]"));
    // The kind is set by hand because the helper is written for products, while the id passed to
    // it is that of a variant.
    item.kind = EntityKind::variant;
    const qint64 id = add(m_vendor, m_own, {item});
    EXPECT_EQ(load(id).items->front().content, QStringLiteral("Chair [Oak]"));
    ASSERT_TRUE(procure(id).isOk());
    // The column is read directly as well as through load(). Procurement stores the full name, so
    // adding the variant again on either path would give "Chair [Oak] [Oak]".
    EXPECT_EQ(text(QStringLiteral("SELECT content FROM movement_items WHERE movement_id = ?;"), id),
              QStringLiteral("Chair [Oak]"));
    EXPECT_EQ(load(id).items->front().content, QStringLiteral("Chair [Oak]"));
    // Consolidated: renaming the catalogue no longer reaches the procured movement.
    ASSERT_TRUE(
        db().execute(QStringLiteral("UPDATE entities SET name = 'Walnut' WHERE id = ?;"), {oak}).isOk());
    EXPECT_EQ(load(id).items->front().content, QStringLiteral("Chair [Oak]"));
}

TEST_F(MovementRepoTest, CopiesOfRemovedBoxesGoOnlyWhenProcurementCommits) {
    const qint64 gone = box(QStringLiteral("Gone"), m_own, m_chair, 10);
    const qint64 kept = box(QStringLiteral("Kept"), m_own, m_chair, 10);
    FileModel attachment;
    attachment.path = QStringLiteral("label.txt");
    attachment.entity = EntityModel(EntityKind::box);
    attachment.entity->id = gone;
    // The row links the file to the box, and the file on disk is created separately below;
    // procurement has to deal with both.
    ASSERT_TRUE(db().insert(QStringLiteral("INSERT INTO files (entity_id, src) VALUES (?, ?);"),
                            {gone, *attachment.path})
                    .isOk());
    const Res<QString> copy = files().resolveFile(attachment);
    ASSERT_TRUE(copy.isOk()) << copy.errorText().toStdString();
    // Opening a QFile for writing creates the file but not missing folders, so the folder comes
    // first. The file can stay empty because only its existence is checked.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(*copy.value()).absolutePath()));
    QFile file(*copy.value());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    // The first item empties its box and would delete it, then the second fails for want of a
    // quantity. The database can bring the box row back, but a deleted file is lost, so the copy
    // may go only after the commit.
    const qint64 failing = add(m_own, m_vendor,
                               {boxItem(gone, m_chair, 10, QStringLiteral("Gone")),
                                boxItem(kept, m_chair, std::nullopt, QStringLiteral("Kept"))});
    EXPECT_TRUE(procure(failing).isErr());
    EXPECT_TRUE(exists(gone));
    EXPECT_TRUE(QFileInfo::exists(*copy.value()));

    // The same box can be listed by a second movement because the failed one left it whole at the
    // Origin.
    const qint64 fine = add(m_own, m_vendor, {boxItem(gone, m_chair, 10, QStringLiteral("Gone"))});
    ASSERT_TRUE(procure(fine).isOk());
    EXPECT_FALSE(exists(gone));
    EXPECT_FALSE(QFileInfo::exists(*copy.value()));
}

TEST_F(MovementRepoTest,
       QuantitiesNotAboveZeroOrBeyondTheLimitAndNegativeCountsAreRefusedBySavesAndProcurement) {
    const qint64 crate = box(QStringLiteral("Crate"), m_own, m_chair, 10);
    const QString notAboveZero = QStringLiteral("Qty: Must be greater than zero.");
    MovementItemModel negativeCount = productItem(m_chair, 2, QStringLiteral("Chair"));
    // The quantity of 2 is valid, so only the count can be the cause of the refusal.
    negativeCount.count = -2;
    struct Case {
        const char* what;
        AddressModel from;
        AddressModel to;
        MovementItemModel item;
        QString err;
    };
    // A negative quantity would turn the arithmetic round: taking -3 from the crate would leave 10
    // - (-3) = 13. Quantities are kept at two decimals, so 0.004 becomes 0.00 and counts as zero.
    // 1e15 lies above the largest quantity allowed.
    const Case cases[] = {
        {"transfer of -3 from a box", m_own, m_own2, boxItem(crate, m_chair, -3, QStringLiteral("Crate")),
         notAboveZero},
        {"outgoing -4 from a box", m_own, m_vendor, boxItem(crate, m_chair, -4, QStringLiteral("Crate")),
         notAboveZero},
        {"incoming -5", m_vendor, m_own, productItem(m_chair, -5, QStringLiteral("Chair")), notAboveZero},
        {"incoming 0", m_vendor, m_own, productItem(m_chair, 0, QStringLiteral("Chair")), notAboveZero},
        {"incoming 0.004, stored as 0.00", m_vendor, m_own,
         productItem(m_chair, 0.004, QStringLiteral("Chair")), notAboveZero},
        {"negative box count", m_vendor, m_own, negativeCount,
         QStringLiteral("Box Count: Can't be negative.")},
        {"incoming 1e15", m_vendor, m_own, productItem(m_chair, 1e15, QStringLiteral("Chair")),
         QStringLiteral("Qty: Must be 999,999,999,999.99 or less.")},
    };
    // One good movement serves as the target of all refused updates. It is never procured, so the
    // stock stays at 20 through the whole loop.
    const qint64 valid = add(m_vendor, m_own, {productItem(m_chair, 1, QStringLiteral("Chair"))});
    for (const Case& c : cases) {
        // A save names its own failure, not procurement's.
        const QString listed =
            QStringLiteral("The movement can't be saved because of the following items:\n - ") +
            *c.item.content + QStringLiteral(": ") + c.err;
        const qint64 movements = count(QStringLiteral("movements"));
        MovementModel movement;
        movement.name = QStringLiteral("Move");
        movement.addrFrom = c.from;
        movement.addrTo = c.to;
        movement.items = std::vector{c.item};
        EXPECT_EQ(MovementRepo::add(db(), movement).error(), listed) << c.what;
        EXPECT_EQ(count(QStringLiteral("movements")), movements) << c.what;

        // With an id the same model becomes an update of the good movement, which must be refused
        // with the same text as the add and keep its quantity of 1.
        movement.id = valid;
        EXPECT_EQ(MovementRepo::update(db(), movement).error(), listed) << c.what;
        EXPECT_EQ(load(valid).items->front().qty, 1) << c.what;

        // Rows written before saves checked them are refused when procured, and nothing changes.
        const qint64 id = add(c.from, c.to,
                              {c.from.id == m_own.id ? boxItem(crate, m_chair, 1, QStringLiteral("Crate"))
                                                     : productItem(m_chair, 1, QStringLiteral("Chair"))});
        // The bad values are written by SQL because add() would refuse them; the row is first
        // saved with a valid quantity of 1. A case without a count writes null, not 0.
        ASSERT_TRUE(
            db().execute(
                    QStringLiteral("UPDATE movement_items SET qty = ?, count = ? WHERE movement_id = ?;"),
                    {c.item.qty.value_or(0), c.item.count ? DbValue(*c.item.count) : DbValue(), id})
                .isOk());
        const qint64 boxes = count(QStringLiteral("boxes"));
        // The reason matches the one given by saves, but the heading is procurement's and a box
        // item is listed under its product's name.
        EXPECT_EQ(procure(id).error(), listedHeader + QStringLiteral("\n - Chair: ") + c.err) << c.what;
        EXPECT_EQ(statusOf(id), MovementStatus::pending) << c.what;
        EXPECT_EQ(boxQty(crate), 10) << c.what;
        EXPECT_EQ(count(QStringLiteral("boxes")), boxes) << c.what;
        EXPECT_EQ(stock(m_chair), 20) << c.what;
    }
}

TEST_F(MovementRepoTest, OnlyProcurementMarksAMovementProcured) {
    const QString onlyProcurement = QStringLiteral("Only procurement can mark a movement procured.");
    const qint64 id = add(m_vendor, m_own, {productItem(m_chair, 5, QStringLiteral("Chair"))});
    // Setting the status and saving an edited movement are two ways to the same field, and both
    // must be closed. A movement marked procured without its stock applied would stay at 20, and
    // being final, it could not be procured afterwards.
    EXPECT_EQ(MovementRepo::status(db(), id, MovementStatus::procured).error(), onlyProcurement);
    MovementModel edit = load(id);
    edit.status = MovementStatus::procured;
    EXPECT_EQ(MovementRepo::update(db(), edit).error(), onlyProcurement);
    const MovementModel stored = load(id);
    EXPECT_EQ(stored.status, MovementStatus::pending);
    EXPECT_FALSE(stored.procured);

    // Still procurable, and procurement applies the stock.
    ASSERT_TRUE(procure(id).isOk());
    EXPECT_EQ(statusOf(id), MovementStatus::procured);
    EXPECT_EQ(stock(m_chair), 25);
}

// Quantities stay exact at two decimals up to the largest one, and a stock that would pass it is refused
// with nothing changed: a hundredth taken from the largest box is a hundredth less, and one more hundredth
// on the largest stock is too much.
TEST_F(MovementRepoTest, StockArithmeticIsExactUpToTheLimitAndRefusedBeyondIt) {
    // Fourteen digits still fit a double, whose neighbouring values are about 0.0001 apart at this
    // size, so hundredths can be told apart and compared exactly.
    const double most = 999999999999.99;
    // Starts at 0 so that a single receipt brings the stock exactly to the limit.
    const qint64 full = product(QStringLiteral("Grain"), 0);
    ASSERT_TRUE(procure(add(m_vendor, m_own, {productItem(full, most, QStringLiteral("Grain"))})).isOk());
    EXPECT_EQ(stock(full), most);
    const qint64 crate = boxesAt(*m_own.id).back().first;
    EXPECT_EQ(boxQty(crate), most);

    // A quantity of 0.01 is valid in itself. What is refused is the sum with the stock, so the
    // message is about stock and names no item.
    const qint64 more = add(m_vendor, m_own, {productItem(full, 0.01, QStringLiteral("Grain"))});
    const qint64 boxes = count(QStringLiteral("boxes"));
    EXPECT_EQ(procure(more).error(),
              QStringLiteral("Stock would go beyond 999,999,999,999.99, the largest quantity."));
    EXPECT_EQ(statusOf(more), MovementStatus::pending);
    EXPECT_EQ(stock(full), most);
    EXPECT_EQ(count(QStringLiteral("boxes")), boxes);

    ASSERT_TRUE(procure(add(m_own, m_vendor, {boxItem(crate, full, 0.01, QStringLiteral("Grain"))})).isOk());
    EXPECT_EQ(boxQty(crate), 999999999999.98);
    EXPECT_EQ(stock(full), 999999999999.98);
    // Many small changes leave no rounding behind.
    for (int i = 0; i < 30; ++i) {
        ASSERT_TRUE(
            procure(add(m_own, m_vendor, {boxItem(crate, full, 0.07, QStringLiteral("Grain"))})).isOk());
    }
    // 30 times 0.07 is 2.10, and 999,999,999,999.98 less 2.10 is 999,999,999,997.88. Since 0.07
    // has no exact binary form, plain repeated subtraction could drift; EXPECT_EQ allows no
    // tolerance, so each step has to land on two decimals.
    EXPECT_EQ(boxQty(crate), 999999999997.88);
    EXPECT_EQ(stock(full), 999999999997.88);
}
