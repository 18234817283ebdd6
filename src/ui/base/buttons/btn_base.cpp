/*
 * Turns pointer, keyboard and programmatic presses into the actions of a button's spec, and paints
 * the button from that spec and the theme. A mouse press runs the press-down actions at once
 * through runDown, and the release runs onTap if no drag came between; press() does both in one go
 * for the keyboard. Handlers may delete the button, so code that follows one works on local copies
 * or first checks that the button still exists. The hover, pressed, dragged and tooltip flags link
 * the separate events of one press and steer the painting.
 */
#include "ui/base/buttons/btn_base.h"

#include "state/menu_notifier.h"
#include "ui/base/accessible.h"
#include "ui/base/icon_view.h"
#include "ui/base/tip.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

namespace {

// How often the focused window has changed: a press handler that ran a dialog changed it (and back).
int focusWindowChanges() {
    // The connection is made on the first call, so the number means nothing by itself: callers
    // compare two readings. The reading taken before the handlers run also makes sure that
    // counting has begun.
    static int changes = 0;
    static const bool counting = [] {
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [] { ++changes; });
        return true;
    }();
    Q_UNUSED(counting);
    return changes;
}

} // namespace

BtnBase::BtnBase(Store& store, BtnSpec spec, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_spec(std::move(spec)) {
    A11y::install();
    // Tab reaches it; a click does not take the focus away from the field being typed in.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Moves without a button keep the hover and the tooltip up, whatever else came in between.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (QWidget* child = m_spec.child) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(m_spec.padding.value_or(QMargins()));
        // The layout makes the child this button's own. That a layout exists is also how sizeHint
        // and paintEvent tell a custom child from icon and text.
        layout->addWidget(child);
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(child->sizePolicy());
        // The child now belongs to the widget tree, so the spec keeps no second pointer that could
        // outlive it.
        m_spec.child = nullptr;
    }
    setEnabled(m_spec.enabled);
    // setEnabled sends no change event when the state stays the same, so an enabled button needs
    // its first cursor set here.
    refreshCursor();
    refreshName();
}

// Replaces all three functions together: leaving out the border removes an outline set earlier, as
// paintEvent draws one only where there is a function.
void BtnBase::setColors(ColorFn bg, ColorFn fg, ColorFn border) {
    m_spec.bg = std::move(bg);
    m_spec.fg = std::move(fg);
    m_spec.border = std::move(border);
    update();
}

void BtnBase::setIcon(std::optional<Icon> icon, IconSet set) {
    m_spec.icon = icon;
    m_spec.iconSet = set;
    // The size depends on whether there is an icon: a narrow text button goes from 26 wide to 120
    // when it gains one.
    updateGeometry();
    update();
}

void BtnBase::setText(const QString& text) {
    m_spec.text = text;
    refreshName();
    updateGeometry();
    update();
}

void BtnBase::setTooltip(const QString& tooltip) {
    m_spec.tooltip = tooltip;
    refreshName();
}

void BtnBase::setSubmit(Action submit) {
    m_spec.submit = std::move(submit);
}

void BtnBase::setAccessibleLabel(const QString& label) {
    m_accessibleLabel = label;
    refreshName();
}

void BtnBase::press() {
    if (!isEnabled()) {
        return;
    }
    Tip::hide();
    const QPointF centre = QRectF(rect()).center();
    // False means a handler deleted this button, so m_spec can no longer be read.
    if (!runDown(TapDown{centre, mapTo(window(), centre.toPoint())})) {
        return;
    }
    // A local copy, so that a tap that deletes the button does not destroy the function while it
    // is running.
    if (Action tap = m_spec.onTap) {
        tap();
    }
}

bool BtnBase::runDown(const TapDown& down) {
    // Any handler may close what holds this button; everything after it is read before it runs.
    const QPointer<BtnBase> self(this);
    Store* const store = &this->store();
    const bool hidesMenu = m_spec.hidesMenu;
    if (TapDownFn onDown = m_spec.onDownD) {
        onDown(down);
    }
    if (!self) {
        return false;
    }
    if (Action submit = m_spec.submit) {
        submit();
    }
    // Submit may have deleted the button, so this uses the locals and still closes the menu. When
    // onDownD deleted it, the return above has already skipped both submit and this.
    if (hidesMenu) {
        store->notifier(menuProv).hide();
    }
    return !self.isNull();
}

QColor BtnBase::background() const {
    const AppTheme& t = theme();
    if (!isEnabled()) {
        return toQColor(t.disabledBg);
    }
    return toQColor(pick(m_spec.bg, t, 0));
}

QColor BtnBase::foreground() const {
    const AppTheme& t = theme();
    if (!isEnabled()) {
        return toQColor(t.disabledFg);
    }
    return toQColor(pick(m_spec.fg, t, t.text));
}

QSize BtnBase::sizeHint() const {
    const int h = btnHeight();
    if (layout()) {
        return layout()->sizeHint();
    }
    const bool hasText = !m_spec.text.isEmpty();
    // With both icon and text, lg chooses 144 over 120 and narrowText has no effect on the width.
    // Without text the button is a square of its height: 26, or 22 when compact.
    if (m_spec.icon && hasText) {
        return {m_spec.lg ? widthLg : widthStd, h};
    }
    if (hasText) {
        return {m_spec.narrowText ? widthNarrow : widthStd, h};
    }
    return {h, h};
}

QSize BtnBase::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : sizeHint();
}

void BtnBase::paintContent(QPainter& painter, const QRectF& box, const QColor& fg) {
    const bool hasText = !m_spec.text.isEmpty();
    QRectF textBox = box;
    if (m_spec.icon) {
        if (!hasText) {
            paintIcon(painter, box, *m_spec.icon, iconSize, fg, m_spec.iconSet);
            return;
        }
        // A row of 8, the icon, 8, the text taking the rest, 8.
        const QRectF iconBox(box.left() + 8, box.top(), iconSize, box.height());
        paintIcon(painter, iconBox, *m_spec.icon, iconSize, fg, m_spec.iconSet);
        // In a box 120 wide the icon spans 8 to 20 and the text 28 to 112, so text wider than 84
        // is elided.
        textBox =
            QRectF(iconBox.right() + 8, box.top(), box.right() - 8 - (iconBox.right() + 8), box.height());
    } else {
        textBox = box.adjusted(m_spec.narrowText ? 2 : 8, 0, m_spec.narrowText ? -2 : -8, 0);
    }
    if (!hasText) {
        return;
    }
    TextStyle style = theme().textBtn;
    const QFont font = Fonts::font(style);
    painter.setFont(font);
    painter.setPen(fg);
    const QString shown = QFontMetricsF(font).elidedText(m_spec.text, Qt::ElideRight, textBox.width());
    painter.drawText(textBox, Qt::AlignCenter, shown);
}

void BtnBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF box = QRectF(rect());
    const qreal radius = AppTheme::borderRadius;
    const QColor fg = foreground();
    painter.setPen(Qt::NoPen);
    painter.setBrush(background());
    painter.drawRoundedRect(box, radius, radius);
    if (isEnabled() && (m_hovered || m_pressed)) {
        // Hover and splash: the foreground at alpha 12 of 255, twice while pressed.
        QColor wash = fg;
        wash.setAlpha(m_pressed ? 24 : 12);
        painter.setBrush(wash);
        painter.drawRoundedRect(box, radius, radius);
    }
    if (m_spec.border) {
        const QColor line = toQColor(pick(m_spec.border, theme(), 0));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(line, 1));
        // A pen of 1 straddles its path; moving the path in by half keeps the whole line inside
        // the widget.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.setPen(Qt::NoPen);
    }
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(toQColor(theme().focus), focusRingWidth));
        // Half the ring's width, here 1, for the same reason: the outer half of the stroke would
        // be clipped at the edge.
        const qreal inset = focusRingWidth / 2;
        painter.drawRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius, radius);
        painter.setPen(Qt::NoPen);
    }
    if (!layout()) {
        paintContent(painter, box, fg);
    }
}

void BtnBase::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // Ignored, the event goes on to the parent, which can handle the other mouse buttons
        // itself.
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    // Each press starts afresh, which also clears what cancelTap left from the one before.
    m_dragged = false;
    m_pressPos = event->position();
    update();
    // What the press opens may lie under the tooltip; it comes back once the pointer has left and returns.
    m_tipHeld = true;
    Tip::hide();
    const int focusChanges = focusWindowChanges();
    // The order of the conditions matters: when runDown returns false the button is gone, and the
    // body, which writes to members, must not be entered.
    if (runDown(TapDown{event->position(), mapTo(window(), event->position().toPoint())}) &&
        focusWindowChanges() != focusChanges) {
        // A dialog ran: the release, and the pointer's leaving, went to it.
        m_pressed = false;
        m_hovered = false;
        update();
    }
}

void BtnBase::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) {
        // After a dialog cleared the hover, the first move with no button down restores it without
        // waiting for a new enter event.
        if (!m_hovered) {
            m_hovered = true;
            update();
        }
        if (!Tip::shown()) {
            showTip();
        }
    }
    if (m_pressed && !m_dragged &&
        (event->position() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Stays set until the next press, so moving back to the starting point does not make it a
        // tap again.
        m_dragged = true;
    }
    // Passed on to the parent even while pressed, so that a tile carrying this button can see the
    // movement and start a drag.
    event->ignore();
}

void BtnBase::mouseReleaseEvent(QMouseEvent* event) {
    // m_pressed is already false when the button was disabled during the press or a dialog took
    // the release; such a release completes nothing.
    if (event->button() != Qt::LeftButton || !m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    update();
    const bool completed = !m_dragged && rect().contains(event->position().toPoint());
    if (completed) {
        // The last step, run from a copy, because the tap may delete this button.
        if (Action tap = m_spec.onTap) {
            tap();
        }
    }
}

void BtnBase::keyPressEvent(QKeyEvent* event) {
    // Enter on the numeric keypad carries the keypad modifier, which must not count as a modified
    // key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Select:
        if (plain) {
            event->accept();
            // Repeats of a held key are swallowed, so holding it presses once.
            if (!event->isAutoRepeat()) {
                press();
            }
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void BtnBase::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    showTip();
    QWidget::enterEvent(event);
}

void BtnBase::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    // A panel opened by the press makes the window send a leave while the pointer still rests here.
    if (m_tipHeld && !Tip::screenRect(this).contains(QCursor::pos())) {
        m_tipHeld = false;
    }
    // The tooltip is shared between widgets, so a button without a text for it leaves alone
    // whatever is showing.
    if (!m_spec.tooltip.isEmpty()) {
        Tip::hide();
    }
    QWidget::leaveEvent(event);
}

void BtnBase::focusInEvent(QFocusEvent* event) {
    // The focus ring is drawn in paintEvent from hasFocus(), so gaining or losing the focus needs
    // a repaint.
    update();
    QWidget::focusInEvent(event);
}

void BtnBase::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void BtnBase::showTip() {
    if (isEnabled() && !m_tipHeld) {
        Tip::showAbove(this, m_spec.tooltip, tooltipOffset);
    }
}

void BtnBase::refreshName() {
    // While a label is set, changes to the tooltip or text leave the name as it is.
    if (!m_accessibleLabel.isEmpty()) {
        setAccessibleName(m_accessibleLabel);
    } else {
        setAccessibleName(m_spec.tooltip.isEmpty() ? m_spec.text : m_spec.tooltip);
    }
}

void BtnBase::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // Drops a press under way: its release then finds m_pressed false and runs no tap,
            // even if the button is enabled again by then.
            m_pressed = false;
        }
        refreshCursor();
        update();
    }
    QWidget::changeEvent(event);
}

void BtnBase::refreshCursor() {
    if (isEnabled()) {
        setCursor(Qt::PointingHandCursor);
    } else {
        // Falls back to the cursor of the parent.
        unsetCursor();
    }
}
