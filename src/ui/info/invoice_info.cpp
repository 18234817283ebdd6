/*
 * Shows one invoice: its actions, its fields and a framed stack of tables with line items, charges
 * and sums. The base calls canEdit, actionBuilder and itemBuilder for each showing of a loaded
 * record, and the widgets they return are made anew each time. The state of the document exports
 * is watched separately, so a change there only updates the PDF button and the busy circle in
 * place. That watch has to exist before start(), because building the actions already reads it.
 */
#include "ui/info/invoice_info.h"

#include "model/display_ext.h"
#include "model/fmt.h"
#include "rules/invoice_ext.h"
#include "state/info_acts.h"
#include "ui/base/txt.h"
#include "ui/base/waiting_circle.h"
#include "ui/files/entity_files.h"
#include "ui/info/info_common.h"
#include "ui/info/info_table.h"

using namespace Qt::StringLiterals;

namespace {

// The columns of the plain tables under the line items: empty but for the label and the amount.
template <typename Item>
QList<TableCol<Item>> sumCols(std::function<std::optional<TableCell>(int, const Item&)> label,
                              std::function<std::optional<TableCell>(int, const Item&)> amount) {
    // The same flexes as in the line item table, so the labels stand under "Unit Price" and the
    // amounts under "Line Total".
    const auto* f = InvoiceInfo::flexes;
    return {TableCol<Item>::empty(f[0]),
            TableCol<Item>::empty(f[1]),
            TableCol<Item>::empty(f[2]),
            TableCol<Item>::empty(f[3]),
            {.align = Qt::AlignTrailing, .flex = f[4], .cell = std::move(label)},
            {.align = Qt::AlignTrailing, .flex = f[5], .cell = std::move(amount)}};
}

// A one-row table of a label and an amount.
InfoTable* sumRow(Store& store, const QString& label, const QString& amount, bool bold) {
    using Pair = std::pair<QString, QString>;
    // The bold style is derived from the theme whenever the cell is drawn, so it follows a theme
    // change. The empty function leaves the cell in the plain code style.
    const StyleFn style = bold ? StyleFn([](const AppTheme& t) {
        TextStyle out = t.textCode;
        out.weight = 700;
        return out;
    })
                               : StyleFn();
    // The label is also the table's accessible name.
    return InfoTable::of<Pair>(
        store,
        sumCols<Pair>([style](int, const Pair& p) { return TableCell{.text = p.first, .style = style}; },
                      [](int, const Pair& p) { return TableCell::mny(p.second); }),
        std::vector<Pair>{Pair{label, amount}}, true, label);
}

} // namespace

InvoiceInfo::InvoiceInfo(Store& store, const InvoiceModel& record, QWidget* parent)
    : EntityInfo<InvoiceModel>(store, record, std::nullopt, parent) {
    m_docs = store.watch(docsProv, [this] { followDocs(); });
    // Called here rather than in the base constructor, where virtual calls would not yet reach
    // this class's overrides.
    start();
}

QString InvoiceInfo::noItemsHint() {
    return u"There are no items added to this invoice."_s;
}

// An archived invoice loses Edit here and Archive in actionBuilder, but keeps both exports.
bool InvoiceInfo::canEdit(const InvoiceModel& record) const {
    return !record.arch;
}

// The button handlers hold a copy of the record, so a press acts on the invoice as it was when the
// row was built; a changed record brings new buttons. They capture the store and not the panel, so
// they do not depend on the panel's members.
QList<QWidget*> InvoiceInfo::actionBuilder(const InvoiceModel& record) {
    Store* s = &m_store;
    QList<QWidget*> out{BtnStd::prim(m_store, csvIcon, u"Export CSV"_s,
                                     [s, record] { s->notifier(docsProv).exportInvoiceCsv(record); })};
    m_pdf = BtnStd::prim(m_store, pdfIcon, u"Export PDF"_s,
                         [s, record] { s->notifier(docsProv).exportInvoice(record); });
    m_busy = new WaitingCircle(m_store);
    m_busy->setFixedSize(BtnBase::heightStd, BtnBase::heightStd);
    out << m_pdf << m_busy;
    // Brings the new button and circle to the present state at once, since an export may already
    // be running when the row is rebuilt.
    followDocs();
    if (!record.arch) {
        out << BtnStd::text(m_store, archiveIcon, u"Archive"_s,
                            [s, record] { InfoActs::archiveInvoice(*s, record); });
    }
    // The codes fill the rest of the row, laid out from its right end.
    if (record.id) {
        out << new EntityCodes(m_store, *record.id);
    }
    return out;
}

void InvoiceInfo::followDocs() {
    // The watch can call this before actionBuilder has made the button and the circle.
    if (!m_pdf || !m_busy) {
        return;
    }
    const bool busy = m_docs.value().busy();
    // While busy, the PDF button is disabled and the circle shown; the CSV and Archive buttons
    // stay as they are.
    m_pdf->setEnabled(!busy);
    m_busy->setVisible(busy);
}

QList<InfoItem> InvoiceInfo::itemBuilder(const InvoiceModel& record) {
    Store& store = m_store;
    // A missing flow is turned into a null result, so that both cases pass their value() to str in
    // the same way.
    const Res<QString> issuer =
        record.flow ? MoveKindExt::toInvoiceName(*record.flow) : Res<QString>(resNull());
    QList<InfoItem> rows{InfoItem::time(store, u"Archived"_s, record.arch),
                         InfoItem::str(store, u"Issued By"_s, issuer.value()),
                         InfoItem::str(store, u"Invoice Number"_s, record.no),
                         InfoItem::day(store, u"Issue Date"_s, record.date),
                         InfoItem::day(store, u"Due Date"_s, record.due),
                         InfoCommon::vendor(store, record.vendor),
                         InfoCommon::address(store, u"Billing Address"_s, record.addrBill),
                         InfoCommon::person(store, u"Billing Contact"_s, record.contactBill),
                         InfoCommon::address(store, u"Shipping Address"_s, record.addrShip),
                         InfoCommon::person(store, u"Shipping Contact"_s, record.contactShip)};
    // The box goes in as the last row and without a label, so it spans both columns. A null box
    // adds no row.
    if (QWidget* box = tables(record)) {
        rows << InfoItem{.value = box};
    }
    return rows;
}

QWidget* InvoiceInfo::tables(const InvoiceModel& record) {
    // An absent list is treated like an empty one from here on.
    const std::vector<LineItemModel> items = record.items.value_or(std::vector<LineItemModel>());
    const std::vector<ChargeItemModel> charges = record.charges.value_or(std::vector<ChargeItemModel>());
    // With neither items nor charges there is no box at all, so the total is not shown either.
    if (items.empty() && charges.empty()) {
        return nullptr;
    }
    Store& store = m_store;
    // The cell functions capture this copy of the format. InfoTable::of runs them while building
    // and keeps only the finished texts, so a new money format shows up once the base rebuilds the
    // rows.
    const MoneyFormatState money = store.read(moneyProv);
    QList<QWidget*> parts;
    if (items.empty()) {
        // Reached only when there are charges, so the hint stands above them in place of the item
        // table.
        parts << Txt::hint(store, noItemsHint());
    } else {
        const auto* f = flexes;
        const QList<TableCol<LineItemModel>> cols{
            {.flex = f[0],
             .cell = [](int, const LineItemModel& item) -> std::optional<TableCell> {
                 // The icon's colour tells linked items from free ones: a missing link and an id
                 // of 0 both leave it in the text colour.
                 return TableCell::linkIcon(EntityKindNullExt::toIcon(item.kind, Icon(caretRight)),
                                            item.link ? item.link->id : std::nullopt);
             }},
            {.label = u"No."_s,
             .flex = f[1],
             .cell = [](int index, const LineItemModel&) -> std::optional<TableCell> {
                 // The number is the item's place in the list, counted from 1: index 0 shows "1".
                 return TableCell{.text = QString::number(index + 1)};
             }},
            {.label = u"Name"_s,
             .flex = f[2],
             .cell = [](int, const LineItemModel& item) -> std::optional<TableCell> {
                 return TableCell{.text = item.name.value_or(QString())};
             }},
            {.label = u"Qty"_s,
             .align = Qt::AlignTrailing,
             .flex = f[3],
             .cell = [](int, const LineItemModel& item) -> std::optional<TableCell> {
                 return TableCell{.text = Fmt::dblOrEmpty(item.qty)};
             }},
            {.label = u"Unit Price"_s,
             .align = Qt::AlignTrailing,
             .flex = f[4],
             .cell = [money](int, const LineItemModel& item) -> std::optional<TableCell> {
                 return TableCell::mny(money.fmt(item.price));
             }},
            {.label = u"Line Total"_s,
             .align = Qt::AlignTrailing,
             .flex = f[5],
             .cell = [money](int, const LineItemModel& item) -> std::optional<TableCell> {
                 // Worked out from the item on each build, whereas the subtotal and the total
                 // below are shown as the record holds them.
                 return TableCell::mny(money.fmt(LineItemExt::calcLineTotal(item).value()));
             }}};
        parts << InfoTable::of(store, cols, items, false, u"Line items"_s);
    }
    // A subtotal is shown only when both lists have entries. Three items and one charge give the
    // items, Subtotal, the charges and Total; three items alone give just the items and Total.
    if (!items.empty() && !charges.empty()) {
        parts << sumRow(store, u"Subtotal"_s,
                        money.fmtOrNull(record.subtotal.value_or(0)).value_or(QString()), false);
    }
    if (!charges.empty()) {
        parts << InfoTable::of<ChargeItemModel>(
            store,
            sumCols<ChargeItemModel>(
                [](int, const ChargeItemModel& charge) {
                    return TableCell{.text = ChargeItemExt::toName(charge)};
                },
                [money](int, const ChargeItemModel& charge) {
                    // A charge without an amount is formatted as 0 instead of leaving its cell
                    // blank.
                    return TableCell::mny(money.fmtOrNull(charge.amt.value_or(0)).value_or(QString()));
                }),
            charges, true, u"Charges"_s);
    }
    // Added whichever of the two lists is filled, so the box always ends in the total, the one sum
    // set in bold.
    parts << sumRow(store, u"Total"_s, money.fmt(record.total), true);
    return InfoTable::framed(store, parts);
}
