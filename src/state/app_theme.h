#pragma once

#include "model/enums.h"
#include "model/settings_model.h"
#include "state/store.h"

#include <QString>
#include <optional>

// A text style as data; the widget layer makes the QFont and the pen colour from it. Sizes in logical pixels.
struct TextStyle final {
    QString family;
    qreal size = 11;
    // 400 regular, 700 bold.
    int weight = 400;
    bool italic = false;
    Argb color = 0;

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A box decoration as data: a filled rounded rectangle (or a circle), optionally outlined.
struct BoxDeco final {
    Argb fill = 0;
    qreal radius = 0;
    bool circle = false;
    std::optional<Argb> border;
    qreal borderWidth = 0;

    friend bool operator==(const BoxDeco&, const BoxDeco&) = default;
};

// The colour roles handed to the toolkit's palette.
struct ColorScheme final {
    Argb primary = 0;
    Argb secondary = 0;
    Argb error = 0;
    Argb errorContainer = 0;
    Argb surface = 0;
    Argb onPrimary = 0;
    Argb onSecondary = 0;
    Argb onError = 0;
    Argb onErrorContainer = 0;
    Argb onSurface = 0;
    Argb outline = 0;

    friend bool operator==(const ColorScheme&, const ColorScheme&) = default;
};

// Text boxes: dense, filled, rounded, without an outline and without a focus or hover tint.
struct InputTheme final {
    Argb fill = 0;
    qreal paddingH = 4;
    qreal paddingV = 8;
    qreal radius = 6;
    TextStyle hint;

    friend bool operator==(const InputTheme&, const InputTheme&) = default;
};

// Tooltips show and hide at once, without feedback.
struct TooltipTheme final {
    BoxDeco box;
    TextStyle text;

    friend bool operator==(const TooltipTheme&, const TooltipTheme&) = default;
};

// The window toolkit's theme (palette, style sheet, defaults), as data derived from the AppTheme.
struct MatTheme final {
    QString fontFamily;
    bool dark = false;
    Argb windowBg = 0;
    qreal iconSize = 16;
    Argb iconColor = 0;
    Argb cursor = 0;
    Argb selectionHandle = 0;
    Argb selection = 0;
    Argb divider = 0;
    qreal dividerSpace = 4;
    qreal dividerThickness = 1;
    InputTheme input;
    TextStyle body;
    TooltipTheme tooltip;
    ColorScheme scheme;

    friend bool operator==(const MatTheme&, const MatTheme&) = default;
};

/*
 * The theme record every view draws from: the accent colour and the fixed colours, the colour roles derived
 * from them by HSL rules, the text styles and the box decorations. A plain value, made by light() or dark()
 * from the company's accent colour and held by themeProv.
 *
 * Readable (the default): the colours that text is drawn in (primary, primaryLight, textLight, error,
 * success, secondary and the hint and note styles) have their lightness moved away from the backgrounds they
 * are drawn on just as far as gives a contrast of 4.5 on each (Contrast::pairs lists them); the fills derived
 * from the accent (hover, splash, highlight) still come from the accent itself, kept in `accent`.
 */
struct AppTheme final {
    static constexpr Argb defaultPrimary = 0xFFA67DE8;
    static constexpr Argb successColor = Colors::success;
    static constexpr Argb warningColor = 0xFFFFCE74;
    static constexpr Argb errorColor = Colors::error;
    // The one hue that turns the accent into the secondary colour, in both themes: a sky blue that stands
    // apart from the success teal it is shown next to while dragging.
    static constexpr double secondaryHue = 200;
    static constexpr qreal borderRadius = 6;
    // The note box is filled with the warning colour at this alpha.
    static constexpr int noteFillAlpha = 33;
    static QString fontFamily() { return QStringLiteral("Nunito Sans"); }
    static QString codeFamily() { return QStringLiteral("Consolas"); }

    static AppTheme light(Argb color = defaultPrimary, bool readable = true);
    static AppTheme dark(Argb color = defaultPrimary, bool readable = true);

    bool isDark = false;
    // The company's colour as chosen.
    Argb accent = defaultPrimary;
    Argb primary = defaultPrimary;
    Argb success = successColor;
    Argb warning = warningColor;
    Argb error = errorColor;

    Argb bg = 0;
    Argb secondary = 0;
    Argb text = 0;
    Argb primaryLight = 0;
    Argb secondaryLight = 0;
    Argb warningLight = 0;
    Argb canvas = 0;
    Argb input = 0;
    Argb textLight = 0;
    Argb textLightest = 0;
    Argb textHover = 0;
    Argb errorHover = 0;
    Argb successHover = 0;
    Argb secondaryHover = 0;
    Argb moduleBg = 0;
    Argb splash = 0;
    Argb highlight = 0;
    Argb hover = 0;
    Argb disabledBg = 0;
    Argb disabledFg = 0;
    Argb border = 0;
    // The ring around the control that has the keyboard focus.
    Argb focus = 0;

    TextStyle textBase;
    TextStyle textCode;
    TextStyle textMny;
    TextStyle textHeader;
    TextStyle textItem;
    TextStyle textItem2;
    TextStyle textItem3;
    TextStyle textDrag;
    TextStyle textBtn;
    TextStyle textLabel;
    TextStyle textLabel2;
    TextStyle textDrop;
    TextStyle textHint;
    TextStyle textDisplay;
    TextStyle textDisplay2;
    TextStyle textPay;
    TextStyle textField;
    TextStyle textFieldNote;
    TextStyle textInfoNote;

    BoxDeco cont;
    BoxDeco cont2;
    BoxDeco cont3;

    MatTheme matTheme;

    // The theme's shade of a fixed status colour (success, error, warning) drawn as text or under text in
    // the ground colour; any other colour as it is.
    Argb shown(Argb fixed) const;

    friend bool operator==(const AppTheme&, const AppTheme&) = default;
};

/*
 * themeProv's notifier: the current theme. Starts from the settings held now (the light theme with the
 * default accent when they hold none) and follows every settings value that arrives. Lives as long as the
 * store.
 */
class AppThemeNoti final : public Notifier<AppTheme> {
public:
    void update(const SettingsModel& settings);

protected:
    AppTheme build(Ref& ref) override;
};

inline constexpr Prov<AppThemeNoti> themeProv{Life::keepAlive};
