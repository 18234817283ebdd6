/*
 * Lays a message, led by an icon unless compact, over a rounded box that the widget paints itself.
 * The icon is decided once at construction; setError replaces only the text.
 */
#include "ui/base/error_text.h"

#include "ui/base/icon_view.h"
#include "ui/base/txt.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr char16_t warningIcon = Icons::warning;

} // namespace

ErrorText::ErrorText(Store& store, const QString& error, bool compact, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_txt(new Txt(store, TxtRole::label, error,
                    TxtOpts{.maxLines = 0, .color = [](const AppTheme& t) { return t.bg; }, .sel = true})) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(8);
    if (!compact) {
        row->addWidget(new IconView(store, warningIcon, 11, [](const AppTheme& t) { return t.bg; }), 0,
                       Qt::AlignVCenter);
    }
    // Stretch 1 gives the text the width the icon leaves, and adding it makes this widget its
    // parent.
    row->addWidget(m_txt, 1);
}

void ErrorText::setError(const QString& error) {
    m_txt->setText(error);
}

void ErrorText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without this the painter's default pen would draw an outline round the box.
    painter.setPen(Qt::NoPen);
    // Read from the theme at each paint, so no colour is kept that could go stale.
    painter.setBrush(toQColor(m_theme->error));
    painter.drawRoundedRect(QRectF(rect()), AppTheme::borderRadius, AppTheme::borderRadius);
}
