/*
 * Accepts local files dragged onto a widget and uploads them to one record. Entering checks what
 * the drag carries and, if it fits, swaps the content for a painted overlay. Moves then go by that
 * overlay alone, while leaving and dropping bring the content back. A drop reads the paths again
 * from its own event before passing them on with the owner.
 */
#include "ui/files/file_drop_target.h"

#include "state/app_theme.h"
#include "ui/base/icon_view.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// What lies over the hidden content while files hover: drawn only, it takes no events, so the drag's
// events reach the target beneath it.
class DropOverlay final : public QWidget {
public:
    DropOverlay(Store& store, QWidget* parent)
        : QWidget(parent)
        , m_theme(store, this) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.setPen(Qt::NoPen);
        // The ground is filled without a pen and the border is later stroked without a brush, so
        // neither pass paints over the other's part.
        painter.setBrush(toQColor(m_theme.get().successHover));
        painter.drawRoundedRect(box, AppTheme::borderRadius, AppTheme::borderRadius);

        const QColor accent = toQColor(FileDropTarget::accent);
        // With a stroke of 2, dashes and gaps of 4 become a pattern of 2 and 2.
        QPen pen(accent, FileDropTarget::borderWidth);
        // Dash lengths are in units of the stroke's width.
        pen.setDashPattern({FileDropTarget::dash / FileDropTarget::borderWidth,
                            FileDropTarget::dash / FileDropTarget::borderWidth});
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // A stroke is centred on its path, so half its width is added: 2 + 2 / 2 = 3. In a box 100
        // wide the path runs from 3 to 97, and the stroke's outer edge lies 2 inside the box.
        const qreal inset = FileDropTarget::borderInset + FileDropTarget::borderWidth / 2;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), FileDropTarget::borderRadius,
                                FileDropTarget::borderRadius);

        paintIcon(painter, box, Icon(FileDropTarget::dropIcon), FileDropTarget::dropIconSize, accent);
    }

private:
    ThemeRef m_theme;
};

} // namespace

FileDropTarget::FileDropTarget(Store& store, QWidget* content, EntityKind ownerKind, qint64 ownerId,
                               QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_owner{.kind = ownerKind, .id = ownerId}
    , m_content(content)
    , m_overlay(new DropOverlay(store, this)) {
    setAcceptDrops(true);
    // Hidden under the overlay, the content still holds its place.
    QSizePolicy policy = m_content->sizePolicy();
    // Without this the layout would give up the content's space, and the target could shrink under
    // the pointer in the middle of a drag.
    policy.setRetainSizeWhenHidden(true);
    m_content->setSizePolicy(policy);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_content);
    m_overlay->hide();
}

bool FileDropTarget::isHovered() const {
    // The overlay's own shown or hidden state is the hover flag. Asking relative to this widget
    // keeps the answer right even when the target itself is not on screen.
    return m_overlay->isVisibleTo(this);
}

std::optional<QStringList> FileDropTarget::localFiles(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) {
        return std::nullopt;
    }
    QStringList paths;
    for (const QUrl& url : mime->urls()) {
        // One address that is not a local file refuses the whole drag: two files and a web link
        // give nothing, not two paths.
        if (!url.isLocalFile()) {
            return std::nullopt;
        }
        paths << url.toLocalFile();
    }
    // A returned list therefore holds at least one path.
    if (paths.isEmpty()) {
        return std::nullopt;
    }
    return paths;
}

void FileDropTarget::dragEnterEvent(QDragEnterEvent* event) {
    if (!localFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    // Asks for a copy whatever the source proposes, so that a move is not reported back and the
    // source keeps its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    setHovered(true);
}

void FileDropTarget::dragMoveEvent(QDragMoveEvent* event) {
    // The paths were checked on entering; they need not be read again on each move.
    if (!isHovered()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FileDropTarget::dragLeaveEvent(QDragLeaveEvent* event) {
    setHovered(false);
    event->accept();
}

void FileDropTarget::dropEvent(QDropEvent* event) {
    // A drop is not followed by a leave event, so the content has to be brought back here, also
    // when the drop is then refused.
    setHovered(false);
    const std::optional<QStringList> paths = localFiles(event->mimeData());
    if (!paths) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    FileActGen(m_store).uploadAll(m_owner, *paths);
}

void FileDropTarget::resizeEvent(QResizeEvent*) {
    // The overlay is not in the layout, so it has to be sized by hand.
    m_overlay->setGeometry(rect());
}

void FileDropTarget::setHovered(bool hovered) {
    m_content->setVisible(!hovered);
    m_overlay->setVisible(hovered);
    if (hovered) {
        // The overlay was made before the layout took in the content, so it starts out lower in
        // the stacking order.
        m_overlay->raise();
    }
}
