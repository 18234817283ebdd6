/*
 * Paints a rounded frame behind a child that the layout's margins keep inside it. The options and
 * the choice of drawing a border are fixed at construction, while the colours are looked up in the
 * theme at each paint, so a repaint picks up a changed theme.
 */
#include "ui/base/base_cont.h"

#include <QPainter>
#include <QVBoxLayout>

// m_noBorder is computed from m_opts, so m_opts must stay declared before it: members are
// initialised in declaration order.
BaseCont::BaseCont(Store& store, QWidget* child, BaseContOpts opts, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_opts(std::move(opts))
    , m_noBorder(m_opts.bg && !m_opts.border)
    , m_child(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, m_opts.compact ? 5 : 10, 10, m_opts.compact ? 5 : 10);
    layout->addWidget(child);
}

BaseCont* BaseCont::module(Store& store, QWidget* child, QWidget* parent) {
    return new BaseCont(store, child, BaseContOpts{.bg = [](const AppTheme& t) { return t.moduleBg; }},
                        parent);
}

QColor BaseCont::background() const {
    return toQColor(pick(m_opts.bg, m_theme.get(), m_theme->bg));
}

std::optional<QColor> BaseCont::borderColor() const {
    if (m_noBorder) {
        return std::nullopt;
    }
    return toQColor(pick(m_opts.border, m_theme.get(), m_theme->textLightest));
}

void BaseCont::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal r = AppTheme::borderRadius;
    const std::optional<QColor> border = borderColor();
    painter.setBrush(background());
    if (border) {
        painter.setPen(QPen(*border, 1));
        // The half-pixel inset centres the 1-wide pen at 0.5, so it covers 0 to 1 and isn't
        // clipped at the widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), r, r);
    } else {
        painter.setPen(Qt::NoPen);
        painter.drawRoundedRect(QRectF(rect()), r, r);
    }
}
