#pragma once

#include "model/enums.h"
#include "ui/fonts.h"
#include "ui/theme_ref.h"

#include <QAccessible>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

// Where a press went down: in the button and in its window (the coordinates of the menu layer).
struct TapDown final {
    QPointF localPos{};
    QPointF windowPos{};
};

using Action = std::function<void()>;
using TapDownFn = std::function<void(const TapDown&)>;

// What a BtnBase is made of. Every field has the plain button's default.
struct BtnSpec final {
    bool compact = false;
    bool enabled = true;
    // Runs on press-down.
    Action submit{};
    // Runs on press-down, before submit, with where the press went down.
    TapDownFn onDownD{};
    // Runs on a completed tap: a release inside the button without a drag in between.
    Action onTap{};
    // Closes the context menu after submit.
    bool hidesMenu = false;
    std::optional<Icon> icon{};
    IconSet iconSet = IconSet::solid;
    QString text{};
    // Colours of the enabled button: background (transparent when none), foreground (the theme's text when
    // none) and border (no border without a function; transparent when it picks nothing).
    ColorFn bg{};
    ColorFn fg{};
    ColorFn border{};
    // A custom child shown at its natural size instead of icon and text; it takes no presses itself.
    QWidget* child = nullptr;
    std::optional<QMargins> padding{};
    bool narrowText = false;
    bool lg = false;
    QString tooltip{};
};

/*
 * The one button engine: a rounded box painted from the theme with an icon and/or a text, or a custom child.
 * Nearly every button acts as soon as the pointer goes down (onDownD, then submit, then closing the context
 * menu); only a button with a completed-tap action acts on release, so that what carries it can still be
 * dragged. A disabled button shows the disabled colours and takes no press at all. Tab reaches it; with the
 * keyboard focus it draws a ring in the theme's focus colour, and Space or Enter presses it as a click does.
 * Its tooltip shows on hover above it (Tip::showAbove), and goes as soon as it is pressed. Assistive
 * technology sees a button (or the variant's role) named by its tooltip or text, whose press action is the
 * click's. The variants (BtnStd, BtnIcon, ...) only fill in the spec.
 */
class BtnBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnBase)

public:
    static constexpr int heightStd = 26;
    static constexpr int heightCompact = 22;
    static constexpr int widthStd = 120;
    static constexpr int widthLg = 144;
    static constexpr int widthNarrow = 26;
    static constexpr qreal iconSize = 12;
    static constexpr int tooltipOffset = 24;
    static constexpr qreal focusRingWidth = 2;

    BtnBase(Store& store, BtnSpec spec, QWidget* parent = nullptr);

    void setColors(ColorFn bg, ColorFn fg, ColorFn border = {});
    void setIcon(std::optional<Icon> icon, IconSet set = IconSet::solid);
    void setText(const QString& text);
    void setTooltip(const QString& tooltip);
    void setSubmit(Action submit);
    // The name assistive technology reads, in place of the tooltip or text (a tile's record and kind).
    void setAccessibleLabel(const QString& label);
    // What a completed click does, all at once: the keyboard's and assistive technology's press.
    void press();
    // The press under way completes no click: something else (a drag) took it over.
    void cancelTap() { m_dragged = true; }
    // The role assistive technology reports (a push button unless set), and the on/off state of a button that
    // shows one.
    void setAccessibleRole(QAccessible::Role role) { m_role = role; }
    virtual QAccessible::Role accessibleRole() const { return m_role; }
    virtual std::optional<bool> checkedState() const { return std::nullopt; }

    const BtnSpec& spec() const { return m_spec; }
    // The colours drawn now.
    QColor background() const;
    QColor foreground() const;
    bool isPressed() const { return m_pressed; }
    bool isHovered() const { return m_hovered; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    Store& store() const { return m_theme.store(); }
    const AppTheme& theme() const { return m_theme.get(); }
    int btnHeight() const { return m_spec.compact ? heightCompact : heightStd; }
    // Draws the content in the foreground colour; variants with their own content override it.
    virtual void paintContent(QPainter& painter, const QRectF& box, const QColor& fg);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void refreshCursor();
    void showTip();
    // Runs the press-down actions (onDownD, submit, closing the menu); false when they deleted this button.
    bool runDown(const TapDown& down);
    // The accessible name: the label, else the tooltip, else the text.
    void refreshName();

    ThemeRef m_theme;
    BtnSpec m_spec;
    QString m_accessibleLabel;
    QAccessible::Role m_role = QAccessible::Button;
    bool m_hovered = false;
    bool m_pressed = false;
    // After a press the tooltip stays away until the pointer has really left.
    bool m_tipHeld = false;
    // A press that moved further than a drag starts no longer completes a tap.
    bool m_dragged = false;
    QPointF m_pressPos;
};
