/*
 * Builds two pages of sample widgets filled with literal texts, dates and amounts: a gallery that
 * sets the text roles, buttons, indicators and form fields side by side, and a smaller page of
 * company tiles. Small helpers stack widgets in rows and columns, one function per theme fills a
 * block from them, and the two functions in Screens frame the blocks and lay them out. The store
 * is handed by reference down to nearly every widget, and the fields get a null form key.
 * Ownership follows the Qt parent chain, so the caller receives a page without a parent and has to
 * own it.
 */
#include "ui/screens/gallery.h"

#include "state/modal_notifier.h"
#include "ui/base/base_cont.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_enum.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_more.h"
#include "ui/base/buttons/btn_remove.h"
#include "ui/base/buttons/btn_search_date.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/error_text.h"
#include "ui/base/icon_view.h"
#include "ui/base/row_exp.h"
#include "ui/base/show_hide.h"
#include "ui/base/txt.h"
#include "ui/base/txt_box.h"
#include "ui/base/waiting_bar.h"
#include "ui/base/waiting_circle.h"
#include "ui/forms/fld_composite.h"
#include "ui/forms/fld_date.h"
#include "ui/forms/fld_ent.h"
#include "ui/forms/fld_enum.h"
#include "ui/forms/fld_num.h"
#include "ui/forms/fld_str.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Lays the children out from the leading edge and returns an unparented box. Adding a widget to a
// layout installed on the box makes the box its parent, so a child belongs to one row only and
// goes away with it.
QWidget* row(const QList<QWidget*>& children, int spacing = 10) {
    auto* box = new QWidget;
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        // With a vertical alignment a child keeps its preferred height and is centred, instead of
        // being stretched to the height of the tallest neighbour.
        layout->addWidget(child, 0, Qt::AlignVCenter);
    }
    // Takes the spare width; without it the children would be spread or widened across the row.
    layout->addStretch(1);
    return box;
}

// The vertical counterpart of row, with the same ownership. It sets no alignment and no trailing
// stretch, so children may fill the full width and spare height is shared among them.
QWidget* column(const QList<QWidget*>& children, int spacing = 8) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* child : children) {
        layout->addWidget(child);
    }
    return box;
}

// A titled card of the page.
QWidget* section(Store& store, const QString& title, QWidget* content) {
    return new BaseCont(store, column({Txt::label2(store, title), content}, 10));
}

QWidget* texts(Store& store) {
    // Puts the role's name in front of its sample. It captures the store by reference, which is
    // fine here because it is only called while this function runs.
    const auto pair = [&store](const QString& role, QWidget* sample) {
        auto* box = new QWidget;
        auto* layout = new QHBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        Txt* name = Txt::label(store, role, [](const AppTheme& t) { return t.textLight; });
        // A fixed width makes the samples line up whatever the length of the name: each starts at
        // 64 + 10 spacing = 74 pixels. A longer role name than these would need a larger value.
        name->setFixedWidth(64);
        layout->addWidget(name);
        // The sample gets all the width left of the name, so long texts have as much room as the
        // card allows.
        layout->addWidget(sample, 1);
        return box;
    };
    return column({
        pair(u"display"_s, Txt::display(store, u"Harbour Goods Ltd"_s)),
        pair(u"display2"_s, Txt::display2(store, u"Inventory overview"_s)),
        pair(u"header"_s, Txt::header(store, u"Invoices"_s, Qt::AlignLeading)),
        pair(u"std"_s,
             Txt::std(store,
                      u"Records are created and edited in panels, and every change is saved at once."_s)),
        pair(u"code"_s, Txt::code(store, u"INV-2025-0042"_s)),
        pair(u"mny"_s, row({Txt::mny(store, u"1,250.00 €"_s), Txt::mny(store, u"-310.50 €"_s),
                            Txt::mny(store, u"87.00 €"_s, FlowKind::transfer)})),
        pair(u"pay"_s, Txt::pay(store, u"Card"_s, [](const AppTheme& t) { return t.primary; })),
        pair(u"label"_s, Txt::label(store, u"Billing address"_s)),
        pair(u"label2"_s, Txt::label2(store, u"optional"_s)),
        pair(u"item"_s,
             Txt::item(store, u"Oak side table, natural finish, with two drawers and brass handles"_s,
                       Qt::AlignLeading)),
        pair(u"item3"_s, Txt::item3(store, u"updated 3 days ago"_s, {}, Qt::AlignLeading)),
        pair(u"note"_s, Txt::note(store, u"Stock is counted when the movement is procured."_s)),
        pair(u"hint"_s, Txt::hint(store, u"Search by name or code"_s)),
    });
}

QWidget* stdButtons(Store& store) {
    // These code points lie in Unicode's private use area, so they have a glyph only in a font
    // that defines them.
    constexpr char16_t plus = 0xF067;
    constexpr char16_t save = 0xF0C7;
    constexpr char16_t check = 0xF00C;
    constexpr char16_t trash = 0xF1F8;
    constexpr char16_t download = 0xF019;
    constexpr char16_t back = 0xF060;
    // Buttons that repeat an icon and a caption differ only in their trailing flags, which puts
    // the states of one style next to each other.
    return column({
        row({BtnStd::prim(store, plus, u"Create"_s, {}), BtnStd::prim(store, save, u"Save"_s, {}, true, true),
             BtnStd::prim(store, save, u"Save"_s, {}, false, true)}),
        row({BtnStd::sec(store, download, u"Export"_s, {}),
             BtnStd::sec(store, download, u"Export"_s, {}, true),
             BtnStd::sec(store, download, u"Download PDF"_s, {}, true, true)}),
        row({BtnStd::success(store, check, u"Procure"_s, {}),
             BtnStd::success(store, check, u"Procure"_s, {}, true),
             BtnStd::error(store, trash, u"Delete"_s, {}), BtnStd::text(store, back, u"Back"_s, {})}),
    });
}

QWidget* iconButtons(Store& store) {
    constexpr char16_t folder = 0xF07C;
    constexpr char16_t filter = 0xF0B0;
    constexpr char16_t gear = 0xF013;
    constexpr char16_t star = 0xF005;
    constexpr char16_t link = 0xF0C1;
    // This row goes into exactly one BtnEntity below. The second entity button builds a row of its
    // own, since a widget cannot have two parents.
    auto* chip = row({new IconView(store, Icons::cube, 12), Txt::item(store, u"Oak table"_s)}, 5);
    // Toggles appear once per state: BtnToggle with true and false, BtnTripleToggle with nullopt,
    // true and false, and BtnSearchDate with and without a date.
    return column({
        row({BtnIcon::prim(store, folder, {}, u"Open folder"_s),
             BtnIcon::text(store, gear, {}, u"Settings"_s), BtnIcon::textFilled(store, link, {}, u"Link"_s),
             BtnIcon::bg(store, star, {}, u"Star"_s),
             BtnIcon::success(store, Icons::arrowDown, {}, u"Receive"_s), BtnIcon::add(store, {}),
             BtnIcon::refresh(store, {}), BtnIcon::err(store, {}), BtnIcon::textLight(store),
             new BtnRemove(store, {})}),
        row({new BtnToggle(store, true, filter, {}, u"Filter"_s), new BtnToggle(store, false, filter, {}),
             new BtnTripleToggle(store, std::nullopt, star, {}), new BtnTripleToggle(store, true, star, {}),
             new BtnTripleToggle(store, false, star, {}),
             new BtnSearchDate(store, true, QDateTime(QDate(2025, 2, 3), QTime(9, 0)), {}, {}),
             new BtnSearchDate(store, false, std::nullopt, {}, {}), new BtnMore(store, false, {}),
             new BtnMore(store, true, {})}),
        row({new BtnEnum(store, true, Icons::cash, u"Cash"_s, {}),
             new BtnEnum(store, false, Icons::creditCard, u"Card"_s, {}),
             new BtnEnum(store, false, Icons::transfer, u"Transfer"_s, {}),
             new BtnEntity(store, true, chip, {}),
             new BtnEntity(
                 store, false,
                 row({new IconView(store, Icons::personTie, 12), Txt::item(store, u"Ana Ruiz"_s)}, 5), {})}),
        row({BtnStd::prim(store, QChar(0xF067), u"Disabled"_s, {}, false)}),
    });
}

QWidget* boxes(Store& store) {
    auto* field = new QLineEdit;
    field->setPlaceholderText(u"Search by name or code"_s);
    auto* note = new RowExp(
        {Txt::label(store, u"Row"_s), Txt::code(store, u"equal"_s), Txt::code(store, u"shares"_s)}, true);
    // The builder makes a new row for the state it is told and passes flip on as the button's
    // handler, so the button is what changes the state. It holds the store by reference, so the
    // store must outlive any later call of the builder.
    auto* toggle = new ShowHide([&store](bool shown, const std::function<void()>& flip) -> QWidget* {
        return row({BtnIcon::text(store, shown ? QChar(0xF078) : QChar(0xF077), flip),
                    Txt::std(store, shown ? u"Details shown"_s : u"Details hidden"_s)});
    });
    auto* circle = new WaitingCircle(store);
    // Pins minimum and maximum size together, so the row can neither stretch nor squeeze the
    // circle.
    circle->setFixedSize(36, 36);
    return column({
        new TxtMsg(store, u"Drop a product here to add it to the invoice."_s),
        new ErrorText(store, u"Name must not be empty."_s),
        new ErrorText(store, u"Compact error"_s, true),
        field,
        note,
        toggle,
        row({circle, new WaitingBar(store)}),
        BaseCont::module(store, Txt::std(store, u"A module frame on the module background."_s)),
    });
}

// Every field kind with a value in it, as a form shows them; the fields keep no form key.
QWidget* fields(Store& store) {
    // Designated initializers must follow the order in which the members are declared, here
    // required, initial, label; members left out keep their defaults.
    FldOpts<double> negative{.initial = -1234.5, .label = u"Balance (signed)"_s};
    FldOpts<qint64> price{.required = true, .initial = 123450, .label = u"Unit Price"_s};
    FldOpts<QDateTime> due{.initial = QDateTime(QDate(2025, 2, 3), QTime(14, 5)), .label = u"Due Date"_s};
    // No initial value is given, so this shows the date field while it is empty.
    FldOpts<QDateTime> unset{.label = u"Delivered"_s};
    FldOpts<RelationKind> relation{.required = true, .initial = RelationKind::own, .label = u"Relation"_s};
    // Describes the choices for the enum field: the values in the order listed, and functions that
    // turn a value into its label, icon and description. The icon function treats any kind but own
    // as other, so a further kind would need its own case there and in toDesc.
    const FldEnumSpec<RelationKind> relations{
        .values = {RelationKind::own, RelationKind::other},
        .label = RelationKindExt::toLabel,
        .icon =
            [](RelationKind k) { return Icon(k == RelationKind::own ? Icons::briefcase : Icons::personTie); },
        .toDesc =
            [](const std::optional<RelationKind>& k) {
                // With nothing chosen there is no description. Both returns spell out
                // std::optional<QString> because a lambda with no declared return type must deduce
                // the same type from each of them.
                if (!k) {
                    return std::optional<QString>();
                }
                return std::optional<QString>(*k == RelationKind::own
                                                  ? u"An address of this company."_s
                                                  : u"An address of a vendor or person."_s);
            }};
    // The options built above are moved into their fields, so they must not be read after this
    // point.
    return column({
        row({FldStr::shortTxt(
                 store, nullptr,
                 FldOpts<QString>{.required = true, .initial = u"Oak board 2 m"_s, .label = u"Name"_s}),
             FldInt::make(store, nullptr, FldOpts<qint64>{.initial = 12, .label = u"Count"_s})}),
        row({FldDbl::make(store, nullptr, FldOpts<double>{.initial = 1234.25, .label = u"Quantity"_s}),
             FldDbl::make(store, nullptr, std::move(negative), true),
             FldMny::make(store, nullptr, std::move(price))}),
        row({FldDate::make(store, nullptr, std::move(due)),
             FldDate::make(store, nullptr, std::move(unset), false)}),
        FldEnum::make(store, nullptr, std::move(relation), relations),
    });
}

// The reference fields, linked (chips) and unlinked (pick buttons and free text), and the composite fields.
QWidget* referenceFields(Store& store) {
    // A vendor with an id stands for a linked record. The id is made up here and no record is
    // written for it.
    VendorModel vendor;
    vendor.id = 1;
    vendor.name = u"Northwind Furniture"_s;
    // Only the name is set, which gives the unlinked case: a customer typed as free text.
    VendorModel walkIn;
    walkIn.name = u"Walk-in customer"_s;
    AddressModel warehouse;
    warehouse.id = 2;
    warehouse.name = u"Main Warehouse"_s;
    warehouse.info = u"12 Dock Road, Harbour"_s;
    // The relation needs a value before the next line writes its kind through the arrow.
    warehouse.relation = RelationModel();
    warehouse.relation->kind = RelationKind::own;
    PersonModel contact;
    contact.info = u"Ana Ruiz, +44 20 7946 0000"_s;
    RelationModel relation;
    relation.kind = RelationKind::other;
    // Assigned after the vendor has its id and name, so that both go along. The vendor is used
    // again below as an initial value and is therefore not moved.
    relation.vendor = vendor;
    InventoryModel inventory;
    inventory.mu = u"pcs"_s;
    inventory.warnQty = 5;
    inventory.price = 1250;
    // The three vendor fields cover a linked vendor, a name in free text, and a compact field with
    // no value.
    return column({
        new RowExp({FldVendor::make(store, nullptr, FldVendorSpec{},
                                    FldOpts<VendorModel>{.initial = vendor, .label = u"Vendor"_s}),
                    FldVendor::make(store, nullptr, FldVendorSpec{.hasName = true},
                                    FldOpts<VendorModel>{.initial = walkIn, .label = u"Customer"_s}),
                    FldVendor::make(store, nullptr, FldVendorSpec{.compact = true},
                                    FldOpts<VendorModel>{.label = u"Carrier"_s})}),
        new RowExp({FldAddress::make(store, nullptr, FldAddressSpec{.searchBoxes = true},
                                     FldOpts<AddressModel>{.initial = warehouse, .label = u"Ship From"_s}),
                    FldPerson::make(store, nullptr,
                                    FldOpts<PersonModel>{.initial = contact, .label = u"Contact"_s})}),
        new FldRelation(store, nullptr, FldOpts<RelationModel>{.initial = relation}),
        FldInventory::make(store, nullptr, FldOpts<InventoryModel>{.initial = inventory}),
        new RowExp(
            {FldBoxNo::make(store, nullptr,
                            FldOpts<QString>{.initial = u"05-03-26-41"_s, .label = u"Box Number"_s}),
             FldBoxQty::make(store, nullptr, 24, FldOpts<double>{.initial = 6, .label = u"Quantity"_s})}),
    });
}

} // namespace

namespace Screens {

QWidget* gallery(Store& store) {
    auto* page = new QWidget;
    // A plain widget does not paint its own background by default; this fills the margins and the
    // gaps between the cards with the palette's window colour.
    page->setAutoFillBackground(true);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(14);
    // The last two numbers are row span and column span. The text roles take rows 0 and 1 on the
    // left, beside the two button cards, and the later sections span both columns.
    grid->addWidget(section(store, u"Text roles"_s, texts(store)), 0, 0, 2, 1);
    grid->addWidget(section(store, u"Buttons"_s, stdButtons(store)), 0, 1);
    grid->addWidget(section(store, u"Icon, toggle and choice buttons"_s, iconButtons(store)), 1, 1);
    grid->addWidget(section(store, u"Boxes and indicators"_s, boxes(store)), 2, 0, 1, 2);
    grid->addWidget(section(store, u"Fields"_s, column({fields(store), referenceFields(store)}, 16)), 3, 0, 1,
                    2);
    // Equal stretch gives both columns the same width as long as their minimum widths allow it: a
    // page 1200 wide leaves 1200 - 40 - 14 = 1146, so 573 each.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

// Builds a page with a heading above a grid of company tiles. Like the gallery, it comes back
// without a parent.
QWidget* samplePage(Store& store) {
    auto* page = new QWidget;
    page->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->setSpacing(16);
    layout->addWidget(
        row({new IconView(store, Icons::briefcase, 16, [](const AppTheme& t) { return t.primary; }),
             Txt::display(store, u"Morvane"_s)}));
    // Created without a parent, so the tiles put in it have none either until the grid is added to
    // the page's layout further down.
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    const QStringList names = {u"Harbour Goods Ltd"_s, u"Northwind Furniture"_s, u"Blue Fern Ceramics"_s,
                               u"Alder & Finch"_s,     u"Copperline Tools"_s,    u"Saltmarsh Textiles"_s};
    // Fills the grid row by row, three tiles wide: index 4 lands in row 4 / 3 = 1, column 4 % 3 =
    // 1. More names simply continue on further rows.
    for (int i = 0; i < names.size(); ++i) {
        auto* tile = column(
            {row({new IconView(store, Icons::building, 14), Txt::header(store, names[i], Qt::AlignLeading)}),
             Txt::item3(store, u"Opened 2 days ago"_s, {}, Qt::AlignLeading)},
            6);
        grid->addWidget(new BaseCont(store, tile), i / 3, i % 3);
    }
    // Hands the grid to the page's layout, which also makes the page the parent of the tiles.
    layout->addLayout(grid);
    // Absorbs the spare height, so the tiles stay at the top of a tall page.
    layout->addStretch(1);
    return page;
}

} // namespace Screens
