/*
 * Pushes a theme into Qt's application-wide state: style, fonts, palettes and tooltip font. The
 * constructor makes sure the right style is installed, applies the current theme and then repeats
 * apply whenever the watched theme changes. Since that state belongs to the application and not to
 * this object, it stays in force after the object is gone.
 */
#include "ui/theme_applier.h"

#include "ui/fonts.h"
#include "ui/morvane_style.h"
#include "ui/theme_ref.h"

#include <QApplication>
#include <QToolTip>
#include <QWidget>

ThemeApplier::ThemeApplier(Store& store, QObject* parent)
    : QObject(parent)
    , m_theme(store.watch(themeProv, [this] { apply(m_theme.value()); })) {
    // Installed only if it isn't there yet, so a second applier, such as the one for the next
    // theme in the screens tool, reuses it. QApplication takes ownership of the style.
    if (!dynamic_cast<MorvaneStyle*>(QApplication::style())) {
        QApplication::setStyle(new MorvaneStyle);
    }
    apply(m_theme.value());
}

void ThemeApplier::apply(const AppTheme& theme) {
    const MatTheme& m = theme.matTheme;
    auto* style = dynamic_cast<MorvaneStyle*>(QApplication::style());
    if (style) {
        style->setLook(MorvaneStyle::lookOf(theme));
    }
    // The general font goes first; the text box classes, and those derived from them, then get the
    // body font in its place.
    QApplication::setFont(Fonts::font(theme.textBase));
    const QFont body = Fonts::font(m.body);
    for (const char* textBox : {"QLineEdit", "QPlainTextEdit", "QTextEdit"}) {
        QApplication::setFont(body, textBox);
    }
    QToolTip::setFont(Fonts::font(m.tooltip.text));
    // The order matters: a palette set without a class name overrides those set earlier for a
    // class, so the menus' has to follow.
    QApplication::setPalette(palette(theme));
    QApplication::setPalette(menuPalette(theme), "QMenu");
    // The look is not part of the palette: what is shown paints again with it.
    for (QWidget* widget : QApplication::allWidgets()) {
        // Only schedules a repaint, so several updates of one widget end in a single paint.
        widget->update();
    }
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
    // setColor without a group fills the active, inactive and disabled groups alike, so the
    // disabled colours have to be set after the general ones.
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, toQColor(theme.textLightest));
    }
    // A disabled text box's text stays readable.
    p.setColor(QPalette::Disabled, QPalette::Text, toQColor(theme.textLight));
    p.setColor(QPalette::Disabled, QPalette::Button, toQColor(theme.disabledBg));
    return p;
}

QPalette ThemeApplier::menuPalette(const AppTheme& theme) {
    QPalette p = palette(theme);
    const auto set = [&p](QPalette::ColorRole role, Argb color) { p.setColor(role, toQColor(color)); };
    set(QPalette::Window, theme.isDark ? theme.canvas : theme.bg);
    set(QPalette::Base, theme.isDark ? theme.canvas : theme.bg);
    set(QPalette::WindowText, theme.text);
    set(QPalette::Text, theme.text);
    set(QPalette::Highlight, theme.hover);
    set(QPalette::HighlightedText, theme.text);
    // Set again because the calls above overwrote the disabled group too. Disabled Text ends as
    // textLightest here, where palette() gives text boxes the stronger textLight.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, toQColor(theme.textLightest));
    }
    return p;
}
