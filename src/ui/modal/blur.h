#pragma once

#include <QImage>

namespace Blur {

// A Gaussian blur of the given sigma (in the image's pixels), horizontally and vertically, as three box
// blurs; the edges repeat their outermost pixels. The result is premultiplied ARGB with the image's pixel
// ratio.
QImage gaussian(const QImage& image, qreal sigma);

} // namespace Blur
