#include "ui/theme_applier.h"

#include "ui/fonts.h"
#include "ui/theme_ref.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>

using namespace Qt::StringLiterals;

namespace {

// Fusion with tooltips shown and hidden without delay.
class MorvaneStyle final : public QProxyStyle {
public:
    MorvaneStyle()
        : QProxyStyle(QStyleFactory::create(u"Fusion"_s)) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        switch (hint) {
        case SH_ToolTip_WakeUpDelay:
        case SH_ToolTip_FallAsleepDelay:
            return 0;
        default:
            return QProxyStyle::styleHint(hint, option, widget, returnData);
        }
    }
};

QString css(Argb color) {
    return toQColor(color).name(QColor::HexArgb);
}

QString cssRgba(Argb color) {
    const QColor c = toQColor(color);
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString cssFont(const TextStyle& style) {
    return u"font-family: \"%1\"; font-size: %2px; font-weight: %3; font-style: %4;"_s.arg(style.family)
        .arg(qRound(style.size))
        .arg(style.weight)
        .arg(style.italic ? u"italic"_s : u"normal"_s);
}

} // namespace

ThemeApplier::ThemeApplier(Store& store, QObject* parent)
    : QObject(parent)
    , m_theme(store.watch(themeProv, [this] { apply(m_theme.value()); })) {
    if (!dynamic_cast<MorvaneStyle*>(QApplication::style())) {
        QApplication::setStyle(new MorvaneStyle);
    }
    apply(m_theme.value());
}

void ThemeApplier::apply(const AppTheme& theme) {
    QApplication::setFont(Fonts::font(theme.textBase));
    QApplication::setPalette(palette(theme));
    qApp->setStyleSheet(styleSheet(theme));
}

QPalette ThemeApplier::palette(const AppTheme& theme) {
    const MatTheme& m = theme.matTheme;
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, Argb color) { p.setColor(role, toQColor(color)); };
    set(QPalette::Window, m.windowBg);
    set(QPalette::WindowText, theme.text);
    set(QPalette::Base, m.input.fill);
    set(QPalette::AlternateBase, theme.moduleBg);
    set(QPalette::Text, m.body.color);
    set(QPalette::PlaceholderText, m.input.hint.color);
    set(QPalette::Button, theme.bg);
    set(QPalette::ButtonText, theme.text);
    set(QPalette::BrightText, m.scheme.error);
    set(QPalette::Highlight, m.selection);
    set(QPalette::HighlightedText, theme.text);
    set(QPalette::ToolTipBase, m.tooltip.box.fill);
    set(QPalette::ToolTipText, m.tooltip.text.color);
    set(QPalette::Link, theme.primary);
    set(QPalette::LinkVisited, theme.primary);
    set(QPalette::Light, theme.bg);
    set(QPalette::Midlight, theme.moduleBg);
    set(QPalette::Mid, theme.border);
    set(QPalette::Dark, theme.textLight);
    set(QPalette::Shadow, theme.text);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, toQColor(theme.textLightest));
    }
    p.setColor(QPalette::Disabled, QPalette::Button, toQColor(theme.disabledBg));
    return p;
}

QString ThemeApplier::styleSheet(const AppTheme& theme) {
    const MatTheme& m = theme.matTheme;
    const InputTheme& in = m.input;
    QString s;
    // Text boxes: dense, filled, rounded, no hover tint; the one with the keyboard focus is ringed in the
    // focus colour. The ring takes the place of part of the padding, so a box keeps its size.
    const int ring = qRound(focusRing);
    s += u"QLineEdit, QPlainTextEdit, QTextEdit, QAbstractSpinBox {"
         " background-color: %1; color: %2; border: %8px solid transparent; border-radius: %3px;"
         " padding: %4px %5px; selection-background-color: %6; selection-color: %2; %7 }"_s
             .arg(css(in.fill), css(m.body.color))
             .arg(qRound(in.radius))
             .arg(qMax(0, qRound(in.paddingV) - ring))
             .arg(qMax(0, qRound(in.paddingH) - ring))
             .arg(css(m.selection), cssFont(m.body))
             .arg(ring);
    s +=
        u"QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QAbstractSpinBox:focus { border-color: %1; }"_s
            .arg(css(theme.focus));
    s += u"QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled { color: %1; }"_s.arg(
        css(theme.textLight));
    // Thin scroll bars with a rounded handle and no arrows.
    s += u"QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
         "QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; }"
         "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px; margin: 1px; }"
         "QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 24px; margin: 1px; }"
         "QScrollBar::handle:hover { background: %2; }"
         "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
         "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"_s.arg(cssRgba(theme.textLightest),
                                                                                  cssRgba(theme.textLight));
    const TooltipTheme& tip = m.tooltip;
    s += u"QToolTip { background-color: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
         " padding: 3px 6px; %5 }"_s.arg(css(tip.box.fill), css(tip.text.color), css(theme.border))
             .arg(qRound(tip.box.radius))
             .arg(cssFont(tip.text));
    // The copy menu of selectable text.
    s += u"QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 6px; padding: 4px; }"
         "QMenu::item { padding: 4px 16px; border-radius: 4px; }"
         "QMenu::item:selected { background-color: %4; }"
         "QMenu::item:disabled { color: %5; }"_s.arg(css(theme.isDark ? theme.canvas : theme.bg),
                                                     css(theme.text), css(theme.border), css(theme.hover),
                                                     css(theme.textLightest));
    return s;
}
