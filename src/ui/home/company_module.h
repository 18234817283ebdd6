#pragma once

#include "model/company_model.h"
#include "state/backup_noti.h"
#include "state/ent_list_notifier.h"
#include "ui/theme_ref.h"

#include <QList>
#include <QWidget>
#include <functional>

class BtnEntity;
class Txt;
class WhenHost;

// What the company list does with the company a tile stands for.
using EnterCompany = std::function<void(const CompanyModel& company)>;

/*
 * The actions of the company list: create through the company form, rename through the name-only form (the
 * tile's own record, its folder renamed), back up to an archive, restore one as a new company, delete after
 * asking. A company that is open cannot be renamed or
 * deleted; the data facade refuses it.
 */
namespace CompanyActs {
void add(Store& store);
void edit(Store& store, const CompanyModel& company);
void del(Store& store, int position, const CompanyModel& company);
// Asks for a backup archive, then for the new company's name (the backup's own, or a free variant of it when
// that is taken); the restore runs in the background and the company joins the list when done.
void restore(Store& store);
} // namespace CompanyActs

/*
 * One company tile: a square entity button with the company icon over the name (two lines at most). It
 * follows its record's cell, so a rename shows in place. A press enters the company; a secondary press opens
 * the menu with Edit, Back up… and Delete. Not draggable. Assistive technology reads the name and the kind.
 */
class CompanyTile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanyTile)

public:
    static constexpr qreal iconSize = 30;
    static constexpr char16_t backupIcon = 0xF187;

    CompanyTile(Store& store, int position, const CompanyModel& company, EnterCompany enter,
                QWidget* parent = nullptr);

    // The record as its cell holds it now.
    const CompanyModel& company() const { return m_item.value(); }
    BtnEntity* button() const { return m_button; }
    QString name() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Names the button for assistive technology: the company's name and kind.
    void nameButton();

    Watch<EntItemNoti<CompanyModel>> m_item;
    BtnEntity* m_button;
    Txt* m_name;
};

/*
 * Square tiles at most `maxSide` wide, as many to a row as fit, filling the row, `gap` apart both ways. Owns
 * the tiles.
 */
class TileGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TileGrid)

public:
    static constexpr int maxSide = 140;
    // Below it a row takes fewer tiles instead of smaller ones, so a name always has room.
    static constexpr int minSide = 100;
    static constexpr int gap = 10;

    explicit TileGrid(const QList<QWidget*>& tiles, QWidget* parent = nullptr);

    // Tiles per row at a width.
    static int columns(int width);
    // The side of a tile at a width: the row filled, between minSide and maxSide.
    static int side(int width);
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    // The arrow keys move the focus between the tiles.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QWidget*> m_tiles;
};

/*
 * The company list of the home view: the module box (full width, 450 high, module background) with the header
 * "Companies", a busy line while a backup or restore runs, the open-folder, restore and add buttons, and the
 * grid of company tiles; the large company icon when
 * there is no company yet. In a low window the box gives up height down to one row of tiles, and the grid
 * scrolls.
 */
class CompanyModule final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanyModule)

public:
    static constexpr int boxHeight = 450;
    // The header and one row of the largest tiles, so that scrolling can show every tile whole.
    static constexpr int minBoxHeight = 200;
    static constexpr char16_t folderIcon = 0xF07B;
    static constexpr char16_t restoreIcon = 0xF1DA;
    static QString busyText() { return QStringLiteral("Working on a backup…"); }

    CompanyModule(Store& store, EnterCompany enter, QWidget* parent = nullptr);

    QList<CompanyTile*> tiles() const;
    QSize sizeHint() const override;

private:
    void follow();
    QWidget* listView(const ListState<CompanyModel>& list);

    Store& m_store;
    EnterCompany m_enter;
    Watch<EntListNotifier<CompanyModel>> m_list;
    Watch<BackupNoti> m_backups;
    WhenHost* m_host;
};
