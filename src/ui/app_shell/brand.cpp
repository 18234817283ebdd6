/*
 * Turns a brand asset into a QImage and can recolour it: SVGs are drawn at the wanted height,
 * other formats are decoded at their stored size. A failure on either path ends as a null image,
 * which tinted() passes through, so a caller can test isNull() once at the end.
 */
#include "ui/app_shell/brand.h"

#include "io/assets.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace Brand {

QImage image(const QString& asset, int height) {
    const Res<QByteArray> bytes = Assets::load(asset);
    if (bytes.isErr()) {
        return {};
    }
    if (asset.endsWith(QStringLiteral(".svg"))) {
        // Drawn at the size it is shown at, for the screen's pixel density; no image reader is involved.
        QSvgRenderer renderer(*bytes.value());
        if (!renderer.isValid() || height <= 0) {
            logger().error(QStringLiteral("couldn't draw image asset: ") + asset);
            return {};
        }
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        // The huge width bound leaves the height to decide: a 200x100 SVG at height 50 and ratio 2
        // is drawn at 200x100 device pixels.
        const QSizeF size =
            QSizeF(renderer.defaultSize()).scaled(QSizeF(1e9, height * ratio), Qt::KeepAspectRatio);
        QImage drawn(size.toSize(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        renderer.render(&painter);
        painter.end();
        // Set after drawing, so that the painter works in device pixels; the 200x100 image then
        // counts as 100x50.
        drawn.setDevicePixelRatio(ratio);
        return drawn;
    }
    QImage out;
    if (!out.loadFromData(*bytes.value())) {
        logger().error(QStringLiteral("couldn't decode image asset: ") + asset);
        return {};
    }
    return out;
}

QImage tinted(const QImage& image, const QColor& tint) {
    if (image.isNull()) {
        return image;
    }
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&out);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(out.rect(), tint);
    // Multiplying fills the transparent pixels too: the original's alpha cuts them out again.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, image);
    painter.end();
    return out;
}

} // namespace Brand
