/*
 * Builds a record's card once, in the constructor, from its kind and name; nothing here follows
 * later changes of the record. Both constructors end in the same code, which makes the row of icon
 * and name and then either uses it bare or stacks it with the hint inside a frame.
 */
#include "ui/dnd/module_drag_feedback.h"

#include "ui/base/base_cont.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ModuleDragFeedback::ModuleDragFeedback(Store& store, const AnyRecord& record, std::optional<Icon> icon,
                                       DragFeedbackOpts opts, QWidget* parent)
    : ModuleDragFeedback(store, record.kind(), record.name(), icon, std::move(opts), parent) {}

ModuleDragFeedback::ModuleDragFeedback(Store& store, EntityKind kind, const QString& name,
                                       std::optional<Icon> icon, DragFeedbackOpts opts, QWidget* parent)
    : QWidget(parent)
    , m_name(name) {
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(spacing);
    rowLayout->addStretch(1);
    rowLayout->addWidget(new IconView(store, icon.value_or(EntityKindExt::toIcon(kind)),
                                      opts.compact ? iconCompact : iconLarge,
                                      [](const AppTheme& t) { return t.primary; }));
    // The compact text takes the colour as it is made, even an empty one; the header gets it
    // afterwards and only when one is given, so it otherwise keeps its own.
    Txt* text = opts.compact ? Txt::btn(store, name, opts.color) : Txt::header(store, name);
    if (!opts.compact && opts.color) {
        text->setColor(opts.color);
    }
    rowLayout->addWidget(text);
    rowLayout->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // A plain card stops here, so a hint given with it is ignored.
    if (opts.plain) {
        outer->addWidget(row);
        return;
    }
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(row);
    // An empty hint counts as none and adds no blank line under the row.
    if (opts.hint && !opts.hint->isEmpty()) {
        column->addWidget(new Txt(store, TxtRole::hint, *opts.hint,
                                  TxtOpts{.maxLines = hintLines, .align = Qt::AlignHCenter}));
    }
    outer->addWidget(new BaseCont(
        store, inner,
        BaseContOpts{.compact = opts.compact, .border = [](const AppTheme& t) { return t.border; }}));
}
