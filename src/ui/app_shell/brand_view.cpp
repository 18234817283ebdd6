/*
 * Loads the image once and keeps it unchanged in m_image, while restyle() derives m_shown from it,
 * so a second theme change never tints an already tinted image. The size hint is measured on the
 * former, painting uses the latter.
 */
#include "ui/app_shell/brand_view.h"

#include "ui/app_shell/brand.h"

#include <QPainter>

BrandView::BrandView(Store& store, const QString& asset, int height, bool tint, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this, [this] { restyle(); })
    , m_image(Brand::image(asset, height))
    , m_height(height)
    , m_tint(tint) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    restyle();
}

void BrandView::restyle() {
    m_shown = m_tint ? Brand::tinted(m_image, toQColor(m_theme->primary)) : m_image;
}

QSize BrandView::sizeHint() const {
    // Without an image the view still asks for a square, and the division below never meets a zero
    // height.
    if (m_image.isNull() || m_image.height() == 0) {
        return {m_height, m_height};
    }
    return {qRound(qreal(m_image.width()) * m_height / m_image.height()), m_height};
}

void BrandView::paintEvent(QPaintEvent*) {
    if (m_shown.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize size = m_shown.size().scaled(rect().size(), Qt::KeepAspectRatio);
    const QRect box(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.drawImage(box, m_shown);
}
