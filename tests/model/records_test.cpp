/*
 * Tests the record types that sit between database rows and the forms: reading a joined row into
 * nested records, writing a record as a column map, merging an edit into a stored record, and
 * stripping a record down. Rows are flat, and column prefixes decide which nested record a value
 * belongs to. On the way back three states matter: an unset field gives no column, a clearing mark
 * such as id 0, empty text or an empty date gives NULL, and other values are written. Merging
 * follows the same idea, but several types drop or prefer fields in their own way, which the merge
 * tests spell out. The last tests cover identity, deep copies and small helpers for icons, flow
 * and box kind.
 */
#include "model/records.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Widening to qint64 keeps unsigned colour literals such as 0xFFA67DE8 positive.
DbValue i(qint64 v) {
    return DbValue(v);
}

// The text must end in a zero, as u"..." literals do, because no length is passed.
DbValue s(const char16_t* v) {
    return DbValue(QString::fromUtf16(v));
}

// A default-built value stands for SQL NULL in the rows and expected maps below.
const DbValue null;

QDateTime at(qint64 ms) {
    return QDateTime::fromMSecsSinceEpoch(ms);
}

// Failures are reported at this line and not at the caller's, so the table loops set SCOPED_TRACE
// with the case name first. Both maps are printed whole to make a differing column easy to spot.
void expectMap(const ColMap& actual, const ColMap& expected) {
    EXPECT_TRUE(actual == expected) << "actual:   " << actual.toText().toStdString()
                                    << "\nexpected: " << expected.toText().toStdString();
}

// ---- Readers ----

TEST(RecordReaders, VariantRowCarriesItsProductAndStock) {
    // One flat row holds three records, told apart by prefix: vari_ for the variant, prod_ for its
    // product and inve_ for its inventory. The variant's id is the exception and comes from plain
    // id.
    const Row row{{u"id"_s, i(12)},
                  {u"vari_created"_s, i(5000)},
                  {u"vari_name"_s, s(u"Red")},
                  {u"vari_note"_s, s(u" ")},
                  {u"has_files"_s, i(1)},
                  {u"prod_id"_s, i(4)},
                  {u"prod_name"_s, s(u"Shirt")},
                  {u"inve_id"_s, i(12)},
                  {u"inve_price"_s, i(1999)},
                  {u"inve_mu"_s, s(u"pcs")},
                  {u"inve_qty"_s, 2.5},
                  // The main row's unprefixed name must not leak into the variant.
                  {u"name"_s, s(u"wrong")}};
    const VariantModel v = VariantModel::fromMap(row);
    EXPECT_EQ(v.kind(), EntityKind::variant);
    EXPECT_EQ(v.id, 12);
    EXPECT_EQ(v.name, u"Red"_s);
    EXPECT_EQ(v.created, at(5000));
    // A note of a single space is enough to count; strip() leaves just such a mark in place of the
    // real text.
    EXPECT_TRUE(EntityModelExt::hasNote(v));
    // has_files 1 becomes a list that is present but empty: files exist, though the row does not
    // carry them. Without that column, as in the next test, the list is absent.
    ASSERT_TRUE(v.files);
    EXPECT_TRUE(v.files->empty());
    ASSERT_TRUE(v.product);
    EXPECT_EQ(v.product->kind(), EntityKind::product);
    EXPECT_EQ(v.product->id, 4);
    EXPECT_EQ(v.product->name, u"Shirt"_s);
    ASSERT_TRUE(v.inventory);
    EXPECT_EQ(v.inventory->id, 12);
    EXPECT_EQ(v.inventory->price, 1999);
    EXPECT_EQ(v.inventory->mu, u"pcs"_s);
    EXPECT_EQ(v.inventory->qty, 2.5);
    // A column missing from the row stays unset and does not turn into 0.
    EXPECT_FALSE(v.inventory->warnQty);
}

TEST(RecordReaders, SharedColumnsComeFromTheKindsPrefixEvenForTheMainRow) {
    const Row row{{u"id"_s, i(3)}, {u"name"_s, s(u"plain")}, {u"prod_name"_s, s(u"Chair")}};
    const ProductModel p = ProductModel::fromMap(row);
    // The id does come from the plain column, so the two rules work side by side in one row.
    EXPECT_EQ(p.id, 3);
    EXPECT_EQ(p.name, u"Chair"_s);
    EXPECT_FALSE(p.files);
    EXPECT_FALSE(p.note);
}

TEST(RecordReaders, InvoiceSubRecordsUseFixedPrefixesAlsoUnderAPrefix) {
    const Row row{{u"invo_id"_s, i(8)},
                  {u"invo_name"_s, s(u"INV-8")},
                  {u"invo_no"_s, s(u"0008")},
                  {u"invo_flow"_s, i(1)},
                  {u"invo_total"_s, i(-250)},
                  {u"vend_id"_s, null},
                  {u"vend_name"_s, s(u"Typed Vendor")},
                  {u"addrB_id"_s, i(21)},
                  {u"addrB_info"_s, s(u"1 Main St")},
                  {u"addrB_name"_s, s(u"HQ")},
                  {u"addrB_rela_kind"_s, i(1)},
                  {u"contS_info"_s, s(u"call ahead")}};
    // The prefix is passed without its underscore and applies to the invoice's own columns. The
    // vendor, addresses and contacts keep their fixed prefixes, so they are found whichever prefix
    // the invoice is read under.
    const InvoiceModel inv = InvoiceModel::fromMap(row, u"invo"_s);
    EXPECT_EQ(inv.id, 8);
    EXPECT_EQ(inv.name, u"INV-8"_s);
    EXPECT_EQ(inv.no, u"0008"_s);
    EXPECT_EQ(inv.flow, FlowKind::outgoing);
    EXPECT_EQ(inv.total, -250);
    EXPECT_FALSE(inv.items);
    EXPECT_FALSE(inv.charges);
    ASSERT_TRUE(inv.vendor);
    // A NULL id next to a name is a vendor typed by hand and not linked to a stored one.
    EXPECT_FALSE(inv.vendor->id);
    EXPECT_EQ(inv.vendor->name, u"Typed Vendor"_s);
    ASSERT_TRUE(inv.addrBill && inv.addrBill->relation);
    EXPECT_EQ(inv.addrBill->id, 21);
    EXPECT_EQ(inv.addrBill->name, u"HQ"_s);
    EXPECT_EQ(inv.addrBill->info, u"1 Main St"_s);
    // The relation sits one level deeper, under addrB_rela_, where kind 1 means other.
    EXPECT_EQ(inv.addrBill->relation->kind, RelationKind::other);
    ASSERT_TRUE(inv.contactShip);
    EXPECT_EQ(inv.contactShip->kind(), EntityKind::person);
    // Free text without a link: the info is kept and the id stays unset.
    EXPECT_FALSE(inv.contactShip->id);
    EXPECT_EQ(inv.contactShip->info, u"call ahead"_s);
    // The row has no columns for these two, yet the records exist with their fields unset, so a
    // reader may reach into them without testing first.
    ASSERT_TRUE(inv.addrShip && inv.contactBill);
    EXPECT_FALSE(inv.addrShip->info);
}

TEST(RecordReaders, MovementRowAlwaysYieldsInvoiceOriginAndDestination) {
    // A row with nothing but an id must still yield all three nested records.
    const MovementModel bare = MovementModel::fromMap(Row{{u"id"_s, i(2)}});
    ASSERT_TRUE(bare.invoice && bare.addrFrom && bare.addrTo);
    EXPECT_FALSE(bare.invoice->id);
    EXPECT_TRUE(AddressNullExt::isEmpty(bare.addrFrom));
    // A missing status stays unset instead of falling back to the first enum value.
    EXPECT_FALSE(bare.status);

    const Row row{{u"id"_s, i(2)},
                  {u"move_name"_s, s(u"Restock")},
                  {u"status"_s, i(2)},
                  {u"flow"_s, i(2)},
                  {u"shipped"_s, i(1000)},
                  {u"invo_id"_s, i(8)},
                  {u"addrF_id"_s, i(5)},
                  {u"addrF_rela_kind"_s, null},
                  {u"addrT_info"_s, s(u"Dock 4")},
                  {u"addrT_rela_kind"_s, i(1)}};
    // Status and flow are stored as numbers: 2 reads as procured for one and as transfer for the
    // other.
    const MovementModel m = MovementModel::fromMap(row);
    EXPECT_EQ(m.name, u"Restock"_s);
    EXPECT_EQ(m.status, MovementStatus::procured);
    EXPECT_EQ(m.flow, FlowKind::transfer);
    EXPECT_EQ(m.shipped, at(1000));
    EXPECT_EQ(m.invoice->id, 8);
    EXPECT_EQ(m.addrFrom->id, 5);
    // A missing relation kind reads as own.
    EXPECT_TRUE(AddressNullExt::isOwned(m.addrFrom));
    // Kind 1 is other, so the destination is not one of the company's own addresses.
    EXPECT_FALSE(AddressNullExt::isOwned(m.addrTo));
    EXPECT_EQ(m.addrTo->info, u"Dock 4"_s);
}

TEST(RecordReaders, SettingsAndCompany) {
    const SettingsModel light = SettingsModel::fromMap(Row{{u"id"_s, i(1)}, {u"color"_s, i(0xFFA67DE8)}});
    EXPECT_EQ(light.id, 1);
    // A row without theme_kind falls back to light.
    EXPECT_EQ(light.themeKind, ThemeKind::light);
    // The colour's top bit is set, so it does not fit a signed 32-bit integer. All 32 bits must
    // come through the read unchanged.
    EXPECT_EQ(light.color, 0xFFA67DE8u);
    EXPECT_EQ(SettingsModel::fromMap(Row{{u"theme_kind"_s, i(1)}}).themeKind, ThemeKind::dark);

    const CompanyModel c = CompanyModel::fromMap(
        Row{{u"id"_s, i(1)}, {u"comp_name"_s, s(u"Acme")}, {u"curr_mu"_s, i(0)}, {u"curr_sym"_s, s(u"¥")}});
    EXPECT_EQ(c.name, u"Acme"_s);
    // A stored 0 is a real setting here and must not be confused with a missing value.
    EXPECT_EQ(c.currMu, 0);
    EXPECT_EQ(c.currSym, u"¥"_s);
    EXPECT_FALSE(c.legalName);
}

TEST(RecordReaders, ItemsLinkOnlyWhenTheRowNamesAnInventory) {
    // A NULL inventory_id marks a line typed by hand: it has a name, no link and the general
    // entity kind.
    const LineItemModel typed = LineItemModel::fromMap(
        Row{{u"idx"_s, i(0)}, {u"inventory_id"_s, null}, {u"name"_s, s(u"Labour")}, {u"qty"_s, 1.0}});
    EXPECT_EQ(typed.idx, 0);
    EXPECT_FALSE(typed.link);
    EXPECT_EQ(typed.kind, EntityKind::entity);
    EXPECT_EQ(typed.name, u"Labour"_s);

    // An inventory_id makes the link. The entity inside it is read from the enti_ columns, and
    // entities_kind 3 sets the line's own kind to variant.
    const LineItemModel linked = LineItemModel::fromMap(Row{{u"idx"_s, i(1)},
                                                            {u"inventory_id"_s, i(9)},
                                                            {u"enti_id"_s, i(9)},
                                                            {u"entities_kind"_s, i(3)},
                                                            {u"invoice_id"_s, i(8)},
                                                            {u"price"_s, i(500)}});
    ASSERT_TRUE(linked.link && linked.link->entity);
    EXPECT_EQ(linked.link->id, 9);
    EXPECT_EQ(linked.link->entity->id, 9);
    EXPECT_EQ(linked.kind, EntityKind::variant);
    EXPECT_EQ(linked.invoiceId, 8);
    EXPECT_EQ(linked.price, 500);
}

TEST(RecordReaders, BoxBatchAndMovementItemSourceBox) {
    // A box split off from batch 29 and stored at address 5; the box id 30 and the batch id differ
    // so that a mix-up shows.
    const Row boxRow{{u"id"_s, i(30)},
                     {u"boxe_name"_s, s(u"Box A")},
                     {u"batch_id"_s, i(29)},
                     {u"addr_id"_s, i(5)},
                     {u"addr_name"_s, s(u"Store")},
                     {u"inventory_id"_s, i(9)},
                     {u"enti_name"_s, s(u"Shirt")},
                     {u"count"_s, i(3)}};
    const BoxModel box = BoxModel::fromMap(boxRow);
    EXPECT_EQ(box.id, 30);
    EXPECT_EQ(box.name, u"Box A"_s);
    EXPECT_EQ(box.count, 3);
    ASSERT_TRUE(box.addr && box.inventory && box.inventory->entity && box.batch);
    EXPECT_EQ(box.addr->id, 5);
    EXPECT_EQ(box.addr->name, u"Store"_s);
    EXPECT_EQ(box.inventory->id, 9);
    // The linked inventory gets its id from the box's inventory_id and the name of its entity from
    // enti_name.
    EXPECT_EQ(box.inventory->entity->name, u"Shirt"_s);
    // A list row joins no batch box: the batch is the one its own batch_id names, not the box itself.
    EXPECT_EQ(box.batch->id, 29);
    EXPECT_FALSE(box.batch->name);
    // Nesting stops after one level: a batch is read without a batch of its own. A box holds a
    // box, so reading needs such an end.
    EXPECT_FALSE(box.batch->batch);
    EXPECT_EQ(BoxExt::toBoxKind(box), BoxKind::lot);
    // The same row with batch_id set to NULL is no longer a lot but a batch itself.
    Row unsplit = boxRow;
    unsplit.insert(u"batch_id"_s, DbValue());
    EXPECT_EQ(BoxExt::toBoxKind(BoxModel::fromMap(unsplit)), BoxKind::batch);
    // Passing false leaves the batch out altogether, instead of giving an empty one.
    EXPECT_FALSE(BoxModel::fromMap(boxRow, std::nullopt, false).batch);

    // The item's source box is read from the boxe_ columns and that box's address from addr_. Kind
    // 10 is box.
    const MovementItemModel item = MovementItemModel::fromMap(Row{{u"idx"_s, i(0)},
                                                                  {u"movement_id"_s, i(2)},
                                                                  {u"inventory_id"_s, i(9)},
                                                                  {u"entities_kind"_s, i(10)},
                                                                  {u"content"_s, s(u"Box A")},
                                                                  {u"boxe_id"_s, i(30)},
                                                                  {u"boxe_qty"_s, 7.0},
                                                                  {u"addr_id"_s, i(5)}});
    EXPECT_EQ(item.kind, EntityKind::box);
    EXPECT_EQ(item.content, u"Box A"_s);
    ASSERT_TRUE(item.boxFrom && item.boxFrom->batch);
    EXPECT_EQ(item.boxFrom->id, 30);
    EXPECT_EQ(item.boxFrom->qty, 7.0);
    EXPECT_EQ(item.boxFrom->addr->id, 5);
    // As loaded, the source box's batch is a copy of the source box itself.
    EXPECT_EQ(item.boxFrom->batch->id, 30);
}

// ---- Writers ----

struct MapCase {
    const char* name;
    // Filled while the table is built, so the writers have all run before the first comparison.
    ColMap actual;
    ColMap expected;
};

// writeRef adds to a map it is handed, so each call starts with an empty one. With withText false
// the link column alone may be written, the form used for relations, which have no text column for
// a vendor.
ColMap vendorRef(std::optional<VendorModel> vendor, bool withText = true) {
    ColMap map;
    VendorModel::writeRef(map, vendor, withText);
    return map;
}

// An absent id means the link was not touched, which differs from id 0, the request to remove it.
VendorModel vendor(std::optional<qint64> id, std::optional<QString> name = std::nullopt) {
    VendorModel v;
    v.id = id;
    v.name = std::move(name);
    return v;
}

TEST(RecordWriters, ReferencesAndFreeText) {
    AddressModel typed;
    // The outer spaces must be trimmed before writing.
    typed.info = u"  12 High St  "_s;
    InvoiceModel inv;
    inv.addrBill = typed;
    PersonModel contact;
    // Id 0 asks for removal: both contact_ship_id and contact_ship must be written as NULL.
    contact.id = 0;
    inv.contactShip = contact;

    // The id decides first. Unset, it leaves vendor_id out; 0 writes NULL; a real id such as 7 is
    // written and the typed text set to NULL, so a link and a typed name do not stand side by
    // side. The text is trimmed, and a blank one becomes NULL. A key missing from the map leaves
    // the stored column as it is, so an extra NULL here would erase data.
    const std::vector<MapCase> cases = {
        {"vendor id 0 removes link and text",
         vendorRef(vendor(0)),
         {{u"vendor_id"_s, null}, {u"vendor"_s, null}}},
        {"vendor unlinked, then a name typed",
         vendorRef(vendor(0, u" Walk-in "_s)),
         {{u"vendor_id"_s, null}, {u"vendor"_s, s(u"Walk-in")}}},
        {"vendor typed by name", vendorRef(vendor(std::nullopt, u" Bob "_s)), {{u"vendor"_s, s(u"Bob")}}},
        {"vendor typed and cleared", vendorRef(vendor(std::nullopt, u" "_s)), {{u"vendor"_s, null}}},
        {"linked vendor clears text",
         vendorRef(vendor(7, u"Bob"_s)),
         {{u"vendor_id"_s, i(7)}, {u"vendor"_s, null}}},
        // An untouched empty stand-in or an absent vendor must leave a stored typed name alone.
        {"empty stand-in vendor", vendorRef(VendorModel()), {}},
        {"absent vendor", vendorRef(std::nullopt), {}},
        {"vendor of a relation has no text", vendorRef(vendor(std::nullopt, u"Bob"_s), false), {}},
        {"relation vendor id", vendorRef(vendor(7), false), {{u"vendor_id"_s, i(7)}}},
        {"invoice with a typed address",
         inv.toMap(),
         {{u"addr_bill"_s, s(u"12 High St")}, {u"contact_ship_id"_s, null}, {u"contact_ship"_s, null}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMap(c.actual, c.expected);
    }
}

TEST(RecordWriters, ColumnMapsInColumnOrder) {
    // This entity holds several marks at once: id 0 and the empty note must come out as NULL, and
    // the name must lose its outer spaces.
    EntityModel ent(EntityKind::material);
    ent.id = 0;
    ent.created = at(1234);
    ent.name = u"  Wood "_s;
    ent.note = u""_s;

    CompanyModel company;
    company.id = 1;
    // Written as 0, because a currency without minor digits is a valid setting; a price of 0
    // further down becomes NULL.
    company.currMu = 0;
    company.legalName = u""_s;

    InventoryModel inventory;
    inventory.entity = EntityModel(EntityKind::product);
    // The inventory itself gets no id. The id column is taken from its entity, and here a 0 is
    // written as 0, unlike the entity's own row.
    inventory.entity->id = 0;
    inventory.price = 0;
    // Real numbers are written as text with two decimals, so 12.5 becomes "12.50", while 0.0
    // becomes NULL.
    inventory.qty = 12.5;
    inventory.warnQty = 0.0;

    ChargeItemModel charge;
    charge.idx = 0;
    charge.rate = 0.0;
    charge.amt = 0;
    // Nothing is set, yet rate and amt must still appear as NULL, so saving a charge overwrites
    // both columns each time.
    ChargeItemModel chargeBare;

    LineItemModel line;
    line.idx = 0;
    line.name = u"Labour"_s;
    line.price = 0;
    LineItemModel linkedLine;
    // Linking a line to inventory also clears its typed name, which comes out as NULL even though
    // none was set.
    linkedLine.link = InventoryModel();
    linkedLine.link->id = 9;
    linkedLine.qty = 2.0;

    InvoiceModel invoice;
    invoice.id = 8;
    invoice.vendor = vendor(7);
    invoice.no = u"A1"_s;
    invoice.flow = FlowKind::outgoing;
    // The empty date is the mark for clearing: it writes NULL, while the unset dates of this
    // invoice give no key.
    invoice.arch = DateTimeSqlExt::empty();
    invoice.date = at(86400000);
    invoice.subtotal = 1000;
    invoice.total = 0;

    PaymentModel payment;
    payment.invoice = InvoiceModel();
    payment.invoice->id = 0;
    // Enums are written by number, and cash is 0. That 0 has to stay a number and not turn into
    // NULL as a zero price does.
    payment.method = PaymentMethod::cash;
    payment.amt = -1500;

    BoxModel box;
    box.id = 30;
    box.addr = AddressModel();
    box.addr->id = 5;
    // A box points to its address by id; the address text belongs to the address's own row.
    box.addr->info = u"not written from a box"_s;
    box.inventory = InventoryModel();
    box.inventory->id = 9;
    box.batch = BoxModel();
    // Id 0 takes the box out of its batch by writing NULL to batch_id.
    box.batch->id = 0;
    box.count = 0;
    box.expiryDate = at(5000);

    MovementModel movement;
    movement.id = 2;
    movement.status = MovementStatus::pending;
    movement.flow = FlowKind::incoming;
    movement.addrFrom = AddressModel();
    // An origin with text and no id writes addr_from alone and leaves addr_from_id out. The
    // destination has an id, so its text column is set to NULL.
    movement.addrFrom->info = u"Port"_s;
    movement.addrTo = AddressModel();
    movement.addrTo->id = 5;

    // Content, number and expiry date are left unset on purpose: a movement item must still write
    // them as NULL, along with inventory_id. An item saved over an old one therefore keeps nothing
    // from it in these columns.
    MovementItemModel movementItem;
    movementItem.idx = 2;
    movementItem.movementId = 2;
    movementItem.qty = 3.0;
    movementItem.count = 0;
    MovementItemModel fromBox;
    // The box holds inventory 9, yet the item writes inventory_id as NULL and names its source
    // through box_from_id alone.
    fromBox.boxFrom = box;

    RelationModel relation;
    // A relation shares the id of the entity it belongs to, so the id column comes from here.
    relation.entity = EntityModel(EntityKind::address);
    relation.entity->id = 5;
    relation.vendor = vendor(7);
    relation.kind = RelationKind::other;

    FileModel file;
    // Set so that the test can show it is left out of the map.
    file.id = 40;
    file.path = u"a.pdf"_s;
    file.entity = EntityModel();
    file.entity->id = 5;

    SettingsModel settings;
    settings.id = 1;
    // Written as a positive 64-bit number, the form the reader expects.
    settings.color = 0xFF00BFB9;
    settings.themeKind = ThemeKind::dark;

    AddressModel address;
    address.id = 5;
    address.info = u"Line 1\nLine 2"_s;
    // The relation is a record of its own and must add no column to the address row.
    address.relation = RelationModel();

    VariantModel variant;
    variant.product = ProductModel();
    variant.product->id = 4;

    // A key with NULL and a missing key mean different things, so the maps must match exactly. The
    // insert form of the entity row carries the kind, 4 for material; the update form omits it.
    const std::vector<MapCase> cases = {
        {"entity row on insert",
         ent.toEntityMap(true),
         {{u"id"_s, null},
          {u"created"_s, i(1234)},
          {u"kind"_s, i(4)},
          {u"name"_s, s(u"Wood")},
          {u"note"_s, null}}},
        {"entity row on update leaves the kind out",
         ent.toEntityMap(false),
         {{u"id"_s, null}, {u"created"_s, i(1234)}, {u"name"_s, s(u"Wood")}, {u"note"_s, null}}},
        {"absent fields give no keys", ProductModel().toEntityMap(false), {}},
        {"company writes currMu 0",
         company.toMap(),
         {{u"id"_s, i(1)}, {u"curr_mu"_s, i(0)}, {u"legal_name"_s, null}}},
        {"inventory: id 0 kept, price 0 and zero reals NULL",
         inventory.toMap(),
         {{u"id"_s, i(0)}, {u"price"_s, null}, {u"qty"_s, s(u"12.50")}, {u"warn_qty"_s, null}}},
        {"charge with rate 0 and amount 0",
         charge.toMap(),
         {{u"idx"_s, i(0)}, {u"rate"_s, null}, {u"amt"_s, null}}},
        {"charge always writes rate and amount", chargeBare.toMap(), {{u"rate"_s, null}, {u"amt"_s, null}}},
        {"line item without link",
         line.toMap(),
         {{u"idx"_s, i(0)}, {u"inventory_id"_s, null}, {u"name"_s, s(u"Labour")}, {u"price"_s, null}}},
        {"line item with link",
         linkedLine.toMap(),
         {{u"inventory_id"_s, i(9)}, {u"name"_s, null}, {u"qty"_s, s(u"2.00")}}},
        {"invoice",
         invoice.toMap(),
         {{u"id"_s, i(8)},
          {u"vendor_id"_s, i(7)},
          {u"vendor"_s, null},
          {u"no"_s, s(u"A1")},
          {u"flow"_s, i(1)},
          {u"arch"_s, null},
          {u"date"_s, i(86400000)},
          {u"subtotal"_s, i(1000)},
          {u"total"_s, null}}},
        {"payment", payment.toMap(), {{u"invoice_id"_s, null}, {u"method"_s, i(0)}, {u"amt"_s, i(-1500)}}},
        {"box",
         box.toMap(),
         {{u"id"_s, i(30)},
          {u"addr_id"_s, i(5)},
          {u"inventory_id"_s, i(9)},
          {u"batch_id"_s, null},
          {u"count"_s, null},
          {u"expiry_date"_s, i(5000)}}},
        {"movement",
         movement.toMap(),
         {{u"id"_s, i(2)},
          {u"flow"_s, i(0)},
          {u"status"_s, i(0)},
          {u"addr_from"_s, s(u"Port")},
          {u"addr_to_id"_s, i(5)},
          {u"addr_to"_s, null}}},
        {"movement item always writes its values",
         movementItem.toMap(),
         {{u"idx"_s, i(2)},
          {u"inventory_id"_s, null},
          {u"movement_id"_s, i(2)},
          {u"content"_s, null},
          {u"no"_s, null},
          {u"qty"_s, s(u"3.00")},
          {u"count"_s, null},
          {u"expiry_date"_s, null}}},
        {"movement item from a box",
         fromBox.toMap(),
         {{u"inventory_id"_s, null},
          {u"box_from_id"_s, i(30)},
          {u"content"_s, null},
          {u"no"_s, null},
          {u"qty"_s, null},
          {u"count"_s, null},
          {u"expiry_date"_s, null}}},
        {"relation", relation.toMap(), {{u"id"_s, i(5)}, {u"vendor_id"_s, i(7)}, {u"kind"_s, i(1)}}},
        {"file never writes its id", file.toMap(), {{u"src"_s, s(u"a.pdf")}, {u"entity_id"_s, i(5)}}},
        {"settings never write the id",
         settings.toMap(),
         {{u"color"_s, i(0xFF00BFB9)}, {u"theme_kind"_s, i(1)}}},
        {"address", address.toMap(), {{u"id"_s, i(5)}, {u"info"_s, s(u"Line 1\nLine 2")}}},
        {"variant", variant.toMap(), {{u"product_id"_s, i(4)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectMap(c.actual, c.expected);
    }
}

// ---- Merge ----

TEST(RecordMerge, SharedFieldsFollowTheThreeEditStates) {
    // The stored record is the one merged into, and the edit is the argument. A field the edit
    // leaves unset keeps the stored value.
    ProductModel stored;
    stored.id = 3;
    stored.created = at(1000);
    stored.name = u"Chair"_s;
    stored.note = u"old"_s;

    ProductModel keep;
    // A differing id on the edit must not win: the stored 3 stays.
    keep.id = 99;
    keep.name = u"Stool"_s;
    const ProductModel kept = stored.merge(keep);
    EXPECT_EQ(kept.id, 3);
    EXPECT_EQ(kept.created, at(1000));
    EXPECT_EQ(kept.name, u"Stool"_s);
    EXPECT_EQ(kept.note, u"old"_s);
    EXPECT_EQ(kept.kind(), EntityKind::product);
    // Sub-records always present, merged from empty stand-ins.
    ASSERT_TRUE(kept.inventory);
    // The nested inventory exists, but merging made up no id for it.
    EXPECT_FALSE(kept.inventory->id);

    ProductModel clear;
    clear.created = DateTimeSqlExt::empty();
    clear.note = u""_s;
    const ProductModel cleared = stored.merge(clear);
    // A cleared date comes out unset, while a cleared note stays as empty text, the form the
    // writers turn into NULL.
    EXPECT_FALSE(cleared.created);
    EXPECT_EQ(cleared.note, u""_s);

    // A record without id takes the edit's.
    EXPECT_EQ(ProductModel().merge(keep).id, 99);
}

TEST(RecordMerge, SubRecordsAndDates) {
    InvoiceModel stored;
    stored.id = 8;
    stored.vendor = vendor(7, u"Bob"_s);
    stored.date = at(1000);
    stored.due = at(2000);
    stored.subtotal = 500;
    // Two stored items, so that replacing the list can be told from keeping it.
    stored.items = std::vector<LineItemModel>(2);
    AddressModel bill;
    bill.id = 21;
    bill.info = u"1 Main St"_s;
    stored.addrBill = bill;

    InvoiceModel edit;
    edit.vendor = vendor(std::nullopt, u"Robert"_s);
    edit.due = DateTimeSqlExt::empty();
    // A list that is present but empty is an edit in itself and replaces the stored two; an unset
    // list would express no change.
    edit.items = std::vector<LineItemModel>();
    AddressModel billEdit;
    billEdit.info = u"2 Side St"_s;
    edit.addrBill = billEdit;

    const InvoiceModel m = stored.merge(edit);
    // Nested records are merged field by field: the vendor keeps id 7 and takes the new name. The
    // billing address below does the same with its info.
    EXPECT_EQ(m.vendor->id, 7);
    EXPECT_EQ(m.vendor->name, u"Robert"_s);
    EXPECT_EQ(m.vendor->kind(), EntityKind::vendor);
    EXPECT_EQ(m.addrBill->id, 21);
    EXPECT_EQ(m.addrBill->info, u"2 Side St"_s);
    // Neither side had these three, so they come from empty records and can be used without a test
    // for presence.
    ASSERT_TRUE(m.addrShip && m.contactBill && m.contactShip);
    EXPECT_EQ(m.contactBill->kind(), EntityKind::person);
    EXPECT_EQ(m.date, at(1000));
    EXPECT_FALSE(m.due);
    EXPECT_EQ(m.subtotal, 500);
    ASSERT_TRUE(m.items);
    EXPECT_TRUE(m.items->empty());

    MovementModel mv;
    mv.shipped = at(10);
    mv.status = MovementStatus::shipping;
    MovementModel mvEdit;
    mvEdit.procured = at(20);
    mvEdit.status = MovementStatus::procured;
    const MovementModel mm = mv.merge(mvEdit);
    // Each date is merged on its own, so recording the new one keeps the earlier one.
    EXPECT_EQ(mm.shipped, at(10));
    EXPECT_EQ(mm.procured, at(20));
    EXPECT_EQ(mm.status, MovementStatus::procured);
    ASSERT_TRUE(mm.invoice && mm.addrFrom && mm.addrTo);

    PaymentModel pay;
    pay.amt = 100;
    pay.method = PaymentMethod::card;
    PaymentModel payEdit;
    // Zero is a value like any other for merging and must replace the stored 100.
    payEdit.amt = 0;
    const PaymentModel pm = pay.merge(payEdit);
    EXPECT_EQ(pm.amt, 0);
    EXPECT_EQ(pm.method, PaymentMethod::card);
    ASSERT_TRUE(pm.invoice);
}

TEST(RecordMerge, BoxBatch) {
    BoxModel stored;
    stored.batch = BoxModel();
    stored.batch->id = 29;
    // A batch inside the batch is set up just to show that merging drops it.
    stored.batch->batch = BoxModel();
    stored.expiryDate = at(5);

    const BoxModel kept = stored.merge(BoxModel());
    ASSERT_TRUE(kept.batch && kept.addr && kept.inventory);
    EXPECT_EQ(kept.batch->id, 29);
    // The batch is merged without its own batch.
    EXPECT_FALSE(kept.batch->batch);
    EXPECT_EQ(kept.expiryDate, at(5));

    // Neither side has a batch: the merged box still holds an empty one.
    const BoxModel fresh = BoxModel().merge(BoxModel());
    ASSERT_TRUE(fresh.batch);
    EXPECT_FALSE(fresh.batch->id);

    // With false the merged box has no batch, even though the stored one did.
    EXPECT_FALSE(stored.merge(BoxModel(), false).batch);

    BoxModel clear;
    clear.expiryDate = DateTimeSqlExt::empty();
    EXPECT_FALSE(stored.merge(clear).expiryDate);
}

TEST(RecordMerge, Items) {
    // Sets fields that are kept and fields that are dropped, because items do not follow the
    // shared rule throughout.
    MovementItemModel stored;
    stored.idx = 3;
    stored.kind = EntityKind::box;
    stored.movementId = 2;
    stored.content = u"Box A"_s;
    stored.qty = 5.0;
    stored.expiryDate = at(7);
    MovementItemModel edit;
    edit.qty = 2.0;
    const MovementItemModel m = stored.merge(edit);
    // Content follows the edit: unset there, the stored "Box A" is gone. The movement id and
    // expiry date fall back to the stored values.
    EXPECT_FALSE(m.content);
    EXPECT_EQ(m.qty, 2.0);
    EXPECT_EQ(m.movementId, 2);
    EXPECT_EQ(m.expiryDate, at(7));
    // Position and kind are not carried over from the stored item, so code that needs them after a
    // merge has to set them again.
    EXPECT_FALSE(m.idx);
    EXPECT_FALSE(m.kind);
    ASSERT_TRUE(m.link && m.boxFrom);

    LineItemModel line;
    line.name = u"Old"_s;
    line.price = 100;
    line.idx = 1;
    LineItemModel lineEdit;
    lineEdit.qty = 4.0;
    const LineItemModel lm = line.merge(lineEdit);
    // A line's name is dropped in the same way, while its price is kept.
    EXPECT_FALSE(lm.name);
    EXPECT_EQ(lm.price, 100);
    EXPECT_EQ(lm.qty, 4.0);
    EXPECT_FALSE(lm.idx);
    ASSERT_TRUE(lm.link);

    ChargeItemModel charge;
    charge.idx = 1;
    charge.name = u"VAT"_s;
    charge.rate = 20.0;
    charge.amt = 300;
    ChargeItemModel chargeEdit;
    chargeEdit.amt = 50;
    const ChargeItemModel cm = charge.merge(chargeEdit);
    // Charges differ from the other items in keeping both position and name.
    EXPECT_EQ(cm.idx, 1);
    EXPECT_EQ(cm.name, u"VAT"_s);
    // An edit with just an amount drops the stored rate, so a rate of 20 does not stay beside an
    // amount of 50 it did not produce.
    EXPECT_FALSE(cm.rate);
    EXPECT_EQ(cm.amt, 50);
}

TEST(RecordMerge, CompanionRecords) {
    InventoryModel inv;
    inv.id = 4;
    inv.price = 100;
    inv.entity = EntityModel(EntityKind::product);
    inv.entity->name = u"Chair"_s;
    InventoryModel invEdit;
    invEdit.id = 5;
    invEdit.qty = 1.0;
    invEdit.entity = EntityModel(EntityKind::variant);
    invEdit.entity->id = 6;
    const InventoryModel im = inv.merge(invEdit);
    // Inventory takes the edit's id over its own, the reverse of what products do.
    EXPECT_EQ(im.id, 5);
    EXPECT_EQ(im.price, 100);
    EXPECT_EQ(im.qty, 1.0);
    ASSERT_TRUE(im.entity);
    // The entity is merged too: kind and id come from the edit and the name from the stored
    // record.
    EXPECT_EQ(im.entity->kind(), EntityKind::variant);
    EXPECT_EQ(im.entity->id, 6);
    EXPECT_EQ(im.entity->name, u"Chair"_s);
    // With no entity in the edit, the stored one survives.
    EXPECT_EQ(inv.merge(InventoryModel()).entity->name, u"Chair"_s);

    RelationModel rel;
    rel.id = 5;
    rel.kind = RelationKind::other;
    RelationModel relEdit;
    relEdit.vendor = vendor(7);
    const RelationModel rm = rel.merge(relEdit);
    // The stored id 5 is not carried over. The relation writer gets its id from the entity, so a
    // merged relation needs one before it is saved.
    EXPECT_FALSE(rm.id);
    EXPECT_EQ(rm.kind, RelationKind::other);
    EXPECT_EQ(rm.vendor->id, 7);
    // Neither side had an entity, and here no empty one is made up.
    EXPECT_FALSE(rm.entity);

    FileModel file;
    file.id = 40;
    file.path = u"a.png"_s;
    FileModel fileEdit;
    fileEdit.kind = FileKind::code;
    const FileModel fm = file.merge(fileEdit);
    // The file's id is dropped as well, matching a writer that leaves it out.
    EXPECT_FALSE(fm.id);
    EXPECT_EQ(fm.path, u"a.png"_s);
    EXPECT_EQ(fm.kind, FileKind::code);

    const TemplateModel stored{DocKind::invoice, u"stored"_s};
    const TemplateModel edited{DocKind::none, u"edited"_s};
    // Templates merge the other way round: stored values win, and the edit fills in what the
    // stored template lacks, as the default-built one below shows.
    EXPECT_EQ(stored.merge(edited).kind, DocKind::invoice);
    EXPECT_EQ(stored.merge(edited).content, u"stored"_s);
    EXPECT_EQ(TemplateModel{}.merge(edited).content, u"edited"_s);
    EXPECT_EQ(stored.id(), 1);
}

// ---- Strip, equality, text ----

TEST(RecordStrip, NoteMarkerFilesAndInvoiceTotals) {
    ProductModel p;
    p.note = u"x"_s;
    p.files = std::vector<FileModel>(2);
    // Stripping replaces contents with marks: the note "x" becomes one space and the two files an
    // empty list, so it still shows that both exist.
    const ProductModel ps = p.strip();
    EXPECT_EQ(ps.note, u" "_s);
    EXPECT_TRUE(EntityModelExt::hasNote(ps));
    ASSERT_TRUE(ps.files);
    EXPECT_TRUE(ps.files->empty());
    // An absent note must stay absent, or every stripped record would seem to have one.
    EXPECT_FALSE(ProductModel().strip().note);
    EXPECT_FALSE(EntityModelExt::hasNote(ProductModel()));

    InvoiceModel inv;
    inv.note = u"long note"_s;
    inv.subtotal = 900;
    inv.total = 1000;
    inv.items = std::vector<LineItemModel>(1);
    inv.charges = std::vector<ChargeItemModel>(1);
    inv.addrBill = AddressModel();
    inv.addrBill->note = u"gate code"_s;
    inv.vendor = vendor(7);
    const InvoiceModel is = inv.strip();
    // The total survives, while the subtotal, items and charges are removed.
    EXPECT_EQ(is.total, 1000);
    EXPECT_FALSE(is.subtotal);
    EXPECT_FALSE(is.items);
    EXPECT_FALSE(is.charges);
    EXPECT_EQ(is.note, u" "_s);
    // Nested records are stripped as well, so a note cannot slip through inside an address. Ids
    // such as the vendor's are kept.
    EXPECT_EQ(is.addrBill->note, u" "_s);
    EXPECT_EQ(is.vendor->id, 7);

    VariantModel v;
    v.product = ProductModel();
    v.product->note = u"y"_s;
    EXPECT_EQ(v.strip().product->note, u" "_s);
}

TEST(RecordIdentity, EqualityHashAndText) {
    // Equality looks at the id and ignores the type, so two records without an id are equal too.
    EXPECT_TRUE(ProductModel() == VendorModel());
    ProductModel p;
    p.id = 3;
    p.name = u"Chair"_s;
    VendorModel v;
    v.id = 3;
    // The name plays no part: one record has it and the other does not.
    EXPECT_TRUE(p == v);
    EXPECT_FALSE(p == ProductModel());
    // A record without an id hashes as -1. Equal records must hash alike, across types as well, or
    // a QSet would hold duplicates.
    EXPECT_EQ(qHash(ProductModel()), qHash(qint64(-1)));
    EXPECT_EQ(qHash(p), qHash(v));
    QSet<ProductModel> set{p, p, ProductModel()};
    // The repeated p collapses into one entry, and the record without an id is the second.
    EXPECT_EQ(set.size(), 2);

    // Unset fields such as the created date are left out of the text; the id is the exception and
    // prints as null.
    EXPECT_EQ(p.toText(), u"id: 3, name: Chair, kind: EntityKind.product"_s);
    EXPECT_EQ(SettingsModel().toText(), u"id: null"_s);
    EXPECT_EQ(p.toEnt().kind(), EntityKind::product);

    // The link's id comes first and the box's is used when there is no link, so the ids are 9 and
    // 30 although both hold box 30.
    MovementItemLink byLink{InventoryModel(), BoxModel()};
    byLink.link->id = 9;
    byLink.box->id = 30;
    MovementItemLink byBox{std::nullopt, BoxModel()};
    byBox.box->id = 30;
    EXPECT_EQ(byLink.id(), 9);
    EXPECT_EQ(byBox.id(), 30);
    EXPECT_FALSE(byLink == byBox);
}

TEST(RecordValueBox, CopiesAreDeepAndSelfAssignmentIsSafe) {
    // Boxes are nested three deep because a box contains a box, which is possible only through a
    // holder that owns its value elsewhere. Copies must then duplicate the whole chain.
    BoxModel a;
    a.batch = BoxModel();
    a.batch->id = 1;
    a.batch->batch = BoxModel();
    a.batch->batch->id = 2;
    BoxModel b = a;
    b.batch->id = 10;
    EXPECT_EQ(a.batch->id, 1);
    // Assigning a value held inside the holder's own value.
    a.batch = a.batch->batch;
    // The inner box is owned by the outer one being replaced, so it must be copied or moved out
    // before the old value is released. Otherwise the assignment would read freed memory.
    EXPECT_EQ(a.batch->id, 2);
    EXPECT_FALSE(a.batch->batch);
    a.batch = std::nullopt;
    EXPECT_FALSE(a.batch);
}

// ---- Record helpers ----

TEST(RecordHelpers, BoxKind) {
    AddressModel located;
    located.id = 5;
    BoxModel batch;
    batch.id = 29;
    struct Case {
        const char* name;
        std::optional<AddressModel> addr;
        std::optional<BoxModel> batch;
        BoxKind expected;
    };
    // The address is looked at first: without an address id the answer is none, even with a batch.
    // After that a batch with an id makes a lot, and a batch without one counts as no batch.
    const std::vector<Case> cases = {
        {"no address", std::nullopt, batch, BoxKind::none},
        {"address without id, with a batch", AddressModel(), batch, BoxKind::none},
        {"located, no batch", located, std::nullopt, BoxKind::batch},
        {"located, batch without id", located, BoxModel(), BoxKind::batch},
        {"located with a batch", located, batch, BoxKind::lot},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxModel box;
        box.addr = c.addr;
        box.batch = c.batch;
        EXPECT_EQ(BoxExt::toBoxKind(box), c.expected);
    }
}

TEST(RecordHelpers, PaymentAndAddressIconsAndFlow) {
    PaymentModel pay;
    // A payment with no method set must still get an icon.
    EXPECT_EQ(PaymentExt::toIcon(pay), QChar(0xF0D6));
    pay.method = PaymentMethod::cheque;
    EXPECT_EQ(PaymentExt::toIcon(pay), QChar(0xF53C));
    pay.method = PaymentMethod::cash;
    EXPECT_EQ(PaymentExt::toIcon(pay), QChar(0xE1F3));

    // With no amount set, the payment counts as outgoing, as an amount of 0 does; just an amount
    // above 0 is incoming.
    EXPECT_EQ(PaymentExt::toFlow(pay), FlowKind::outgoing);
    for (const auto& [amt, flow] : std::vector<std::pair<qint64, FlowKind>>{
             {-1500, FlowKind::outgoing}, {0, FlowKind::outgoing}, {1, FlowKind::incoming}}) {
        pay.amt = amt;
        EXPECT_EQ(PaymentExt::toFlow(pay), flow) << amt;
    }

    AddressModel addr;
    addr.relation = RelationModel();
    addr.relation->kind = RelationKind::own;
    // An own address without an id gets the same icon as a foreign one. The other icon needs both
    // the own relation and an id, as the next step shows.
    EXPECT_EQ(AddressExt::toIcon(addr), QChar(0xF1AD));
    // Ownership depends on the relation and needs no id.
    EXPECT_TRUE(AddressNullExt::isOwned(addr));
    addr.id = 5;
    EXPECT_EQ(AddressExt::toIcon(addr), QChar(0xE065));
    addr.relation->kind = RelationKind::other;
    EXPECT_EQ(AddressExt::toIcon(addr), QChar(0xF1AD));
    EXPECT_FALSE(AddressNullExt::isOwned(addr));
    EXPECT_FALSE(AddressNullExt::isOwned(std::nullopt));
    addr.relation.reset();
    // Without a relation the address is not owned. This differs from a relation whose kind is
    // missing in the row, which reads as own.
    EXPECT_FALSE(AddressNullExt::isOwned(addr));

    EXPECT_TRUE(AddressNullExt::isEmpty(std::nullopt));
    // The address still has id 5, so emptiness is judged by name and info and not by the id.
    EXPECT_TRUE(AddressNullExt::isEmpty(addr));
    addr.name = u""_s;
    // Blank text counts as nothing, so the spaces must not make the address look filled in.
    addr.info = u"  "_s;
    EXPECT_TRUE(AddressNullExt::isEmpty(addr));
    addr.info = u"Dock"_s;
    EXPECT_TRUE(AddressNullExt::isNotEmpty(addr));
}

} // namespace
