#include "ui/modal/blur.h"

#include <array>
#include <cmath>
#include <vector>

namespace {

// The widths of three box blurs whose succession approximates a Gaussian of this sigma.
std::array<int, 3> boxWidths(qreal sigma) {
    constexpr int n = 3;
    const qreal ideal = std::sqrt(12 * sigma * sigma / n + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const qreal mIdeal =
        (12 * sigma * sigma - n * lower * lower - 4 * n * lower - 3 * n) / (-4.0 * lower - 4);
    const int m = static_cast<int>(std::lround(mIdeal));
    std::array<int, 3> out{};
    for (int i = 0; i < n; ++i) {
        out[static_cast<size_t>(i)] = i < m ? lower : upper;
    }
    return out;
}

// One box blur of radius r along lines of `count` pixels `stride` apart, for `lines` lines `lineStep` apart.
void boxPass(const std::vector<quint32>& src, std::vector<quint32>& dst, int count, int stride, int lines,
             int lineStep, int r) {
    const int window = 2 * r + 1;
    for (int line = 0; line < lines; ++line) {
        const size_t base = static_cast<size_t>(line) * static_cast<size_t>(lineStep);
        const auto at = [&](int i) {
            return src[base + static_cast<size_t>(qBound(0, i, count - 1) * stride)];
        };
        std::array<int, 4> sum{};
        for (int i = -r; i <= r; ++i) {
            const quint32 p = at(i);
            for (int c = 0; c < 4; ++c) {
                sum[static_cast<size_t>(c)] += static_cast<int>((p >> (8 * c)) & 0xFF);
            }
        }
        for (int i = 0; i < count; ++i) {
            quint32 out = 0;
            for (int c = 0; c < 4; ++c) {
                const int value = (sum[static_cast<size_t>(c)] + window / 2) / window;
                out |= static_cast<quint32>(value) << (8 * c);
            }
            dst[base + static_cast<size_t>(i * stride)] = out;
            const quint32 in = at(i + r + 1);
            const quint32 gone = at(i - r);
            for (int c = 0; c < 4; ++c) {
                sum[static_cast<size_t>(c)] +=
                    static_cast<int>((in >> (8 * c)) & 0xFF) - static_cast<int>((gone >> (8 * c)) & 0xFF);
            }
        }
    }
}

} // namespace

namespace Blur {

QImage gaussian(const QImage& image, qreal sigma) {
    QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width();
    const int h = src.height();
    if (w == 0 || h == 0 || sigma <= 0) {
        return src;
    }
    std::vector<quint32> a(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const quint32*>(src.constScanLine(y));
        std::copy(row, row + w, a.begin() + static_cast<std::ptrdiff_t>(y) * w);
    }
    std::vector<quint32> b(a.size());
    for (const int width : boxWidths(sigma)) {
        const int r = (width - 1) / 2;
        boxPass(a, b, w, 1, h, w, r);
        boxPass(b, a, h, w, w, 1, r);
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(image.devicePixelRatio());
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        std::copy(a.begin() + static_cast<std::ptrdiff_t>(y) * w,
                  a.begin() + static_cast<std::ptrdiff_t>(y + 1) * w, row);
    }
    return out;
}

} // namespace Blur
