#pragma once

#include "state/money_format_notifier.h"
#include "ui/dashboard/module/entity_module.h"

#include <QList>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class BtnMore;
class IconView;
class ModuleItem;
class QScrollArea;
class QStackedLayout;

namespace module_detail {

// A tile placed by the list: it follows its record's cell and can be put into a cell of the list.
class PlacedTile : public QWidget {
public:
    virtual void placeIn(const QRect& cell) = 0;

protected:
    explicit PlacedTile(QWidget* parent = nullptr)
        : QWidget(parent) {}
};

// The kind's list as ModuleItems needs it, whatever the record type.
class ItemsSource {
public:
    virtual ~ItemsSource() = default;

    virtual bool hasList() const = 0;
    // The error of a failed first fetch; nothing otherwise.
    virtual std::optional<QString> error() const = 0;
    virtual int count() const = 0;
    virtual std::optional<qint64> idAt(int index) const = 0;
    virtual bool hasMore() const = 0;
    virtual bool loadingMore() const = 0;
    // Fetches the next page.
    virtual void load() = 0;
    // The tile of the record at the position; `scroller` watches the tile's button, so dragging across a
    // tile scrolls the list.
    virtual PlacedTile* tile(int index, QWidget* parent, QObject* scroller) = 0;

protected:
    ItemsSource() = default;
    ItemsSource(const ItemsSource&) = default;
    ItemsSource& operator=(const ItemsSource&) = default;
};

} // namespace module_detail

/*
 * The records of a module: the kind's list (listProv) as a grid of square tiles or a list of rows in a
 * scrolling view, with the load-more button after the last record while more may exist, and the kind's large
 * icon when there is none; the waiting bar or the error while there is no list. Tiles are made only for the
 * records in view (and kept for the records already shown), so a long list costs no more than the tiles seen.
 * A change of the list keeps the tiles of the records that stay where they were, since each tile follows its
 * own record's cell.
 */
class ModuleItems final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleItems)

public:
    static constexpr int gap = 10;
    static constexpr int dashboardColumns = 3;
    static constexpr int homeMaxSide = 140;
    static constexpr int emptyIconSize = 100;
    static constexpr int emptyTop = 60;

    ModuleItems(Store& store, EntityKind kind, ModuleOpts opts, QWidget* parent = nullptr);
    ~ModuleItems() override;

    // What a module or a data view of the kind shows without records: the kind's large icon near the top.
    static QWidget* emptyView(Store& store, EntityKind kind);

    // The records in the list; 0 without a list.
    int count() const;
    // The tiles made so far, in list order.
    QList<ModuleItem*> tiles() const;
    // The tile of the record at the position, made when it was not yet; null outside the list.
    ModuleItem* tileAt(int index);
    BtnMore* moreButton() const { return m_more; }
    // Whether the load-more button shows.
    bool offersMore() const;
    // The large icon shown for an empty list, when it shows.
    IconView* emptyIcon() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    // The cell of the record at the position in the scrolled content.
    QRect cellRect(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The arrow keys move the focus between the tiles, making (and scrolling to) the ones not made yet.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void follow();
    void dropTiles(int from);
    void dropAllTiles();
    void layoutContent();
    void fillVisible();
    int columns() const;
    int side() const;
    int recordsHeight() const;

    Store& m_store;
    EntityKind m_kind;
    ModuleOpts m_opts;
    std::unique_ptr<module_detail::ItemsSource> m_source;
    QStackedLayout* m_pages;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QObject* m_dragScroll;
    BtnMore* m_more;
    QWidget* m_empty;
    QWidget* m_when = nullptr;
    std::map<int, module_detail::PlacedTile*> m_tiles;
    // The ids of the records shown, to keep the tiles of those that stay in place.
    std::vector<std::optional<qint64>> m_ids;
    Watch<MoneyFormatNotifier> m_money;
};
