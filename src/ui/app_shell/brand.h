#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// The brand images of the assets ("assets/brand/...").
namespace Brand {

inline QString icon() {
    return QStringLiteral("assets/brand/icon@128.png");
}
// The same mark drawn for any size.
inline QString iconSvg() {
    return QStringLiteral("assets/brand/icon.svg");
}
inline QString fullWhite() {
    return QStringLiteral("assets/brand/full_white@128.png");
}

// The image of the asset; a null image (logged) when it cannot be read. An SVG asset is drawn `height` pixels
// high for the screen's pixel density.
QImage image(const QString& asset, int height = 0);
// The image with every colour multiplied by the tint, alpha kept: its white turns into the tint.
QImage tinted(const QImage& image, const QColor& tint);

} // namespace Brand
