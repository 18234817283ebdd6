/*
 * Builds the editable rows of three item lists: line items, charges and movement items. A record
 * dropped from the catalogue is turned into an item by the list's drop handles, and the item then
 * gets a row of cells, either through cols() or, for movements, through buildItem. A cell starts
 * from the item it is shown and writes back through the row's ItemCtx, which changes the list's
 * own item and reports the whole list to the form. Movement rows also depend on the watched flow,
 * which rewrites their batch lines in place without making the rows again.
 */
#include "ui/forms/fld_list_items.h"

#include "model/display_ext.h"
#include "model/double_ext.h"
#include "model/material_model.h"
#include "model/product_model.h"
#include "rules/movement_ext.h"
#include "ui/base/base_cont.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/row_exp.h"
#include "ui/forms/fld_composite.h"
#include "ui/forms/fld_num.h"
#include "ui/forms/fld_str.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A cell without a label of its own: assistive technology reads the column's label.
template <typename T>
Fld<T>* named(Fld<T>* cell, const QString& name) {
    // A cell whose control has no text box passes through unchanged. The cell itself is returned,
    // so the call can wrap the maker inside a column builder.
    if (cell->textBox()) {
        cell->textBox()->editor()->setAccessibleName(name);
    }
    return cell;
}

// The catalogue record's stock record and the name an item takes from it (a variant's full name).
struct Catalogue final {
    // Empty when the record is of none of the catalogue kinds, or when a record of such a kind
    // carries no stock record.
    std::optional<InventoryModel> inventory;
    QString name;
};

Catalogue catalogue(const AnyRecord& record) {
    if (const auto* product = record.get<ProductModel>()) {
        return {product->inventory, record.name()};
    }
    if (const auto* variant = record.get<VariantModel>()) {
        return {variant->inventory, VariantExt::toFullName(*variant)};
    }
    if (const auto* material = record.get<MaterialModel>()) {
        return {material->inventory, record.name()};
    }
    // Any other kind still gives a name, so the item made from it is named but has no link.
    return {std::nullopt, record.name()};
}

// The handles of the catalogue kinds (products, variants, materials): each dropped record becomes an item
// through `make`, given what the record offers and its kind.
template <typename Item>
std::vector<DropHandle<Item>> catalogueHandles(Item (*make)(const Catalogue& from, EntityKind kind)) {
    std::vector<DropHandle<Item>> out;
    for (const EntityKind kind : {EntityKind::product, EntityKind::variant, EntityKind::material}) {
        // `make` is a plain function pointer captured by value, so the handle stays usable after
        // this function has returned. The handles keep the order of the kinds in the loop.
        out.push_back(
            {kind, [make](const AnyRecord& record) { return make(catalogue(record), record.kind()); }});
    }
    return out;
}

// A cell over one slot of a row's item: it starts from the slot of the row's starting item and writes into
// the slot of the list's item.
template <typename Item, typename V>
FldOpts<V> cellOpts(const ItemCtx<Item>& ctx, std::optional<V> Item::*slot, const Item& shown,
                    const QString& key, Validator<V> validator) {
    // The change handler copies `ctx` and the member pointer but not `shown`, which need not
    // outlive the build. Typing 3 into a quantity cell calls edit, which looks up the row's
    // present index, sets that item's qty to 3 and reports the list. After the row has been
    // removed edit finds no index and does nothing, so a late change is harmless to the other
    // rows.
    return FldOpts<V>{
        .isItem = true,
        .key = key,
        .initial = shown.*slot,
        .validator = std::move(validator),
        .onChanged = [ctx,
                      slot](const std::optional<V>& v) { ctx.edit([&](Item& item) { item.*slot = v; }); },
        .isNested = true,
    };
}

// A field of a movement item: its label left of the control in the small style.
template <typename V>
FldOpts<V> labelled(FldOpts<V> opts, const QString& label, bool required) {
    // Sets the option only. The validator was already chosen in cellOpts, so a caller has to pass
    // a flag that agrees with it.
    opts.required = required;
    opts.horizontal = true;
    opts.label = label;
    opts.smallLabel = true;
    return opts;
}

// Made without a parent; the layout it is added to gives it one, and with that an owner.
QWidget* gap() {
    auto* out = new QWidget;
    out->setFixedHeight(5);
    return out;
}

} // namespace

// The `true` is dirtyOnBuild: init reports the starting list once, so the form holds it even if no
// row is touched.
FldLineItems::FldLineItems(Store& store, FormKeyPtr key, Fld<List>& field)
    : FldListWithCols(store, std::move(key), field, true) {}

Fld<FldLineItems::List>* FldLineItems::make(Store& store, const FormKeyPtr& key, FldOpts<List> opts) {
    // The base maker constructs the list first and calls init afterwards, because init reaches the
    // virtual dropHandles and header, which would not resolve to this class from a base
    // constructor.
    return FldListNoCols::make<FldLineItems>(store, key, std::move(opts));
}

std::vector<DropHandle<LineItemModel>> FldLineItems::dropHandles() const {
    // The lambda captures nothing, so it converts to the function pointer catalogueHandles takes.
    // The item type is spelled out because it cannot be deduced from a lambda.
    return catalogueHandles<LineItemModel>([](const Catalogue& from, EntityKind kind) {
        LineItemModel item;
        item.name = from.name;
        // Without a stock record the price stays empty instead of becoming 0, and the user has to
        // enter it.
        item.price = from.inventory ? from.inventory->price : std::nullopt;
        item.link = from.inventory;
        item.kind = kind;
        return item;
    });
}

// Called once for the header's labels and again whenever a row's controls are built. The builders
// therefore capture the store pointer and a copy of the form key, not references to locals.
std::vector<ListItemCol<LineItemModel>> FldLineItems::cols() {
    Store* const s = &store();
    const FormKeyPtr key = formKey();
    return {
        {u"Name"_s, 2,
         [s, key](const ItemCtx<LineItemModel>& ctx, const LineItemModel& shown) -> QWidget* {
             FldOpts<QString> opts = cellOpts(ctx, &LineItemModel::name, shown, u"name"_s,
                                              Validator<QString>(StringValidators::requiredShort));
             // The name is locked while the item links to a stock record: id 42 disables the cell,
             // whereas a missing link, a missing id or id 0 leaves it editable. This is decided
             // when the row is built.
             opts.enabled = !(shown.link && shown.link->id && *shown.link->id != 0);
             // A builder does not receive its column's label, so the text is repeated here and has
             // to change together with the label above.
             return named(FldStr::shortTxt(*s, key, std::move(opts)), u"Name"_s);
         }},
        {u"Qty"_s, 1,
         [s, key](const ItemCtx<LineItemModel>& ctx, const LineItemModel& shown) -> QWidget* {
             return named(FldDbl::make(*s, key,
                                       cellOpts(ctx, &LineItemModel::qty, shown, u"qty"_s,
                                                Validator<double>(DoubleValidators::requiredMoreThanZero))),
                          u"Qty"_s);
         }},
        {u"Price"_s, 1,
         [s, key](const ItemCtx<LineItemModel>& ctx, const LineItemModel& shown) -> QWidget* {
             return named(FldMny::make(*s, key,
                                       cellOpts(ctx, &LineItemModel::price, shown, u"price"_s,
                                                Validator<qint64>(MoneyValidators::requiredMoreThanZero))),
                          u"Price"_s);
         }},
    };
}

FldChargeItems::FldChargeItems(Store& store, FormKeyPtr key, Fld<List>& field)
    : FldListWithCols(store, std::move(key), field, true) {}

Fld<FldChargeItems::List>* FldChargeItems::make(Store& store, const FormKeyPtr& key, FldOpts<List> opts) {
    return FldListNoCols::make<FldChargeItems>(store, key, std::move(opts));
}

QString FldChargeItems::toggleTip(bool isRate) {
    // The tip names what a press will do, not the present state.
    return isRate ? u"Toggle to fixed amount"_s : u"Toggle to rate"_s;
}

std::vector<ListItemCol<ChargeItemModel>> FldChargeItems::cols() {
    Store* const s = &store();
    const FormKeyPtr key = formKey();
    return {
        {u"Name"_s, 2,
         [s, key](const ItemCtx<ChargeItemModel>& ctx, const ChargeItemModel& shown) -> QWidget* {
             return named(FldStr::shortTxt(*s, key,
                                           cellOpts(ctx, &ChargeItemModel::name, shown, u"name"_s,
                                                    Validator<QString>(StringValidators::requiredShort))),
                          u"Name"_s);
         }},
        {QString(), std::nullopt,
         [s](const ItemCtx<ChargeItemModel>& ctx, const ChargeItemModel& shown) -> QWidget* {
             // The presence of a rate, not its value, makes the charge a rate. A rate of 0.0 still
             // counts as one.
             const bool isRate = shown.rate.has_value();
             return new BtnToggle(
                 *s, isRate, Icon(QChar(percentIcon)),
                 [ctx] {
                     ctx.edit([](ChargeItemModel& item) {
                         if (item.rate) {
                             item.rate.reset();
                         } else {
                             // An engaged zero is needed here, since an empty rate would leave the
                             // charge a fixed amount and the press without effect.
                             item.rate = 0.0;
                         }
                         // Cleared in both directions, so no amount survives a change of kind.
                         // From amt 500 without a rate, one press gives rate 0.0 and amt 0; a
                         // second gives no rate and amt 0, not 500.
                         item.amt = 0;
                     });
                     // Has to follow the edit, because rebuild reads the item back from the list
                     // to choose the cell, icon state and tip. It comes last as this button is
                     // among the controls it replaces.
                     ctx.rebuild();
                 },
                 toggleTip(isRate));
         }},
        {u"Amount / Rate"_s, 1,
         [s, key](const ItemCtx<ChargeItemModel>& ctx, const ChargeItemModel& shown) -> QWidget* {
             // The same presence test as the toggle's, so the two cells of a row agree. The
             // accessible name follows the kind, as the column label covers both.
             if (shown.rate) {
                 return named(FldDbl::make(*s, key,
                                           cellOpts(ctx, &ChargeItemModel::rate, shown, u"rate"_s,
                                                    Validator<double>(DoubleValidators::requiredNotZero)),
                                           true),
                              u"Rate"_s);
             }
             return named(FldMny::make(*s, key,
                                       cellOpts(ctx, &ChargeItemModel::amt, shown, u"amt"_s,
                                                Validator<qint64>(MoneyValidators::requiredNotZero)),
                                       true),
                          u"Amount"_s);
         }},
    };
}

// Passes false for dirtyOnBuild, so building the rows reports nothing to the form. The flow watch
// is set up here, before init builds the first rows, because buildItem reads its value.
FldMovementItems::FldMovementItems(Store& store, FormKeyPtr key, Fld<List>& field, MovementFlowKey flowKey,
                                   Movement movement)
    : FldListNoCols(store, std::move(key), field, false)
    , m_movement(std::move(movement))
    , m_flow(store.watch(movementFlowProv(flowKey), [this] { followFlow(); })) {}

Fld<FldMovementItems::List>* FldMovementItems::make(Store& store, const FormKeyPtr& key, FldOpts<List> opts,
                                                    MovementFlowKey flowKey, Movement movement) {
    return FldListNoCols::make<FldMovementItems>(store, key, std::move(opts), flowKey, std::move(movement));
}

QString FldMovementItems::batchText(std::optional<FlowKind> flow) {
    // A linked item without a source box: procurement makes a new box of it unless the stock leaves.
    MovementModel movement;
    // Only the flow is filled in, so the text is the same for every batch line and followFlow can
    // work it out once for all of them.
    movement.flow = flow;
    MovementItemModel item;
    return MovementItemExt::toKind(item, movement) == MovementItemKind::create
               ? u"Creates a new batch at the Destination."_s
               : u"Linked but no source box, won't affect stock."_s;
}

// Parts the box lacks are skipped, each taking its trailing space with it. Box no "12" at "Depot"
// with 2.5 reads "Creates a new lot from box 12 at Depot with qty. 2.5"; a missing quantity is
// written as zero.
QString FldMovementItems::lotText(const BoxModel& box) {
    QString text = u"Creates a new lot from box "_s;
    if (box.no) {
        text += *box.no + u" "_s;
    }
    if (box.addr && box.addr->name) {
        text += u"at "_s + *box.addr->name + u" "_s;
    }
    return text + u"with qty. "_s + DoubleExt::toStringTrimmed(box.qty.value_or(0));
}

std::vector<DropHandle<MovementItemModel>> FldMovementItems::dropHandles() const {
    std::vector<DropHandle<MovementItemModel>> out =
        catalogueHandles<MovementItemModel>([](const Catalogue& from, EntityKind kind) {
            MovementItemModel item;
            item.link = from.inventory;
            item.kind = kind;
            item.content = from.name;
            return item;
        });
    out.push_back({EntityKind::box, [](const AnyRecord& record) {
                       MovementItemModel item;
                       if (const auto* box = record.get<BoxModel>()) {
                           item.link = box->inventory;
                           item.boxFrom = *box;
                           // The row starts with the box's whole quantity, which buildItem also
                           // hands to the quantity validator as its maximum. Items from the
                           // catalogue handles start without one.
                           item.qty = box->qty;
                       }
                       item.kind = EntityKind::box;
                       item.content = record.name();
                       return item;
                   }});
    return out;
}

std::optional<MovementItemLink> FldMovementItems::getLink(const MovementItemModel& item) const {
    // A link is returned even when both members are empty. Whether the row counts as linked is
    // settled later, by the id taken from it and by getLinkKind.
    return MovementItemLink{item.link, item.boxFrom};
}

std::optional<EntityKind> FldMovementItems::getLinkKind(const MovementItemModel& item) const {
    return MovementItemExt::toEntKind(item);
}

std::optional<DropId> FldMovementItems::dropId(const MovementItemModel& item) const {
    // The box is tested first because an item taken from a box also carries that box's stock
    // record. An item from box 7 with stock record 42 is compared as box 7, not as catalogue entry
    // 42.
    if (MovementItemExt::isFromBox(item)) {
        return DropId::box(*item.boxFrom->id);
    }
    if (MovementItemExt::isLinked(item)) {
        return DropId::catalogue(*item.link->id);
    }
    return std::nullopt;
}

std::optional<QString> FldMovementItems::itemValidator(const MovementItemModel& item) const {
    // The movement is fetched anew at each validation, so an item is checked against its present
    // state and not the one at construction.
    return MovementItemExt::validate(item, m_movement());
}

QWidget* FldMovementItems::buildItem(const ItemCtx<MovementItemModel>& ctx, const MovementItemModel& shown) {
    Store& s = store();
    const FormKeyPtr& key = formKey();
    const bool fromBox = MovementItemExt::isFromBox(shown);
    const bool linked = MovementItemExt::isLinked(shown);
    const std::optional<double> boxQty = fromBox ? shown.boxFrom->qty : std::nullopt;

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (fromBox || linked) {
        // The source box takes precedence when both flags hold. Rows made in later turns of the
        // event loop read the flow at that moment, so they start with the current text.
        Txt* line = Txt::code(s, fromBox ? lotText(*shown.boxFrom) : batchText(m_flow.value()),
                              Txt::CodeOpts{.maxLines = 0,
                                            .col = [](const AppTheme& t) { return t.primary; },
                                            .fontWeight = 700});
        // Only batch lines depend on the flow. A lot line is fixed by its box and is not kept for
        // followFlow.
        if (!fromBox) {
            m_batchLines.emplace_back(line);
        }
        column->addWidget(line);
        column->addWidget(gap());
    }
    const QString noLabel = fromBox ? u"Lot No."_s : linked ? u"Batch No."_s : u"No."_s;
    FldOpts<QString> contentOpts = labelled(cellOpts(ctx, &MovementItemModel::content, shown, u"content"_s,
                                                     Validator<QString>(StringValidators::requiredShort)),
                                            u"Content"_s, true);
    // A linked item keeps the name it took from its record; an unlinked one is typed by hand.
    contentOpts.enabled = !linked;
    column->addWidget(new RowExp({
        FldStr::shortTxt(s, key, std::move(contentOpts)),
        FldBoxNo::make(s, key,
                       labelled(cellOpts(ctx, &MovementItemModel::no, shown, u"no"_s,
                                         Validator<QString>(StringValidators::optionalShort)),
                                noLabel, false)),
    }));
    column->addWidget(gap());
    column->addWidget(new RowExp({
        FldInt::make(s, key,
                     labelled(cellOpts(ctx, &MovementItemModel::count, shown, u"count"_s,
                                       Validator<qint64>(IntValidators::optionalMoreThanZero)),
                              u"Box Count"_s, false)),
        FldBoxQty::make(s, key, boxQty,
                        labelled(cellOpts(ctx, &MovementItemModel::qty, shown, u"qty"_s,
                                          DoubleValidators::requiredMax(boxQty)),
                                 u"Qty"_s, true)),
    }));
    return new BaseCont(s, content);
}

void FldMovementItems::followFlow() {
    const QString text = batchText(m_flow.value());
    // Lines of deleted rows have turned null. They have to go before the loop, which uses each
    // pointer without checking it, and this also keeps the vector from growing as rows come and
    // go.
    std::erase_if(m_batchLines, [](const QPointer<Txt>& line) { return line.isNull(); });
    for (const QPointer<Txt>& line : m_batchLines) {
        line->setText(text);
    }
}
