/*
 * Runs the drop dialog and the module drop rules against a Store, with no widgets on screen. The
 * dialog tests show the dialog through its notifier, feed it type-erased records with drop(), and
 * read the result from the dialog's state and from what the callbacks collected. Each show returns
 * a DropHold that keeps the dialog open, so a test has to keep that hold for as long as it wants
 * its drops to count. The module tests check which dragged kind each target accepts, then follow
 * accepted drops into the list requests, where they become links.
 */
#include "model/records.h"
#include "state/drag_noti.h"
#include "state/drop_modal.h"
#include "state/modal_notifier.h"
#include "state/module_drop_handler.h"
#include "state/req_noti.h"
#include "support/test_support.h"

#include <array>
#include <gtest/gtest.h>
#include <set>
#include <stdexcept>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Only id and name are filled in, which is what the dialog's checks and messages need. The other
// fields keep their defaults, so a test that depends on a relation has to build its record itself,
// as address() does further down.
template <EntityRecord T>
AnyRecord record(qint64 id, const QString& name) {
    T out;
    out.id = id;
    out.name = name;
    return AnyRecord(std::move(out));
}

// What an item list makes of a dropped record: its kind and id.
struct Item {
    EntityKind kind;
    qint64 id;
    friend bool operator==(const Item&, const Item&) = default;
};

// A record without an id becomes id 0, so two such records of one kind would compare equal as
// items. The tests here give each dropped record an id.
Item toItem(const AnyRecord& dropped) {
    return {dropped.kind(), dropped.id().value_or(0)};
}

class DropTest : public testing::Test {
protected:
    DropModalNotifier& dialog() { return store.notifier(dropModalProv); }
    DropModalState state() { return store.read(dropModalProv); }

    // Shows the dialog for products and boxes and keeps the new hold in the fixture. Each run of
    // the hand-over callback appends one vector to handedOver, so its size tells how often the
    // dialog handed over and not how many items it gave. The default validator is empty, which
    // refuses nothing.
    void showMultiple(std::vector<DropId> rejectIds, DropModalNotifier::Validator<Item> validator = {}) {
        hold = dialog().showMultiple<Item>(
            {{EntityKind::product, toItem}, {EntityKind::box, toItem}},
            [this](const std::vector<Item>& items) { handedOver.push_back(items); }, std::move(rejectIds),
            std::move(validator));
    }
    std::vector<qint64> chipIds() {
        // The ids come out in the order of the chips, newest drop first. Each chip must have an
        // id, because the optional is dereferenced unchecked.
        std::vector<qint64> ids;
        // state() returns a copy. Binding the loop to a member of that temporary keeps the whole
        // copy alive until the loop ends; a function call returning a reference in between would
        // not do so before C++23.
        for (const AnyRecord& drop : state().drops) {
            ids.push_back(*drop.id());
        }
        return ids;
    }

    // Declared first and so destroyed last. The hold goes before it and still finds a live store
    // when it closes the dialog, and handedOver, which the callback writes to, outlives the hold
    // too.
    Store store;
    std::vector<std::vector<Item>> handedOver;
    // What showed the dialog: it stays while this lives.
    DropHold hold;
};

} // namespace

TEST_F(DropTest, SingleTakesOneRecordOfItsKindAndClosesUnlessTheValidatorRefuses) {
    std::vector<QString> set;
    // The first callback converts the accepted record. The validator then sees the converted
    // product and answers with a message to refuse it or nullopt to take it, and only a product
    // that passes reaches the setter.
    hold = dialog().showSingle<ProductModel>([](const AnyRecord& r) { return *r.get<ProductModel>(); },
                                             EntityKind::product,
                                             [&](const ProductModel& p) { set.push_back(*p.name); },
                                             [](const ProductModel& p) -> std::optional<QString> {
                                                 if (p.name == u"Chair"_s) {
                                                     return u"Chair has already been set."_s;
                                                 }
                                                 return std::nullopt;
                                             });
    // Turned off by hand, so that the last check of this test can show that closing the dialog
    // turned it on again.
    store.notifier(pointerProv).setMoving(false);
    // A snapshot: later drops do not change it, so the checks after them call state() anew.
    DropModalState shown = state();
    EXPECT_TRUE(shown.shown);
    EXPECT_EQ(shown.title, u"Drop a Product here"_s);
    EXPECT_EQ(shown.dropModalKind, DropModalKind::single);
    EXPECT_EQ(shown.animKinds, std::vector<EntityKind>{EntityKind::product});
    EXPECT_TRUE(shown.canAccept(EntityKind::product));
    EXPECT_FALSE(shown.canAccept(EntityKind::variant));

    // Neither drop may reach the setter: the variant has the wrong kind and the chair is refused
    // by the validator. The dialog stays open after both, and the message is the validator's text
    // for the chair.
    dialog().drop(record<VariantModel>(2, u"Blue"_s));
    dialog().drop(record<ProductModel>(3, u"Chair"_s));
    EXPECT_TRUE(set.empty());
    EXPECT_TRUE(state().shown);
    EXPECT_EQ(state().message, u"Chair has already been set."_s);

    // The first product that passes ends a single dialog. The old refusal message is cleared, and
    // even the product kind is no longer accepted once the dialog is closed.
    dialog().drop(record<ProductModel>(4, u"Desk"_s));
    EXPECT_EQ(set, std::vector<QString>{u"Desk"_s});
    EXPECT_FALSE(state().shown);
    EXPECT_EQ(state().message, std::nullopt);
    EXPECT_FALSE(state().canAccept(EntityKind::product));
    EXPECT_TRUE(store.read(pointerProv).moving);
}

TEST_F(DropTest, MultipleComparesBoxesWithBoxesAndCatalogueRecordsWithCatalogueRecords) {
    // The list already holds an item linked to product 5 and one taken from box 9.
    showMultiple({DropId::catalogue(5), DropId::box(9)});
    EXPECT_EQ(state().title, u"Drop a catalogue item here"_s);
    EXPECT_EQ(state().dropModalKind, DropModalKind::multiple);
    EXPECT_TRUE(state().canAccept(EntityKind::box));
    EXPECT_FALSE(state().canAccept(EntityKind::variant));

    // One drop and whether the dialog is expected to add it to the list.
    struct Case {
        AnyRecord dropped;
        bool taken;
    };
    // The rows share one dialog, so their order matters. Product 3 is taken, then refused as a
    // duplicate. Product 5 is on the reject list, but box 5 is not, because only the catalogue id
    // 5 was rejected. Box 9 is refused and product 9 taken for the same reason the other way
    // round. The last row repeats box 5, which by then is a duplicate.
    const std::vector<Case> cases = {
        {record<ProductModel>(3, u"Chair"_s), true}, {record<ProductModel>(3, u"Chair"_s), false},
        {record<ProductModel>(5, u"Desk"_s), false}, {record<BoxModel>(5, u"B-5"_s), true},
        {record<BoxModel>(9, u"B-9"_s), false},      {record<ProductModel>(9, u"Lamp"_s), true},
        {record<BoxModel>(5, u"B-5"_s), false},
    };
    for (const Case& c : cases) {
        // Read before the drop, so that each row is judged by its own change: one more entry when
        // taken, none when refused. The converted models have to grow in step with the dropped
        // records.
        const size_t before = state().drops.size();
        dialog().drop(c.dropped);
        const std::string label = c.dropped.toText().toStdString();
        EXPECT_EQ(state().drops.size(), before + (c.taken ? 1 : 0)) << label;
        EXPECT_EQ(state().models.size(), state().drops.size()) << label;
        if (!c.taken) {
            EXPECT_EQ(state().message, u"\""_s + c.dropped.name() + u"\" is already in the list"_s) << label;
        }
    }
    // Three of the seven rows were taken, in the order 3, 5, 9, and the newest stands first.
    EXPECT_EQ(chipIds(), (std::vector<qint64>{9, 5, 3}));
    // Tells the two records with id 5 apart: the one in the list is the box, not the rejected
    // product.
    EXPECT_EQ(state().drops[1].kind(), EntityKind::box);
}

TEST_F(DropTest, MultipleReportsRefusalsRemovesChipsAndHandsOverTheModelsOnClose) {
    showMultiple({}, [](const Item& item) -> std::optional<QString> {
        if (item.id == 13) {
            return u"Not this one"_s;
        }
        return std::nullopt;
    });
    // Each accepted record goes to the front. Product 1 gives {1}, 13 is refused, product 2 gives
    // {2, 1} and box 4 gives {4, 2, 1}. The later accepted drops leave the refusal message
    // standing.
    dialog().drop(record<ProductModel>(1, u"A"_s));
    dialog().drop(record<ProductModel>(13, u"B"_s));
    EXPECT_EQ(state().message, u"Not this one"_s);
    dialog().drop(record<ProductModel>(2, u"C"_s));
    dialog().drop(record<BoxModel>(4, u"D"_s));
    EXPECT_EQ(chipIds(), (std::vector<qint64>{4, 2, 1}));

    // Pressing a chip removes it; the message stays.
    dialog().removeItem(1);
    // The argument is a position and not an id: position 1 held the record with id 2, while the
    // record with id 1 stays.
    EXPECT_EQ(chipIds(), (std::vector<qint64>{4, 1}));
    EXPECT_EQ(state().message, u"Not this one"_s);
    // Only positions 0 and 1 exist by now, so 7 is ignored.
    dialog().removeItem(7);
    EXPECT_EQ(chipIds(), (std::vector<qint64>{4, 1}));

    store.notifier(pointerProv).setMoving(false);
    dialog().close();
    // ASSERT, because the next line indexes the first hand-over.
    ASSERT_EQ(handedOver.size(), 1);
    // Handed over in chip order, newest first. Item 2 is missing here as well, so removing a chip
    // has to remove its converted model along with it.
    EXPECT_EQ(handedOver[0], (std::vector<Item>{{EntityKind::box, 4}, {EntityKind::product, 1}}));
    EXPECT_FALSE(state().shown);
    EXPECT_TRUE(state().drops.empty());
    EXPECT_TRUE(store.read(pointerProv).moving);
}

TEST_F(DropTest, AFailingConversionIsReportedAndCostsNoRecordAlreadyTaken) {
    std::vector<Item> received;
    hold = dialog().showMultiple<Item>({{EntityKind::product,
                                         [](const AnyRecord& r) -> Item {
                                             // Throws for one id only, so the same dialog sees a
                                             // good conversion before the failing one.
                                             if (r.id() == 2) {
                                                 throw std::runtime_error("conversion failed");
                                             }
                                             return toItem(r);
                                         }}},
                                       [&](const std::vector<Item>& items) { received = items; }, {});
    dialog().drop(record<ProductModel>(1, u"A"_s));
    {
        // The exception's own text goes to the log, while the dialog's state gets the general
        // sentence checked below.
        test::LogCapture log;
        dialog().drop(record<ProductModel>(2, u"B"_s));
        EXPECT_TRUE(log.lines().join(u'\n').contains(u"conversion failed"_s));
    }
    EXPECT_EQ(state().error, u"Error while dropping item"_s);
    // The failing record must not leave a chip behind, or the chips and the models would no longer
    // match.
    EXPECT_EQ(chipIds(), std::vector<qint64>{1});

    // A new message replaces the error, so the two are not shown together.
    dialog().msg(u"Hello"_s);
    EXPECT_EQ(state().error, std::nullopt);
    EXPECT_EQ(state().message, u"Hello"_s);
    dialog().close();
    EXPECT_EQ(received, (std::vector<Item>{{EntityKind::product, 1}}));
}

TEST_F(DropTest, TheDialogClosesWithWhatShowedItAndHandsItNothing) {
    std::vector<QString> set;
    // Returns the hold instead of storing it, so each caller decides how long the dialog lives.
    // The converted type need not be a record: here it is the plain name.
    const auto showSingle = [&] {
        return dialog().showSingle<QString>([](const AnyRecord& r) { return r.name(); }, EntityKind::product,
                                            [&](const QString& name) { set.push_back(name); });
    };
    {
        const DropHold gone = showSingle();
        EXPECT_TRUE(state().shown);
        store.notifier(pointerProv).setMoving(false);
    }
    EXPECT_FALSE(state().shown);
    EXPECT_TRUE(store.read(pointerProv).moving);
    // The dialog is already closed, so the drop has no effect even though its kind would have
    // fitted.
    dialog().drop(record<ProductModel>(1, u"A"_s));
    EXPECT_TRUE(set.empty());

    // The items collected so far are not handed over either.
    showMultiple({});
    dialog().drop(record<ProductModel>(2, u"B"_s));
    // Ends the show without calling the hand-over callback, unlike close(), which delivers the
    // collected items.
    hold.release();
    EXPECT_FALSE(state().shown);
    EXPECT_TRUE(handedOver.empty());

    // A hold of an earlier show leaves a later one be.
    DropHold earlier = showSingle();
    hold = showSingle();
    // Assigning an empty hold ends the earlier one at a chosen moment. The dialog now belongs to
    // the second show, so it must stay open and still take a product.
    earlier = DropHold();
    EXPECT_TRUE(state().shown);
    dialog().drop(record<ProductModel>(3, u"C"_s));
    EXPECT_EQ(set, std::vector<QString>{u"C"_s});
}

namespace {

// The modules of the dashboard.
constexpr std::array<EntityKind, 10> modules = {
    EntityKind::product, EntityKind::variant, EntityKind::material, EntityKind::vendor, EntityKind::person,
    EntityKind::address, EntityKind::invoice, EntityKind::payment,  EntityKind::box,    EntityKind::movement};

// Collects the targets that would light up while a record of this kind is dragged. A set is used
// so that the order of the modules does not matter in the comparison.
std::set<EntityKind> lit(EntityKind dragged) {
    std::set<EntityKind> out;
    for (const EntityKind target : modules) {
        if (ModuleDropHandler(target, dragged).canAccept()) {
            out.insert(target);
        }
    }
    return out;
}

// The relation has to be created before its kind can be set. That kind decides whether the address
// may be linked to stock.
AnyRecord address(qint64 id, const QString& name, RelationKind owner) {
    AddressModel out;
    out.id = id;
    out.name = name;
    out.relation = RelationModel();
    out.relation->kind = owner;
    return AnyRecord(std::move(out));
}

} // namespace

TEST(ModuleDropTest, TheAcceptTable) {
    using K = EntityKind;
    // Keyed by the dragged kind, with the targets that accept it. Dragging a box, for example,
    // lights the movement module only, and an empty set means the kind can be dropped on no
    // module.
    const std::vector<std::pair<K, std::set<K>>> lights = {
        {K::product, {K::variant, K::box, K::invoice, K::movement}},
        {K::variant, {K::box, K::invoice, K::movement}},
        {K::material, {K::box, K::invoice, K::movement}},
        {K::vendor, {K::invoice, K::payment, K::movement, K::address, K::person}},
        {K::person, {}},
        {K::address, {K::box}},
        {K::invoice, {K::payment, K::movement}},
        {K::payment, {}},
        {K::box, {K::movement}},
        {K::movement, {}},
    };
    for (const auto& [dragged, targets] : lights) {
        EXPECT_EQ(lit(dragged), targets) << enumText(dragged).toStdString();
    }
    EXPECT_FALSE(ModuleDropHandler(K::box, std::nullopt).canAccept());
    EXPECT_EQ(ModuleDropHandler(K::box, std::nullopt).hint(), QString());

    // Every accepted pair can be linked by the list queries, and every other pair is refused by both.
    for (const EntityKind target : modules) {
        // Goes through all 100 pairs of the ten modules; by the table above 19 of them are
        // accepted and 81 refused. The id and the name passed to LinkReq::of are the same
        // throughout, so only the two kinds can change the answer.
        for (const EntityKind dragged : modules) {
            EXPECT_EQ(ModuleDropHandler(target, dragged).canAccept(),
                      LinkReq::of(target, dragged, 1, u"x"_s).has_value())
                << enumText(target).toStdString() << " <- " << enumText(dragged).toStdString();
        }
    }

    // Here the target comes first and the dragged kind second, the reverse of the table above.
    const std::vector<std::tuple<K, K, QString>> hints = {
        {K::variant, K::product, u"Show variants of this product"_s},
        {K::box, K::material, u"Show available stock for this item"_s},
        {K::box, K::address, u"Show stock at this address"_s},
        {K::invoice, K::variant, u"Show with linked line items"_s},
        {K::invoice, K::vendor, u"Show invoices for this vendor"_s},
        {K::payment, K::invoice, u"Show payments made towards this invoice"_s},
        {K::payment, K::vendor, u"Show payments linked to this vendor"_s},
        {K::movement, K::product, u"Show related stock history"_s},
        {K::movement, K::box, u"Show related stock history"_s},
        {K::movement, K::invoice, u"Show linked to this invoice"_s},
        {K::movement, K::vendor, u"Show linked to this vendor"_s},
        {K::address, K::vendor, u"Show vendor addresses"_s},
        {K::person, K::vendor, u"Show vendor contacts"_s},
    };
    for (const auto& [target, dragged, hint] : hints) {
        EXPECT_EQ(ModuleDropHandler(target, dragged).hint(), hint) << enumText(target).toStdString();
    }
}

TEST(ModuleDropTest, DropsLinkTheModuleAndItsDataViewButNotToThirdPartyStock) {
    Store store;
    // Both requests are watched before the first drop. A data request starts out with the module's
    // links, so one created later could show the link without onAccept having put it there.
    const auto boxes = store.watch(reqProv(EntityKind::box));
    const auto boxData = store.watch(reqDataProv(EntityKind::box));

    ModuleDropHandler(EntityKind::box, EntityKind::address)
        .onAccept(store, address(8, u"Harbour"_s, RelationKind::other));
    EXPECT_TRUE(boxes.value().links.empty());
    EXPECT_TRUE(boxData.value().links.empty());
    // The refused drop leaves both requests without links and explains itself through the shared
    // alert slot.
    const ModalState alert = store.read(modalProv(ModalKind::alert));
    EXPECT_EQ(alert.status, ModalStatus::shown);
    EXPECT_EQ(alert.title, u"Can't search for stock in third party addresses."_s);
    // The modal state holds its body by base type, so the cast checks that it is a message. The
    // ASSERT after it keeps the test from dereferencing null.
    const auto* body = dynamic_cast<const MsgBody*>(alert.body.get());
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->message, u"Address [Harbour] is not set as user-owned and cannot track stock."_s);

    ModuleDropHandler(EntityKind::box, EntityKind::address)
        .onAccept(store, address(9, u"Depot"_s, RelationKind::own));
    ModuleDropHandler(EntityKind::box, EntityKind::product)
        .onAccept(store, record<ProductModel>(3, u"Chair"_s));
    // A second catalogue record takes the place of the first.
    ModuleDropHandler(EntityKind::box, EntityKind::variant)
        .onAccept(store, record<VariantModel>(4, u"Blue"_s));
    // Traced for both requests: the address gives {address}, the product goes in front as
    // {product, address}, and the variant takes the product's place as {variant, address}. Only
    // the catalogue link carries inventory.
    for (const ReqState& req : {boxes.value(), boxData.value()}) {
        ASSERT_EQ(req.links.size(), 2u);
        EXPECT_EQ(req.links[0].kind, EntityKind::variant);
        EXPECT_EQ(req.links[0].id, 4);
        EXPECT_TRUE(req.links[0].hasInventory);
        EXPECT_EQ(req.links[1].kind, EntityKind::address);
        EXPECT_FALSE(req.links[1].hasInventory);
    }
    // A kind the module does not take changes nothing.
    ModuleDropHandler(EntityKind::box, EntityKind::vendor).onAccept(store, record<VendorModel>(5, u"V"_s));
    EXPECT_EQ(boxes.value().links.size(), 2u);
}
