#pragma once

#include "model/enums.h"
#include "ui/theme_ref.h"

#include <QLabel>
#include <QStringList>
#include <optional>

// Which text style of the theme a Txt takes; `custom` takes the style function of its options.
enum class TxtRole {
    std,
    code,
    mny,
    btn,
    header,
    note,
    label,
    label2,
    item,
    item3,
    display,
    display2,
    pay,
    hint,
    custom
};

// How a Txt shows its text beyond the role's style.
struct TxtOpts final {
    // The most lines shown, the last one ending in an ellipsis when the text is longer; 0 for no limit.
    int maxLines = 1;
    Qt::Alignment align = Qt::AlignLeading;
    // Replaces the style's colour when it picks one.
    ColorFn color{};
    std::optional<int> weight{};
    // Selectable text with the platform's copy menu; it wraps instead of ending in an ellipsis.
    bool sel = false;
    // The money rule's flow kind (role mny).
    std::optional<FlowKind> flow{};
    // The style of the custom role.
    StyleFn style{};
};

// The options of Txt::code.
struct TxtCodeOpts final {
    int maxLines = 1;
    Qt::Alignment textAlign = Qt::AlignLeading;
    ColorFn col{};
    std::optional<int> fontWeight{};
    bool sel = false;
};

/*
 * A text in a named role: the role picks the theme's text style, the options the alignment, the line limit,
 * the colour and whether the text can be selected. Always plain text: whatever the user typed shows as typed.
 * Made through the named constructors, which give each role its defaults; follows the theme.
 *
 * A text cut by its line limit ends in "…" (a selectable one-line text too, its line breaks shown as spaces)
 * and shows whole in its tooltip; cutChanged tells a hit-testable parent that shows the tooltip in its place.
 */
class Txt final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Txt)

public:
    Txt(Store& store, TxtRole role, const QString& text, TxtOpts opts = {}, QWidget* parent = nullptr);

    using CodeOpts = TxtCodeOpts;

    static Txt* std(Store& store, const QString& text, QWidget* parent = nullptr);
    // No text shows as empty.
    static Txt* code(Store& store, const std::optional<QString>& text, CodeOpts opts = {},
                     QWidget* parent = nullptr);
    // Coloured by the money rule (mnyColor); no text shows as empty.
    static Txt* mny(Store& store, const std::optional<QString>& text, std::optional<FlowKind> flow = {},
                    std::optional<int> weight = {}, Qt::Alignment align = Qt::AlignLeading,
                    QWidget* parent = nullptr);
    static Txt* btn(Store& store, const QString& text, ColorFn color, QWidget* parent = nullptr);
    static Txt* header(Store& store, const QString& text, Qt::Alignment align = Qt::AlignHCenter,
                       QWidget* parent = nullptr);
    static Txt* note(Store& store, const QString& text, QWidget* parent = nullptr);
    static Txt* label(Store& store, const QString& text, ColorFn recolor = {}, int maxLines = 1,
                      QWidget* parent = nullptr);
    static Txt* label2(Store& store, const QString& text, int maxLines = 1,
                       Qt::Alignment align = Qt::AlignLeading, QWidget* parent = nullptr);
    static Txt* item(Store& store, const QString& text, Qt::Alignment align = Qt::AlignHCenter,
                     QWidget* parent = nullptr);
    static Txt* item3(Store& store, const QString& text, ColorFn color = {},
                      Qt::Alignment align = Qt::AlignHCenter, QWidget* parent = nullptr);
    static Txt* display(Store& store, const QString& text, Qt::Alignment align = Qt::AlignLeft,
                        QWidget* parent = nullptr);
    static Txt* display2(Store& store, const QString& text, QWidget* parent = nullptr);
    static Txt* pay(Store& store, const QString& text, ColorFn color, QWidget* parent = nullptr);
    static Txt* hint(Store& store, const QString& text, QWidget* parent = nullptr);

    // The money rule: an empty text keeps the style's colour; else the flow kind's colour when one is given;
    // else the error colour for a text that begins with "-" and the success colour for any other.
    static Argb mnyColor(const QString& text, std::optional<FlowKind> flow, Argb styleColor, Argb textLight);

    void setText(const QString& text);
    // Replaces the colour picked from the theme (the role's when none).
    void setColor(ColorFn color);
    // The whole text, also while the label shows it cut.
    const QString& text() const { return m_full; }
    // Whether the line limit cuts the text at the present width.
    bool isCut() const { return m_cut; }
    TxtRole role() const { return m_role; }
    const TxtOpts& opts() const { return m_opts; }
    // The style the text is drawn with now.
    TextStyle textStyle() const;
    // The lines shown at a width, the last one elided when the line limit cuts the text.
    QStringList linesFor(qreal width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

signals:
    void cutChanged(bool cut);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void restyle();
    // The lines at a width, and whether the limit cut the text.
    QStringList lay(qreal width, bool* cut) const;
    // After a change of the text, the font or the width: what a selectable one-line label shows, and the
    // tooltip.
    void fit();
    // Selectable text is drawn by the label itself; the rest by us, for the line limit and the ellipsis.
    bool drawsItself() const { return !m_opts.sel; }
    qreal naturalWidth() const;
    qreal lineHeight() const;

    ThemeRef m_theme;
    TxtRole m_role;
    TxtOpts m_opts;
    QString m_full;
    bool m_cut = false;
    // The tooltip is the whole text put there by fit(), not one given by the owner.
    bool m_ownTip = false;
};
