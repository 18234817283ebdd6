#include "ui/modal/blur.h"

#include <QtGlobal>
#include <array>
#include <cmath>
#include <cstddef>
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

// Sums of the four 8-bit channels of pixels, one lane each.
struct Sums final {
    quint32 c0 = 0;
    quint32 c1 = 0;
    quint32 c2 = 0;
    quint32 c3 = 0;

    void add(quint32 p) {
        c0 += p & 0xFF;
        c1 += (p >> 8) & 0xFF;
        c2 += (p >> 16) & 0xFF;
        c3 += p >> 24;
    }
    // Unsigned wrap-around cancels out: the running sums never drop below zero in truth.
    void swap(quint32 in, quint32 gone) {
        c0 += (in & 0xFF) - (gone & 0xFF);
        c1 += ((in >> 8) & 0xFF) - ((gone >> 8) & 0xFF);
        c2 += ((in >> 16) & 0xFF) - ((gone >> 16) & 0xFF);
        c3 += (in >> 24) - (gone >> 24);
    }
    // The mean over the window, with the division as a fixed-point multiplication by `scale`.
    quint32 mean(quint32 scale) const {
        const auto one = [scale](quint32 sum) {
            return qMin<quint32>(255, (sum * scale + (1u << 15)) >> 16);
        };
        return one(c0) | (one(c1) << 8) | (one(c2) << 16) | (one(c3) << 24);
    }
};

quint32 scaleFor(int r) {
    return (1u << 16) / static_cast<quint32>(2 * r + 1);
}

// A box blur of radius r along each row; the ends repeat their pixels.
void boxRows(const quint32* src, quint32* dst, int w, int h, int r) {
    const quint32 scale = scaleFor(r);
    for (int y = 0; y < h; ++y) {
        const quint32* in = src + static_cast<ptrdiff_t>(y) * w;
        quint32* out = dst + static_cast<ptrdiff_t>(y) * w;
        const auto at = [in, w](int i) { return in[qBound(0, i, w - 1)]; };
        Sums sums;
        for (int i = -r; i <= r; ++i) {
            sums.add(at(i));
        }
        for (int x = 0; x < w; ++x) {
            out[x] = sums.mean(scale);
            sums.swap(at(x + r + 1), at(x - r));
        }
    }
}

// A box blur of radius r along each column, walking row by row so that memory is read in order.
void boxColumns(const quint32* src, quint32* dst, int w, int h, int r) {
    const quint32 scale = scaleFor(r);
    const auto row = [src, w, h](int y) { return src + static_cast<ptrdiff_t>(qBound(0, y, h - 1)) * w; };
    std::vector<Sums> sums(static_cast<size_t>(w));
    for (int y = -r; y <= r; ++y) {
        const quint32* in = row(y);
        for (int x = 0; x < w; ++x) {
            sums[static_cast<size_t>(x)].add(in[x]);
        }
    }
    for (int y = 0; y < h; ++y) {
        quint32* out = dst + static_cast<ptrdiff_t>(y) * w;
        const quint32* in = row(y + r + 1);
        const quint32* gone = row(y - r);
        for (int x = 0; x < w; ++x) {
            Sums& s = sums[static_cast<size_t>(x)];
            out[x] = s.mean(scale);
            s.swap(in[x], gone[x]);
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
        if (r == 0) {
            continue;
        }
        boxRows(a.data(), b.data(), w, h, r);
        boxColumns(b.data(), a.data(), w, h, r);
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
