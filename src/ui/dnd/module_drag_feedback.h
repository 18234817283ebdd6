#pragma once

#include "model/enums.h"
#include "state/any_record.h"
#include "ui/theme_ref.h"

#include <QString>
#include <QWidget>
#include <optional>

// How a dragged record's card is drawn.
struct DragFeedbackOpts final {
    // Small icon (16) and button text instead of a 24 icon and a header.
    bool compact = false;
    // Without the frame (and without the hint).
    bool plain = false;
    // Under the row, inside the frame.
    std::optional<QString> hint{};
    // Of the name; the theme's text colour when none.
    ColorFn color{};
};

/*
 * A record as a card: a centred row, 10 apart, of its icon (the kind's when none is given) and its name;
 * unless plain, in a frame with the theme's border colour and the hint, when given, under the row. The card
 * under the pointer during a drag is neither compact nor plain; the drop dialog's chips are compact and
 * plain; the chips of reference fields are compact and framed, with their hint.
 */
class ModuleDragFeedback final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDragFeedback)

public:
    static constexpr int spacing = 10;
    static constexpr qreal iconCompact = 16;
    static constexpr qreal iconLarge = 24;
    static constexpr int hintLines = 2;

    ModuleDragFeedback(Store& store, const AnyRecord& record, std::optional<Icon> icon = std::nullopt,
                       DragFeedbackOpts opts = {}, QWidget* parent = nullptr);
    // For a value that is no whole record: its kind and name.
    ModuleDragFeedback(Store& store, EntityKind kind, const QString& name,
                       std::optional<Icon> icon = std::nullopt, DragFeedbackOpts opts = {},
                       QWidget* parent = nullptr);

    const QString& name() const { return m_name; }

private:
    QString m_name;
};
