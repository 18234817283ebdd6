/*
 * Wraps a dashboard module so that a dragged record can be dropped on it. The watched drag kind
 * runs follow(), which asks a ModuleDropHandler whether the module accepts that kind and shows or
 * hides the zone to match. setDragOver() recolours the zone and hint and starts an animation,
 * whose values pass through setScale() to the Shrunk picture lying over the live module.
 * takeDrop() hands the record to a fresh handler. No layout is used: module, picture and zone are
 * stacked in that order and resized together in resizeEvent().
 */
#include "ui/dnd/module_drop_target.h"

#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/dnd/drop_cont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

DropHintBox::DropHintBox(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Reads m_hovering when it is called, not when it is made, so its result follows the hover
    // state at that moment.
    const auto fg = [this](const AppTheme& t) { return m_hovering ? t.bg : t.secondary; };
    m_icon = new IconView(store, Icon(icon), iconSize, fg);
    m_text =
        new Txt(store, TxtRole::code, QString(), TxtOpts{.maxLines = maxLines, .color = fg, .weight = 700});
    // What is left for the text beside the icon: 247 - 2 * 10 - 28 - 20 = 179.
    m_text->setMaximumWidth(maxWidth - 2 * margin - qCeil(iconSize) - gap);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(margin, margin, margin, margin);
    row->setSpacing(gap);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 1, Qt::AlignVCenter);
    setMaximumWidth(maxWidth);
}

void DropHintBox::setHint(const QString& hint) {
    m_text->setText(hint);
}

QString DropHintBox::hint() const {
    return m_text->text();
}

void DropHintBox::setHovering(bool hovering) {
    if (hovering == m_hovering) {
        return;
    }
    m_hovering = hovering;
    const auto fg = [this](const AppTheme& t) { return m_hovering ? t.bg : t.secondary; };
    m_icon->setColor(fg);
    m_text->setColor(fg);
    update();
}

void DropHintBox::paintEvent(QPaintEvent*) {
    const AppTheme& t = m_theme.get();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The 1 wide pen is centred on the path, so half a pixel of inset keeps the whole stroke
    // inside the widget.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppTheme::borderRadius,
                        AppTheme::borderRadius);
    painter.fillPath(path, toQColor(m_hovering ? DropCont::hoverColor : t.bg));
    painter.setPen(QPen(toQColor(m_hovering ? t.bg : t.secondary), 1));
    painter.drawPath(path);
}

/*
 * What stands in for the module while it is shrunk: the canvas, and on it the module's picture at the
 * present scale around its centre. The picture is taken as the record comes over the module; nothing changes
 * under a dragged record.
 */
class ModuleDropTarget::Shrunk final : public QWidget {
public:
    Shrunk(Store& store, QWidget* parent)
        : QWidget(parent)
        , m_theme(store, this) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void setPicture(QPixmap picture) { m_picture = std::move(picture); }

    void setScale(qreal scale) {
        m_scale = scale;
        // At full scale the picture steps aside and the live module shows again. A null picture
        // leaves it hidden as well, so no bare canvas covers the module.
        setVisible(scale < 1 && !m_picture.isNull());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.fillRect(rect(), toQColor(m_theme->canvas));
        // At scale 0.9 a 200 by 100 module is drawn 180 by 90 with its corner at (10, 5), which
        // keeps the centre in place.
        const QSizeF size = QSizeF(this->size()) * m_scale;
        const QRectF target(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
    }

private:
    ThemeRef m_theme;
    QPixmap m_picture;
    qreal m_scale = 1;
};

ModuleDropTarget::ModuleDropTarget(Store& store, EntityKind kind, QWidget* module, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_kind(kind)
    , m_module(module)
    , m_shrunk(new Shrunk(store, this))
    , m_hint(new DropHintBox(store)) {
    m_module->setParent(this);
    // The picture widget was made before the module became a child, so it has to be raised to lie
    // over it. The zone is raised after it and ends on top.
    m_shrunk->raise();
    m_zone = new DropCont(store, m_hint, true, this);
    m_zone->setObjectName(QStringLiteral("dropZone"));
    m_zone->raise();
    m_shrink.setDuration(shrinkMs);
    connect(&m_shrink, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setScale(value.toReal()); });
    m_drag = store.watch(dragProv, [this] { follow(); });
    // Takes up the present drag state at once; it reads m_drag and m_zone, so both must be set
    // before.
    follow();
}

void ModuleDropTarget::follow() {
    const ModuleDropHandler handler(m_kind, m_drag.value());
    m_lit = handler.canAccept();
    if (m_lit) {
        m_hint->setHint(handler.hint());
    } else {
        // When the drag ends or turns to a kind not accepted, the hover is undone too, and the
        // module grows back.
        setDragOver(false);
    }
    m_zone->setZoneVisible(m_lit);
    m_zone->setGeometry(rect());
}

bool ModuleDropTarget::takesDrag() const {
    return m_lit;
}

void ModuleDropTarget::setDragOver(bool over) {
    // Repeated calls with the same state must not restart the animation.
    if (over == m_over) {
        return;
    }
    m_over = over;
    m_zone->setHovering(over);
    m_hint->setHovering(over);
    // Taken only at full scale: a record that returns while the module is still growing back, say
    // at 0.95, goes on with the picture already there.
    if (over && m_scale == 1) {
        // The picture without the zone drawn over it.
        m_shrunk->setPicture(m_module->grab());
    }
    m_shrink.stop();
    // Starts from the present scale, so a reversal halfway does not jump: leaving at 0.95 runs
    // from 0.95 to 1.
    m_shrink.setStartValue(m_scale);
    m_shrink.setEndValue(over ? hoverScale : 1.0);
    m_shrink.start();
}

void ModuleDropTarget::setScale(qreal scale) {
    m_scale = scale;
    m_shrunk->setScale(scale);
}

void ModuleDropTarget::takeDrop(const AnyRecord& record) {
    // The drag has ended by now: the record's own kind decides.
    const ModuleDropHandler handler(m_kind, record.kind());
    if (handler.canAccept()) {
        handler.onAccept(m_store, record);
    }
}

// Without a layout the widget has no size of its own to report, so it passes on the module's.
QSize ModuleDropTarget::sizeHint() const {
    return m_module->sizeHint();
}

QSize ModuleDropTarget::minimumSizeHint() const {
    return m_module->minimumSizeHint();
}

void ModuleDropTarget::resizeEvent(QResizeEvent*) {
    m_module->setGeometry(rect());
    m_shrunk->setGeometry(rect());
    m_zone->setGeometry(rect());
}
