/*
 * Turns a record's values into row cells in two steps. The DataCol functions copy the values they
 * need into a make function and add a sizing rule, without creating a widget. DataRow later calls
 * make with the store and gives each widget to its layout under that rule. Cells that pair a text
 * with an icon or badges go through IconText, which places its parts itself. Since make captures
 * values and no reference to the record, a description may outlive the record it was built from.
 */
#include "ui/dashboard/data/data_col.h"

#include "model/display_ext.h"
#include "model/fmt.h"
#include "state/money_format_notifier.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/dashboard/module/module_item.h"
#include "ui/dashboard/module/module_item_decor.h"

#include <QHBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t hashIcon = u'#';
constexpr char16_t tagIcon = 0xF02B;
constexpr int nameWeight = 700;
constexpr int badgeGap = 10;

// The text has no parent yet: IconText adopts it, or DataRow's layout does when the text is the
// whole cell.
Txt* cellText(Store& store, const QString& text, Qt::Alignment align = Qt::AlignLeading,
              std::optional<int> weight = {}) {
    return new Txt(store, TxtRole::code, text,
                   TxtOpts{.maxLines = 1, .align = align, .weight = weight, .sel = true});
}

/*
 * A cell's content: an optional leading part (an icon, or a name's badges after it) beside a text that takes
 * the rest. Start-aligned, the text follows the icon and is cut at the cell's end; end-aligned, icon and text
 * stand at the cell's end. Laid out by hand, so a long text never widens the row.
 */
class IconText final : public QWidget {
public:
    IconText(Txt* text, QWidget* icon, bool alignEnd, QList<QWidget*> after = {})
        : m_text(text)
        , m_icon(icon)
        , m_after(std::move(after))
        , m_end(alignEnd) {
        m_text->setParent(this);
        if (m_icon) {
            m_icon->setParent(this);
        }
        for (QWidget* badge : m_after) {
            badge->setParent(this);
        }
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    // The full natural width, icon and badges included; a shrinking or end-aligned use depends on
    // lead() and trail() being part of it.
    QSize sizeHint() const override {
        int width = m_text->sizeHint().width() + lead() + trail();
        return {width, m_text->sizeHint().height()};
    }
    // A minimum width of 0 lets a layout squeeze the cell below its text, which is then cut
    // instead of pushing the row wider.
    QSize minimumSizeHint() const override { return {0, m_text->sizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent*) override {
        const int h = height();
        // Icon and badges keep their size and the text alone gives way. A name preferring 120 in a
        // cell of 100 with one badge 12 wide has a trail of 22, so the text gets 78 and the badge
        // stands at 88 to 100.
        const int textWidth = qMax(0, qMin(m_text->sizeHint().width(), width() - lead() - trail()));
        // End-aligned, the group starts where it will just finish at the right edge: width 100,
        // text 60 and an icon (lead 14) give x = 26, so the icon is at 26 and the text runs from
        // 40 to 100.
        int x = m_end ? width() - textWidth - lead() - trail() : 0;
        if (m_icon) {
            const int side = qCeil(DataCol::iconSize);
            m_icon->setGeometry(x, (h - side) / 2, side, side);
            x += side + DataCol::iconGap;
        }
        // With badges the text takes only its own width, so they follow the name directly. Without
        // them a start-aligned text gets all that is left of the cell.
        const int shown = m_end || !m_after.isEmpty() ? textWidth : qMax(0, width() - x);
        m_text->setGeometry(x, 0, shown, h);
        x += shown;
        for (QWidget* badge : m_after) {
            const QSize hint = badge->sizeHint();
            x += badgeGap;
            badge->setGeometry(x, (h - hint.height()) / 2, hint.width(), hint.height());
            x += hint.width();
        }
    }

private:
    // lead() and trail() must add up the same sizes and gaps that resizeEvent steps over, or the
    // parts overlap or run past the cell.
    int lead() const { return m_icon ? qCeil(DataCol::iconSize) + DataCol::iconGap : 0; }
    int trail() const {
        int out = 0;
        for (const QWidget* badge : m_after) {
            out += badgeGap + badge->sizeHint().width();
        }
        return out;
    }

    Txt* m_text;
    // Null when the cell has no icon; lead() is then 0 and the text starts at the edge.
    QWidget* m_icon;
    QList<QWidget*> m_after;
    bool m_end;
};

// No icon gives null, which IconText takes as no leading part, so callers can pass the result on
// unchecked.
QWidget* iconView(Store& store, std::optional<Icon> icon, ColorFn color = {}) {
    if (!icon) {
        return nullptr;
    }
    return new IconView(store, *icon, DataCol::iconSize, std::move(color));
}

// A text cell with the icon when there is a text.
DataCol iconCell(const std::optional<QString>& text, std::optional<Icon> icon, bool alignEnd, int flex,
                 std::optional<int> width = {}) {
    // A missing text and an empty one are treated alike: both give a blank cell without its icon,
    // while the cell keeps its width or flex so later columns stay in place.
    const QString shown = text.value_or(QString());
    return DataCol{.make = [shown, icon, alignEnd](Store& store) -> QWidget* {
                       const Qt::Alignment align = alignEnd ? Qt::AlignTrailing : Qt::AlignLeading;
                       return new IconText(cellText(store, shown, align),
                                           shown.isEmpty() ? nullptr : iconView(store, icon), alignEnd);
                   },
                   .width = width,
                   .flex = flex};
}

} // namespace

DataCol DataCol::created(const std::optional<QDateTime>& date) {
    // Formatted here and not in make, since a date needs nothing from the store.
    const QString text = Fmt::dtsOrNull(date).value_or(QString());
    return DataCol{.make = [text](Store& store) -> QWidget* { return cellText(store, text); },
                   .shrink = true};
}

DataCol DataCol::name(const EntityModel& record) {
    const QString text = record.name.value_or(QString());
    // The two badges are reduced to flags here, so make needs no access to the record.
    const bool files = record.files.has_value();
    const bool note = EntityModelExt::hasNote(record);
    return DataCol{.make = [text, files, note](Store& store) -> QWidget* {
                       QList<QWidget*> badges;
                       if (files) {
                           badges << ModuleItemBadge::files(store, false);
                       }
                       if (note) {
                           badges << ModuleItemBadge::note(store, false);
                       }
                       return new IconText(cellText(store, text, Qt::AlignLeading, nameWeight), nullptr,
                                           false, badges);
                   },
                   .flex = 3};
}

DataCol DataCol::str(const std::optional<QString>& text, int flex, std::optional<Icon> icon,
                     std::optional<int> width) {
    return iconCell(text, icon, false, flex, width);
}

DataCol DataCol::integer(std::optional<qint64> number) {
    const QString text = number ? QString::number(*number) : QString();
    return DataCol{.make = [text](Store& store) -> QWidget* { return cellText(store, text); }, .width = 50};
}

DataCol DataCol::no(const std::optional<QString>& text) {
    return iconCell(text, Icon(hashIcon), false, 2);
}

DataCol DataCol::tag(const std::optional<QString>& text) {
    return iconCell(text, Icon(tagIcon), false, 3);
}

DataCol DataCol::address(const std::optional<AddressModel>& address) {
    // Without an address there is nothing to take a label or an icon from, so the cell is blank
    // but still holds its flex of 2.
    if (!address) {
        return iconCell(std::nullopt, std::nullopt, false, 2);
    }
    return iconCell(AddressExt::toLabel(*address), AddressExt::toIcon(*address), false, 2);
}

DataCol DataCol::addressInfo(const AddressModel& record) {
    return iconCell(PersonExt::toOneLineInfo(record), AddressExt::toIcon(record), false, 3);
}

DataCol DataCol::relation(const std::optional<RelationModel>& relation) {
    // A vendor is named only for a relation of kind other; for another kind, no relation or no
    // vendor the text is missing, and iconCell then drops the icon too.
    const bool other = relation && relation->kind == RelationKind::other;
    const std::optional<QString> vendor =
        other && relation->vendor ? relation->vendor->name : std::optional<QString>();
    return iconCell(vendor, Icon(Icons::personTie), true, 1);
}

DataCol DataCol::qty(std::optional<double> quantity, const std::optional<QString>& unit) {
    // The fixed width of 80 wins over the flex of 1, which DataRow does not look at here.
    return iconCell(Fmt::qty(quantity, unit), Icon(Icons::box), true, 1, 80);
}

DataCol DataCol::mny(std::optional<qint64> amount, std::optional<FlowKind> flow) {
    // Captures the amount and not a text, because the money format comes from the store, which is
    // first at hand when the cell is made.
    return DataCol{.make = [amount, flow](Store& store) -> QWidget* {
                       const QString text = store.read(moneyProv).fmtOrNull(amount).value_or(QString());
                       return new Txt(
                           store, TxtRole::mny, text,
                           TxtOpts{.maxLines = 1, .align = Qt::AlignTrailing, .sel = true, .flow = flow});
                   },
                   .flex = 2};
}

DataCol DataCol::indicator(bool on) {
    return DataCol{.make = [on](Store& store) -> QWidget* {
                       // The box takes the cell's width and its layout centres the dot in it, so
                       // the dot is not stretched to the row's height.
                       auto* box = new QWidget;
                       auto* row = new QHBoxLayout(box);
                       row->setContentsMargins(0, 0, 0, 0);
                       row->addWidget(new ModuleItemIndicator(store, on, false, true), 0, Qt::AlignCenter);
                       return box;
                   },
                   .width = 9};
}

// Unlike iconCell, this keeps the icon even when the text is empty.
DataCol DataCol::iconLabel(Icon icon, ColorFn color, const QString& text) {
    return DataCol{.make = [icon, color, text](Store& store) -> QWidget* {
                       return new IconText(cellText(store, text), iconView(store, icon, color), false);
                   },
                   .flex = 1};
}

std::vector<DataCol> DataCol::inventory(const std::optional<InventoryModel>& inventory) {
    // A record without inventory still yields three cells, filled from a default InventoryModel,
    // so its row has the same columns as the others.
    const InventoryModel stock = inventory.value_or(InventoryModel{});
    return {indicator(ModuleItemInventory::lowStock(inventory)), qty(stock.qty, stock.mu), mny(stock.price)};
}

DataRow::DataRow(Store& store, const std::vector<DataCol>& cols, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    for (const DataCol& col : cols) {
        // A column without a make function gets an empty widget, so its space is kept and cells()
        // still matches the columns by index.
        QWidget* cell = col.make ? col.make(store) : new QWidget;
        // The order of the tests sets the precedence: width, then shrink, then flex.
        if (col.width) {
            cell->setFixedWidth(*col.width);
            row->addWidget(cell, 0);
        } else if (col.shrink) {
            cell->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            row->addWidget(cell, 0);
        } else {
            // Ignored makes the layout disregard the content's preferred width, so flex alone
            // divides the rest. In a row 1000 wide with a date of 91, a name (3), a dot of 9, a
            // quantity of 80 and money (2), four gaps take 80 and 740 is left: 444 for the name
            // and 296 for the money.
            cell->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(cell, col.flex);
        }
        m_cells << cell;
    }
}
