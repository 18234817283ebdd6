/*
 * Chooses the window's rectangle from the saved geometry or, failing that, from the primary
 * screen. save writes under the key that restore reads, in Qt's own opaque geometry format.
 */
#include "ui/app_shell/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>

namespace {

QSettings settings() {
    return QSettings(QStringLiteral("Morvane"), QStringLiteral("Morvane"));
}

QString geometryKey() {
    return QStringLiteral("window/geometry");
}

constexpr QSize preferred(1280, 800);

} // namespace

namespace WindowPlacement {

QSize firstSize(QSize available) {
    constexpr double share = 0.9;
    // A free area of 1366 × 768 gives 1229 × 691; one of 1920 × 1080 allows 1728 × 972, so the
    // preferred 1280 × 800 stands.
    return preferred.boundedTo(
        QSize(static_cast<int>(available.width() * share), static_cast<int>(available.height() * share)));
}

void restore(QWidget& window) {
    const QByteArray saved = settings().value(geometryKey()).toByteArray();
    // Saved data that Qt rejects falls through to the first-start placement.
    if (!saved.isEmpty() && window.restoreGeometry(saved)) {
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(preferred);
        return;
    }
    const QRect available = screen->availableGeometry();
    window.setGeometry(
        QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, firstSize(available.size()), available));
}

void save(const QWidget& window) {
    settings().setValue(geometryKey(), window.saveGeometry());
}

} // namespace WindowPlacement
