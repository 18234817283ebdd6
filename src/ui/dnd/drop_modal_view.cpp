/*
 * Shows the drop dialog from the state in dropModalProv and sends what the user does back to that
 * state. DropModal::follow() is the one place where the state reaches the widgets: it hides or
 * shows the dialog and replaces the button, the drop target and its chips only when what they
 * depend on has changed. Drops, chip presses and the closing button do not touch the widgets
 * themselves; they call the notifier, and the change returns through follow().
 */
#include "ui/dnd/drop_modal_view.h"

#include "state/modal_notifier.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/drag_scroll.h"
#include "ui/base/icon_view.h"
#include "ui/dnd/drop_cont.h"
#include "ui/dnd/module_drag_feedback.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The chips' strip asks for the whole width of its chips as they are now, so that the dialog's zone gives
// them their whole names while it has the room; QScrollArea's own hint is measured once and capped at a few
// dozen characters.
class ChipStrip final : public QScrollArea {
public:
    QSize sizeHint() const override {
        const QWidget* content = widget();
        return content ? content->sizeHint() + QSize(2 * frameWidth(), 2 * frameWidth())
                       : QScrollArea::sizeHint();
    }
};

} // namespace

ModalDropTarget::ModalDropTarget(Store& store, QWidget* content, QWidget* parent)
    : QWidget(parent)
    , m_store(store) {
    if (!content) {
        m_chevron = new IconView(store, Icon(chevron), chevronSize, [this](const AppTheme& t) {
            return m_zone && m_zone->hovering() ? DropCont::hoverColor : t.secondary;
        });
        content = m_chevron;
    }
    m_zone = new DropCont(store, content, false, this);
    // A DropCont starts hidden, and this one is part of the dialog for as long as it lives, so it
    // is shown at once without a fade.
    m_zone->setZoneVisible(true, false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_zone);
    // The layout has no margins, so the zone gets all 60; its own margin of 10 above and below
    // leaves 40 for the content.
    setFixedHeight(zoneHeight);
}

bool ModalDropTarget::takesDrag() const {
    const std::optional<EntityKind> dragged = m_store.read(dragProv);
    return dragged && m_store.read(dropModalProv).canAccept(*dragged);
}

void ModalDropTarget::setDragOver(bool over) {
    m_zone->setHovering(over);
    // The chevron takes its colour from the zone's hovering state, so it is repainted after that
    // state has been set.
    if (m_chevron) {
        m_chevron->update();
    }
}

// The session queues this call, and by then the drag has ended and dragProv is empty: the record
// has to come as the argument.
void ModalDropTarget::takeDrop(const AnyRecord& record) {
    m_store.notifier(dropModalProv).drop(record);
}

DropModal::DropModal(Store& store, QWidget* parent)
    : ModalBase(store, parent)
    , m_store(store) {
    setObjectName(QStringLiteral("dropModal"));
    hide();
    // follow() reads m_state, so the first call comes after the assignment; it brings the dialog
    // to the state as it stands now.
    m_state = store.watch(dropModalProv, [this] { follow(); });
    follow();
}

void DropModal::follow() {
    const DropModalState& state = m_state.value();
    if (!state.shown) {
        m_wasShown = false;
        // Forgetting the kind and the drops makes the next opening build a new button and target,
        // even for the same kind.
        m_kind.reset();
        m_shownDrops.clear();
        hide();
        return;
    }
    Store* const s = &m_store;
    if (m_kind != state.dropModalKind) {
        m_kind = state.dropModalKind;
        const auto close = [s] { s->notifier(dropModalProv).close(); };
        m_done = state.dropModalKind == DropModalKind::multiple
                     ? BtnIcon::success(m_store, Icon(doneIcon), close, QStringLiteral("Done"))
                     : BtnIcon::prim(m_store, Icon(closeIcon), close, QStringLiteral("Close"));
        setCloseButton(m_done);
    }
    setHeader(Icon(headerIcon), state.title);
    // Records are compared by the address of their entity, in order, not by content: an equal
    // record at another address counts as a change.
    const auto sameDrops = [&] {
        if (state.drops.size() != m_shownDrops.size()) {
            return false;
        }
        for (size_t i = 0; i < state.drops.size(); ++i) {
            if (&state.drops[i].entity() != &m_shownDrops[i].entity()) {
                return false;
            }
        }
        return true;
    };
    // When only the message or the error changes the target stays, and with it the highlight of a
    // record held over it; a new target would start without hovering.
    if (!m_target || !m_wasShown || !sameDrops()) {
        m_shownDrops = state.drops;
        m_target = new ModalDropTarget(m_store, strip(state));
        setBody(m_target);
    }
    setMessage(state.message);
    setError(state.error);
    if (!m_wasShown) {
        // Set before show(), so that a follow() run from within that call would not ask for the
        // layer again.
        m_wasShown = true;
        // The dialog is a panel of the modal layer, which shows only while something asks for it.
        m_store.notifier(overlayProv).show();
    }
    show();
}

QWidget* DropModal::strip(const DropModalState& state) {
    // The old pointers belong to the strip being replaced, so they go even when no new strip is
    // built; null makes the target show its chevron.
    m_chips.clear();
    if (state.dropModalKind != DropModalKind::multiple || state.drops.empty()) {
        return nullptr;
    }
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(chipGap);
    DragScroll* dragScroll = nullptr;
    QScrollArea* scroll = dragStrip(row, &dragScroll, new ChipStrip);
    Store* const s = &m_store;
    for (size_t i = 0; i < state.drops.size(); ++i) {
        const AnyRecord& record = state.drops[i];
        auto* card = new ModuleDragFeedback(
            m_store, record, std::nullopt,
            DragFeedbackOpts{.compact = true,
                             .plain = true,
                             // Dark on the light chip, in either brightness.
                             .color = [](const AppTheme& t) { return t.isDark ? t.bg : t.text; }});
        // The chip keeps its index, not its record. That holds because a change in the drops
        // rebuilds the strip: with A, B, C, pressing B removes item 1, and the new strip gives C
        // index 1.
        auto* chip =
            new BtnBase(m_store, BtnSpec{.compact = true,
                                         .submit = [s, i] { s->notifier(dropModalProv).removeItem(i); },
                                         .bg = [](const AppTheme& t) { return t.secondaryLight; },
                                         .child = card,
                                         .padding = QMargins(chipMargin, 0, chipMargin, 0)});
        chip->setAccessibleLabel(QStringLiteral("Remove ") + record.name());
        // A chip lies over the strip and gets the mouse events itself; the filter lets the strip's
        // scrolling see them first.
        chip->installEventFilter(dragScroll);
        layout->addWidget(chip);
        m_chips.push_back(chip);
    }
    layout->addStretch(1);
    return scroll;
}

void DropModal::enterEvent(QEnterEvent* event) {
    ModalBase::enterEvent(event);
    // This covers the pointer without a drag; during one, DragSession::hover() reaches the same
    // result through holdsPan().
    m_store.notifier(pointerProv).setMoving(false);
}

void DropModal::leaveEvent(QEvent* event) {
    ModalBase::leaveEvent(event);
    m_store.notifier(pointerProv).setMoving(true);
}
