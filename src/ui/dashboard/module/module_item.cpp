/*
 * Builds the tile of one record from a ModuleItemSpec, as a square for grids or a row for lists,
 * and adds the badge strip and the catalogue variant around it. The constructor makes the icon and
 * labels first, wraps them in one button, and then lays the corner parts over it as siblings that
 * let the mouse through. No layout manages the button and corners, so resizeEvent() places them by
 * hand. Relative times in the sub-labels are registered with one shared object that outlives the
 * tiles and forgets each text when it is destroyed. ModuleItemInventory only fills in a spec; its
 * corner builders run when a tile is made from it.
 */
#include "ui/dashboard/module/module_item.h"

#include "model/display_ext.h"
#include "model/fmt.h"
#include "state/money_format_notifier.h"
#include "ui/base/accessible.h"
#include "ui/base/buttons/btn_entity.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/dashboard/module/module_item_decor.h"
#include "ui/modal/menu_portal.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A part made from its builder, put over the tile and left out of its presses.
QWidget* overlay(const PartBuilder& build, QWidget* parent) {
    if (!build) {
        return nullptr;
    }
    QWidget* part = build();
    if (!part) {
        return nullptr;
    }
    // Must come before the isHidden() test below: a parentless widget counts as hidden until it is
    // shown, while a child of a tile not yet shown counts as hidden only if it was hidden
    // explicitly.
    part->setParent(parent);
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A part that hid itself (a dot that is off) stays hidden.
    if (!part->isHidden()) {
        part->show();
    }
    return part;
}

/*
 * The sub-labels of the tiles that tell a relative time, with the moment each tells: one timer sets the shown
 * ones anew while there are any.
 */
class RelTimes final : public QObject {
public:
    // The object belongs to qApp and is deleted with it. The QPointer then turns null, so a later
    // call makes a new object instead of using a dangling one.
    static RelTimes& instance() {
        static QPointer<RelTimes> times;
        if (!times) {
            times = new RelTimes;
        }
        return *times;
    }

    void follow(Txt* text, const QDateTime& since) {
        m_texts.insert(text, since);
        // By the time destroyed is emitted the Txt part is already gone, so the pointer serves
        // only as a key here. Without this removal refresh() would call into a deleted widget. The
        // timer stops with the last text and follow() starts it again.
        connect(text, &QObject::destroyed, this, [this, text] {
            m_texts.remove(text);
            if (m_texts.isEmpty()) {
                m_timer.stop();
            }
        });
        if (!m_timer.isActive()) {
            m_timer.start();
        }
    }

    void refresh(const QDateTime& now) {
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
            // Hidden texts cost nothing but this test; they catch up at the first refresh that
            // finds them visible.
            if (it.key()->isVisible()) {
                it.key()->setText(Fmt::rel(it.value(), now).value_or(QString()));
            }
        }
    }

private:
    RelTimes()
        : QObject(qApp) {
        m_timer.setInterval(ModuleItem::timesMs);
        connect(&m_timer, &QTimer::timeout, this, [this] { refresh(QDateTime::currentDateTime()); });
    }

    QHash<Txt*, QDateTime> m_texts;
    QTimer m_timer;
};

} // namespace

void ModuleItem::refreshTimes(const QDateTime& now) {
    RelTimes::instance().refresh(now);
}

ModuleItem::ModuleItem(Store& store, ModuleItemSpec spec, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec)) {
    // The order matters from here: labelBlock() sets m_name, the content functions place m_icon,
    // and the button takes the finished content.
    m_icon = new IconView(store, m_spec.icon.value_or(EntityKindExt::toIcon(m_spec.kind)), iconSize);
    QWidget* labels = labelBlock(store);
    QWidget* content = m_spec.listLayout ? listContent(labels) : gridContent(labels);
    m_button = new BtnEntity(store, m_spec.selected, content, m_spec.press, this);
    m_button->setAccessibleLabel(A11y::recordLabel(m_spec.name, m_spec.kind));
    // Empty and missing sub-labels are left out, so "A", an empty one and "B" read as "A, B".
    QStringList details;
    for (const SubLabel& label : m_spec.subLabels) {
        if (label.text && !label.text->isEmpty()) {
            details << *label.text;
        }
    }
    m_button->setAccessibleDescription(details.join(QStringLiteral(", ")));
    // The entries are gathered when the menu asks for them, from the actions the spec holds.
    MenuPortal::secondary(store, m_button, [this] { return menuItems(); });
    connect(m_name, &Txt::cutChanged, m_button,
            [this](bool cut) { m_button->setTooltip(cut ? m_spec.name : QString()); });
    // Made after the button, because later siblings are stacked above earlier ones in Qt.
    m_topLeft = overlay(m_spec.topLeft, this);
    m_topRight = overlay(m_spec.topRight, this);
    m_bottomRight = overlay(m_spec.bottomRight, this);
    m_drop = store.watch(dropModalProv, [this] { followDrop(); });
    // Sets the icon's first colour. It reads m_drop, so the watch has to be assigned before.
    followDrop();
}

QList<MenuItem> ModuleItem::menuItems() const {
    QList<MenuItem> items;
    if (m_spec.edit) {
        items << MenuItems::update(m_spec.edit);
    }
    if (m_spec.del) {
        items << MenuItems::del(m_spec.del);
    }
    return items;
}

QWidget* ModuleItem::labelBlock(Store& store) {
    const Qt::Alignment align = m_spec.listLayout ? Qt::AlignLeading : Qt::AlignHCenter;
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_name = Txt::item(store, m_spec.name, align);
    column->addWidget(m_name);
    // Points into m_spec.subLabels, which stays unchanged while this runs. Filtering first lets
    // the loop put separators only between visible labels: three labels give two dashes, one label
    // none.
    std::vector<const SubLabel*> shown;
    for (const SubLabel& label : m_spec.subLabels) {
        if (label.text && !label.text->isEmpty()) {
            shown.push_back(&label);
        }
    }
    if (shown.empty()) {
        return block;
    }
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    // 10/3 between the parts and the dashes that separate them.
    row->setSpacing(3);
    // In a grid this stretch and the one after the labels centre the row; a list row has only the
    // later one, so its labels start at the leading edge.
    if (!m_spec.listLayout) {
        row->addStretch(1);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
        if (i > 0) {
            row->addWidget(Txt::item3(store, QString(QChar(separator))));
        }
        Txt* part = Txt::item3(store, *shown[i]->text, shown[i]->color, align);
        part->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        part->setMinimumWidth(0);
        if (shown[i]->since) {
            RelTimes::instance().follow(part, *shown[i]->since);
        }
        row->addWidget(part, 0);
    }
    row->addStretch(1);
    column->addLayout(row);
    return block;
}

QWidget* ModuleItem::gridContent(QWidget* labels) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(5);
    // The icon in the upper four sevenths, on their bottom; the labels in the lower three, from their top.
    auto* upper = new QVBoxLayout;
    upper->addStretch(1);
    upper->addWidget(m_icon, 0, Qt::AlignHCenter | Qt::AlignBottom);
    auto* lower = new QVBoxLayout;
    lower->addWidget(labels);
    lower->addStretch(1);
    // The stretches divide the height as far as the size hints allow: content 92 high leaves 92 -
    // 8 - 5 = 79 after margins and spacing, about 45 for the icon and 34 for the labels.
    column->addLayout(upper, 4);
    column->addLayout(lower, 3);
    return content;
}

QWidget* ModuleItem::listContent(QWidget* labels) {
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    // With listMargin at 10 this gives 7 on the left and 8 on the right.
    row->setContentsMargins(listMargin - 3, 0, listMargin - 2, 0);
    row->setSpacing(listIconGap);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(labels, 1, Qt::AlignVCenter);
    // The trailing builder is called nowhere else, so a grid tile never runs it and trailing()
    // stays null there. A builder may also return null, hence the second test.
    if (m_spec.trailing) {
        m_trailing = m_spec.trailing();
    }
    if (m_trailing) {
        row->addWidget(m_trailing, 0, Qt::AlignVCenter);
    }
    return content;
}

void ModuleItem::followDrop() {
    // A drop highlight wins over the spec's own icon colour, which in turn wins over the theme's
    // primary colour. The choice is made anew at each change, so the earlier colour returns when
    // the highlight ends.
    const bool highlighted = m_drop.value().canAccept(m_spec.kind);
    m_icon->setColor(highlighted ? ColorFn([](const AppTheme& t) { return t.secondary; })
                                 : (m_spec.iconColor ? m_spec.iconColor
                                                     : ColorFn([](const AppTheme& t) { return t.primary; })));
}

void ModuleItem::resizeEvent(QResizeEvent*) {
    m_button->setGeometry(rect());
    placeCorners();
}

void ModuleItem::placeCorners() {
    // A part gets its size hint, cut to this inner area so that it cannot run past the opposite
    // inset.
    const QRect inner = rect().adjusted(cornerInset, cornerInset, -cornerInset, -cornerInset);
    const auto fit = [&inner](QWidget* part) {
        const QSize hint = part->sizeHint();
        return QSize(qMin(hint.width(), inner.width()), qMin(hint.height(), inner.height()));
    };
    if (m_topLeft) {
        m_topLeft->setGeometry(QRect(inner.topLeft(), fit(m_topLeft)));
    }
    if (m_topRight) {
        const QSize size = fit(m_topRight);
        // QRect::right() is the last column inside, hence the + 1. In a tile 120 wide the inner
        // area ends at column 114, so a part 30 wide starts at 114 - 30 + 1 = 85 and covers 85 to
        // 114.
        m_topRight->setGeometry(QRect(QPoint(inner.right() - size.width() + 1, inner.top()), size));
    }
    if (m_bottomRight) {
        const QSize size = fit(m_bottomRight);
        m_bottomRight->setGeometry(
            QRect(QPoint(inner.right() - size.width() + 1, inner.bottom() - size.height() + 1), size));
    }
}

ModuleItemStack::ModuleItemStack(Store& store, bool hasFiles, bool hasNote, QWidget* tile, QWidget* parent)
    : QWidget(parent)
    , m_tile(tile) {
    m_tile->setParent(this);
    // Without badges m_badges stays null, but the strip below the tile is still kept, so tiles in
    // a row have equal heights.
    if (!hasFiles && !hasNote) {
        return;
    }
    m_badges = new QWidget(this);
    m_badges->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(m_badges);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(badgeGap);
    if (hasFiles) {
        row->addWidget(ModuleItemBadge::files(store));
    }
    if (hasNote) {
        row->addWidget(ModuleItemBadge::note(store));
    }
}

void ModuleItemStack::resizeEvent(QResizeEvent*) {
    m_tile->setGeometry(0, 0, width(), qMax(0, height() - below));
    if (m_badges) {
        const QSize size = m_badges->sizeHint();
        // In a stack of 100 by 108 the tile is 100 by 100. A badge row of 40 by 20 then sits at x
        // 30, y 88 and covers the tile's lowest 12 pixels, which is why it is raised above it.
        m_badges->setGeometry((width() - size.width()) / 2, height() - size.height(), size.width(),
                              size.height());
        m_badges->raise();
    }
}

namespace ModuleItemInventory {

namespace {
constexpr char16_t boxIcon = 0xF466;
constexpr Argb priceColor = 0xFF00BFB9;
} // namespace

bool lowStock(const std::optional<InventoryModel>& inventory) {
    if (!inventory) {
        return false;
    }
    // A missing warning quantity counts as 0 and turns the rule off; a missing stock quantity
    // counts as 0 too. A warning at 5 is thus met by a stock of 5 or by none recorded, but not by
    // 6.
    const double warn = inventory->warnQty.value_or(0);
    return warn != 0 && inventory->qty.value_or(0) <= warn;
}

ModuleItemSpec spec(Store& store, EntityKind kind, const QString& name,
                    const std::optional<SubLabel>& subLabel, const std::optional<InventoryModel>& inventory) {
    ModuleItemSpec out{.kind = kind, .name = name};
    if (subLabel) {
        out.subLabels.push_back(*subLabel);
    }
    // The builders run after this function has returned, so they capture the store's address and
    // copies of the values, never the parameters by reference.
    Store* const s = &store;
    const std::optional<QString> stock = Fmt::qtyInv(inventory);
    out.topLeft = [s, stock] { return new ModuleItemCornerLabel(*s, stock, Qt::AlignLeft, Icon(boxIcon)); };
    const bool low = lowStock(inventory);
    // The dot is built for every item and hides itself when the stock is not low; overlay() then
    // leaves it hidden.
    out.topRight = [s, low] {
        return new ModuleItemIndicator(*s, low, false, false, QStringLiteral("stock"));
    };
    const std::optional<qint64> price = inventory ? inventory->price : std::nullopt;
    if (price && *price != 0) {
        // The price becomes text here, not in the builder, so a new money format needs a new spec.
        const QString text = store.read(moneyProv).fmt(price);
        out.bottomRight = [s, text] {
            return new ModuleItemCornerLabel(*s, text, Qt::AlignRight, std::nullopt,
                                             [](const AppTheme& t) { return t.shown(priceColor); });
        };
    }
    return out;
}

} // namespace ModuleItemInventory
