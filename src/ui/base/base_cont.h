#pragma once

#include "ui/theme_ref.h"

#include <QWidget>

// How a BaseCont frames its child.
struct BaseContOpts final {
    // 10 horizontally and 5 vertically instead of 10 all round.
    bool compact = false;
    // The theme's bg when none.
    ColorFn bg{};
    // The theme's textLightest when none, except that a background given without a border draws none.
    ColorFn border{};
};

/*
 * A framed box around one child: a rounded rectangle in a background colour with a border, and an inner
 * margin. Owns the child; follows the theme.
 */
class BaseCont final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseCont)

public:
    BaseCont(Store& store, QWidget* child, BaseContOpts opts = {}, QWidget* parent = nullptr);

    // The frame of a dashboard module: the module background, no border, margin 10.
    static BaseCont* module(Store& store, QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    QColor background() const;
    // Nothing when no border is drawn.
    std::optional<QColor> borderColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    BaseContOpts m_opts;
    bool m_noBorder = false;
    QWidget* m_child;
};
