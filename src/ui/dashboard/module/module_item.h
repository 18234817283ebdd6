#pragma once

#include "model/enums.h"
#include "model/inventory_model.h"
#include "state/drop_modal.h"
#include "state/menu_notifier.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/theme_ref.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class BtnEntity;
class IconView;
class Txt;

// One text under a tile's name, in its own colour (the theme's light text when none).
struct SubLabel final {
    std::optional<QString> text{};
    ColorFn color{};
    // Set when the text is the distance of this moment from now ("a few seconds ago"): the tile keeps it true
    // as time passes.
    std::optional<QDateTime> since{};
};

// Makes one of a tile's optional parts (a corner, the trailing element).
using PartBuilder = std::function<QWidget*()>;

// Everything a tile shows and does. Every field has the plain tile's default.
struct ModuleItemSpec final {
    // The record's kind: its icon, and whether the drop dialog highlights it.
    EntityKind kind = EntityKind::entity;
    QString name{};
    // Instead of the kind's icon.
    std::optional<Icon> icon{};
    // The primary colour when none.
    ColorFn iconColor{};
    std::vector<SubLabel> subLabels{};
    PartBuilder topLeft{};
    PartBuilder topRight{};
    PartBuilder bottomRight{};
    // List rows only: after the labels.
    PartBuilder trailing{};
    // Drawn on the hover background.
    bool selected = false;
    bool listLayout = false;
    // Runs on a completed tap; nothing happens without one.
    Action press{};
    // The menu's entries; an entry without its action is not offered.
    Action edit{};
    Action del{};
};

/*
 * One record tile of a module: in a grid, the icon over the name and the sub-labels; in a list, a row of the
 * icon, the labels and the trailing element. The corners carry their labels and the status dot. The whole
 * tile is one entity button (acting on release); a secondary or long press opens the menu with Edit and
 * Delete. The icon takes the secondary colour while the drop dialog takes records of the tile's kind.
 * Assistive technology reads the name and the kind, and the sub-labels as its description.
 */
class ModuleItem final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleItem)

public:
    static constexpr qreal iconSize = 30;
    static constexpr int listRowHeight = 54;
    static constexpr int listMargin = 10;
    static constexpr int listIconGap = 15;
    static constexpr int cornerInset = 5;
    static constexpr char16_t separator = u'-';

    ModuleItem(Store& store, ModuleItemSpec spec, QWidget* parent = nullptr);

    const ModuleItemSpec& spec() const { return m_spec; }
    BtnEntity* button() const { return m_button; }
    IconView* iconView() const { return m_icon; }
    // The corner parts, null when the tile has none.
    QWidget* topLeft() const { return m_topLeft; }
    QWidget* topRight() const { return m_topRight; }
    QWidget* bottomRight() const { return m_bottomRight; }
    QWidget* trailing() const { return m_trailing; }
    // The menu's entries as the tile offers them now.
    QList<MenuItem> menuItems() const;

    // Every relative time a tile shows is set anew as at `now`, hidden ones when they show again. One timer
    // for all tiles does it every `timesMs` while any tile shows one; the work is the tiles made, never the
    // company's records.
    static void refreshTimes(const QDateTime& now);
    static constexpr int timesMs = 10000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* gridContent(QWidget* labels);
    QWidget* listContent(QWidget* labels);
    QWidget* labelBlock(Store& store);
    void followDrop();
    void placeCorners();

    ModuleItemSpec m_spec;
    Watch<DropModalNotifier> m_drop;
    BtnEntity* m_button = nullptr;
    IconView* m_icon = nullptr;
    // The record's name; while its lines cut it, the tile's tooltip shows it whole.
    Txt* m_name = nullptr;
    QWidget* m_topLeft = nullptr;
    QWidget* m_topRight = nullptr;
    QWidget* m_bottomRight = nullptr;
    QWidget* m_trailing = nullptr;
};

/*
 * A tile with the marks of what its record carries: when it has attached files or a note, the filled badges
 * (files first) in a row centred on the tile's bottom edge, reaching 8 below it. Owns the tile, which fills
 * it but for the strip of 8 at its bottom left for the badges.
 */
class ModuleItemStack final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleItemStack)

public:
    static constexpr int below = 8;
    static constexpr int badgeGap = 4;

    ModuleItemStack(Store& store, bool hasFiles, bool hasNote, QWidget* tile, QWidget* parent = nullptr);

    QWidget* tile() const { return m_tile; }
    // Null without badges.
    QWidget* badges() const { return m_badges; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* m_tile;
    QWidget* m_badges = nullptr;
};

namespace ModuleItemInventory {

// The stock dot's rule: a warning quantity other than 0 and a quantity at most that.
bool lowStock(const std::optional<InventoryModel>& inventory);

// The tile of a catalogue item: the sub-label (when given) alone under the name, the stock in the top-left
// corner, the "stock" dot at the top right, the unit price (when set and not 0) at the bottom right; a grid
// tile. The price prints in the current money format.
ModuleItemSpec spec(Store& store, EntityKind kind, const QString& name,
                    const std::optional<SubLabel>& subLabel, const std::optional<InventoryModel>& inventory);

} // namespace ModuleItemInventory
