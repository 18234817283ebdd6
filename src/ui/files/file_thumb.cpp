#include "ui/files/file_thumb.h"

#include "core/fres.h"
#include "state/app_theme.h"
#include "ui/base/icon_view.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Thumbnails wait for one another rather than for the uploads and documents that share the global pool.
QThreadPool* thumbPool() {
    static QThreadPool* pool = [] {
        auto* made = new QThreadPool(QCoreApplication::instance());
        made->setMaxThreadCount(2);
        return made;
    }();
    return pool;
}

// Runs on a worker. The reader scales while decoding where the format allows it (JPEG), so a large photo
// never exists at full size; null when the file is no readable image.
QImage decodeCover(const QString& path, QSize box) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (full.isValid() && !full.isEmpty()) {
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

} // namespace

FileThumb::FileThumb(const QString& path, QWidget* parent)
    : QWidget(parent)
    , m_path(path) {
    setFixedSize(thumbWidth, thumbHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    decode();
}

void FileThumb::setPath(const QString& path) {
    if (path == m_path) {
        return;
    }
    m_path = path;
    decode();
}

void FileThumb::decode() {
    m_image = QImage();
    m_settled = false;
    const int generation = ++m_generation;
    update();
    const qreal ratio = devicePixelRatioF();
    const QSize box = (QSizeF(thumbWidth, thumbHeight) * ratio).toSize();
    FResExt::when(
        FutureExt::asRes(QtConcurrent::run(thumbPool(), decodeCover, m_path, box),
                         QStringLiteral("Couldn't decode image file."), this),
        this,
        [this, generation](const QString&) {
            if (generation == m_generation) {
                m_settled = true;
                update();
                emit settled();
            }
        },
        [this, generation, ratio](const std::optional<QImage>& image) {
            if (generation != m_generation) {
                return;
            }
            m_image = image.value_or(QImage());
            m_image.setDevicePixelRatio(ratio);
            m_settled = true;
            update();
            emit settled();
        });
}

void FileThumb::paintEvent(QPaintEvent*) {
    if (!m_settled) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    if (m_image.isNull()) {
        paintIcon(painter, box, Icon(brokenIcon), brokenIconSize, toQColor(Colors::error));
        return;
    }
    // Cover: the middle of the picture, as much of it as the box's proportions take.
    const QSizeF picture = QSizeF(m_image.size()) / m_image.devicePixelRatio();
    const QSizeF shown = box.size().scaled(picture, Qt::KeepAspectRatio);
    const QRectF source(
        QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
    QPainterPath clip;
    const qreal radius = AppTheme::borderRadius / 2;
    clip.addRoundedRect(box, radius, radius);
    painter.setClipPath(clip);
    const qreal ratio = m_image.devicePixelRatio();
    painter.drawImage(box, m_image, QRectF(source.topLeft() * ratio, source.size() * ratio));
}
