/*
 * Builds a form field whose value is picked by pressing one of a row of coloured buttons. The
 * field holds the only copy of the value: each button asks it whether it is the chosen one, and a
 * press changes the field first and then redraws the check marks from it. The buttons keep a plain
 * pointer to the field, so it has to outlive them.
 */
#include "ui/settings/fld_color.h"

#include "state/contrast.h"
#include "ui/base/buttons/btn_base.h"

#include <QHBoxLayout>
#include <memory>

namespace FldColor {

namespace {

constexpr char16_t checkIcon = 0xF00C;

std::optional<Icon> mark(bool selected) {
    return selected ? std::optional<Icon>(Icon(checkIcon)) : std::nullopt;
}

// The check mark in white or black, whichever stands out more on the swatch: the theme's background would
// vanish on the lighter colours.
Argb markColor(Argb swatch) {
    constexpr Argb white = 0xFFFFFFFF;
    constexpr Argb black = 0xFF000000;
    return Contrast::ratio(white, swatch) >= Contrast::ratio(black, swatch) ? white : black;
}

// What assistive technology calls each colour.
const std::array<const char*, colors.size()> colorNames{"Purple", "Pink", "Blue", "Orange", "Teal"};

// One colour of the strip: a choice among the others, on while it is the field's value.
class Swatch final : public BtnBase {
public:
    Swatch(Store& store, BtnSpec spec, std::function<bool()> chosen)
        : BtnBase(store, std::move(spec))
        , m_chosen(std::move(chosen)) {}

    QAccessible::Role accessibleRole() const override { return QAccessible::RadioButton; }
    // Asked of the field each time and not stored, so it can't fall behind the value.
    std::optional<bool> checkedState() const override { return m_chosen(); }

private:
    std::function<bool()> m_chosen;
};

} // namespace

Fld<Argb>* make(Store& store, const FormKeyPtr& key, FldOpts<Argb> opts) {
    return Fld<Argb>::noTxt(store, key, std::move(opts), [&store](Fld<Argb>& field) {
        auto* strip = new QWidget;
        strip->setFixedHeight(side);
        auto* layout = new QHBoxLayout(strip);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(spacing);
        // Shared by the press handlers, which copy the pointer while the list is still being
        // filled; by the time a button can be pressed it holds the whole strip.
        auto swatches = std::make_shared<std::vector<std::pair<Argb, BtnBase*>>>();
        Fld<Argb>* const self = &field;
        // One index reads both colors and colorNames, so their order must match: i = 2 gives
        // 0xFF7BA8FF and "Blue".
        for (std::size_t i = 0; i < colors.size(); ++i) {
            const Argb color = colors.at(i);
            auto* swatch = new Swatch(
                store,
                BtnSpec{.submit =
                            [self, swatches, color] {
                                // The value changes before the marks are worked out. Going from
                                // purple to pink, the loop clears purple's mark and sets pink's.
                                self->change(color);
                                for (const auto& [shown, btn] : *swatches) {
                                    btn->setIcon(mark(self->value() == shown));
                                }
                            },
                        .icon = mark(field.value() == color),
                        .bg = [color](const AppTheme&) { return std::optional<Argb>(color); },
                        .fg = [color](const AppTheme&) { return std::optional<Argb>(markColor(color)); },
                        .tooltip = QString::fromLatin1(colorNames.at(i))},
                [self, color] { return self->value() == color; });
            // Eight hex digits, padded with zeros: 0xFFA67DE8 gives "colorffa67de8".
            swatch->setObjectName(QStringLiteral("color%1").arg(color, 8, 16, QLatin1Char('0')));
            swatch->setFixedSize(side, side);
            swatches->push_back({color, swatch});
            layout->addWidget(swatch);
        }
        // Takes up the spare width, so the swatches stay together in 5 * 54 + 4 * 10 = 310.
        layout->addStretch(1);
        return strip;
    });
}

} // namespace FldColor
