#pragma once

#include "model/entity_model.h"
#include "state/file_acts.h"
#include "state/file_list_noti.h"
#include "state/menu_notifier.h"
#include "state/store.h"

#include <QList>
#include <QWidget>
#include <functional>

class BtnBase;
class FileThumb;
class IconView;
class QHBoxLayout;
class Txt;

/*
 * One attached file as a chip 26 high on the hover ground: a thumbnail 30 wide for an image (see FileThumb),
 * the file type's icon in the primary colour otherwise, the red broken-file icon for a file without a path;
 * then, 10 after, its name with extension in the button style and the primary colour. A completed tap (on
 * release, so that the strip holding it can be dragged) opens the file with its default application; a
 * secondary or long press opens the menu with Edit (renaming it through the file form) and Delete (after a
 * confirmation with its path). The chip follows the file's cell, so a rename shows at once. `position` tells
 * where the file stands in its owner's list when the menu acts.
 */
class FileItem : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileItem)

public:
    using Position = std::function<int()>;

    static constexpr int chipHeight = 26;
    static constexpr int nameGap = 10;
    static constexpr int iconMargin = 8;
    static constexpr qreal iconSize = 16;

    FileItem(Store& store, const FileOwner& owner, const FileModel& file, Position position,
             QWidget* parent = nullptr);

    const FileModel& file() const { return m_file.value(); }
    BtnBase* button() const { return m_button; }
    // Null unless the chip shows an image's thumbnail, an icon or the name respectively.
    FileThumb* thumb() const { return m_thumb; }
    IconView* icon() const { return m_icon; }
    Txt* name() const { return m_name; }
    // The menu's entries.
    QList<MenuItem> menuItems() const;
    // Watches the chip's presses and moves, so that a drag along it scrolls the strip holding it.
    void setScroller(QObject* scroller);

protected:
    // A code's chip: the thumbnail or the icon alone, with Delete alone in its menu.
    FileItem(Store& store, const FileOwner& owner, const FileModel& file, Position position, bool code,
             QWidget* parent);

private:
    void rebuild();

    Store& m_store;
    FileOwner m_owner;
    Position m_position;
    bool m_code;
    Watch<ItemNoti<FileModel>> m_file;
    QHBoxLayout* m_row;
    BtnBase* m_button = nullptr;
    FileThumb* m_thumb = nullptr;
    IconView* m_icon = nullptr;
    Txt* m_name = nullptr;
    QObject* m_scroller = nullptr;
};

/*
 * One code file of a record as a chip: as an attachment's chip, without the name (the icon of a file that is
 * no image with 8 on either side), and with Delete alone in its menu. Deleting a code leaves the record's
 * attachments alone.
 */
class CodeItem final : public FileItem {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CodeItem)

public:
    CodeItem(Store& store, const FileOwner& owner, const FileModel& file, Position position,
             QWidget* parent = nullptr);
};
