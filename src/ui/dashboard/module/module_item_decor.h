#pragma once

#include "model/enums.h"
#include "ui/theme_ref.h"

#include <QString>
#include <QWidget>
#include <optional>

class Txt;

/*
 * A status dot of a tile or a data row: a filled circle in the warning colour when `warning` is set, else in
 * the error colour; in the full form a label in the dot's colour may stand before it. Hidden unless
 * `visible`.
 */
class ModuleItemIndicator final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleItemIndicator)

public:
    static constexpr qreal dotCompact = 7;
    static constexpr qreal dotFull = 8;
    static constexpr qreal labelGap = 3;
    static constexpr Argb warningColor = 0xFFFFCE74;
    static constexpr Argb errorColor = 0xFFFF8188;

    ModuleItemIndicator(Store& store, bool visible, bool warning, bool compact, QString label = {},
                        QWidget* parent = nullptr);

    bool isOn() const { return m_on; }
    bool isWarning() const { return m_warning; }
    QColor dotColor() const { return toQColor(m_warning ? warningColor : errorColor); }
    const QString& label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal dotSide() const { return m_compact ? dotCompact : dotFull; }
    // The label is drawn in the full form only.
    bool showsLabel() const { return !m_compact && !m_label.isEmpty(); }

    ThemeRef m_theme;
    bool m_on;
    bool m_warning;
    bool m_compact;
    QString m_label;
};

/*
 * A small text at a corner of a tile (stock, price, box number): nothing without text; with an icon, the icon
 * (in the theme's light text colour) and the text side by side.
 */
class ModuleItemCornerLabel final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleItemCornerLabel)

public:
    static constexpr qreal iconSize = 6;
    static constexpr int iconGap = 3;

    // `color` recolours the text when it picks a colour.
    ModuleItemCornerLabel(Store& store, const std::optional<QString>& text,
                          Qt::Alignment align = Qt::AlignLeading, std::optional<Icon> icon = std::nullopt,
                          ColorFn color = {}, QWidget* parent = nullptr);

    // Empty when nothing is shown.
    QString text() const { return m_text; }
    Txt* textView() const { return m_txt; }

private:
    QString m_text;
    Txt* m_txt = nullptr;
};

/*
 * The mark that a record has attached files or a note: filled, a small rounded box of the colour with the
 * icon in the background colour; unfilled, the icon alone in the colour.
 */
class ModuleItemBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleItemBadge)

public:
    static constexpr int filledSide = 12;
    static constexpr qreal filledIcon = 7.68;
    static constexpr qreal plainIcon = 9.6;
    static constexpr char16_t paperclip = 0xF0C6;
    static constexpr char16_t noteSticky = 0xF249;

    ModuleItemBadge(Store& store, Icon icon, ColorFn color, bool filled = true, QWidget* parent = nullptr);

    // Paperclip in the light secondary colour.
    static ModuleItemBadge* files(Store& store, bool filled = true, QWidget* parent = nullptr);
    // Sticky note in the light warning colour.
    static ModuleItemBadge* note(Store& store, bool filled = true, QWidget* parent = nullptr);

    Icon icon() const { return m_icon; }
    bool isFilled() const { return m_filled; }
    QColor color() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    Icon m_icon;
    ColorFn m_color;
    bool m_filled;
};
