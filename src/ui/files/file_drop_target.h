#pragma once

#include "state/file_acts.h"
#include "state/store.h"
#include "ui/theme_ref.h"

#include <QStringList>
#include <QWidget>
#include <optional>

class QMimeData;

/*
 * Takes files dragged in from the operating system's file manager and attaches them to a record. While
 * local files are dragged over it (from entering until leaving or dropping) the content is hidden, keeping
 * its size, under an overlay of that size: the success hover ground with the layout's corner radius, a
 * dashed rounded border (radius 6, stroke 2, dashes of 4 with gaps of 4, 2 inside) and a centred
 * circle-chevron-down, both in the success colour. Dropping uploads the files one after another in the
 * dropped order, stopping at the first that fails. Drags that carry anything but local files are refused.
 */
class FileDropTarget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileDropTarget)

public:
    static constexpr char16_t dropIcon = 0xF13A;
    static constexpr qreal dropIconSize = 40;
    static constexpr Argb accent = 0xFF00BFB9;
    static constexpr qreal borderRadius = 6;
    static constexpr qreal borderWidth = 2;
    static constexpr qreal dash = 4;
    static constexpr qreal borderInset = 2;

    // Takes over the content, which fills it.
    FileDropTarget(Store& store, QWidget* content, EntityKind ownerKind, qint64 ownerId,
                   QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    QWidget* overlay() const { return m_overlay; }
    // Whether files hover over it now.
    bool isHovered() const;

    // The local files a drag carries, in its order; nothing when it carries anything else.
    static std::optional<QStringList> localFiles(const QMimeData* mime);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void setHovered(bool hovered);

    Store& m_store;
    FileOwner m_owner;
    QWidget* m_content;
    QWidget* m_overlay;
};
