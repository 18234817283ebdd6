#include "ui/app_shell/brand.h"

#include "io/assets.h"

#include <QPainter>

namespace Brand {

QImage image(const QString& asset) {
    const Res<QByteArray> bytes = Assets::load(asset);
    if (bytes.isErr()) {
        return {};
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
