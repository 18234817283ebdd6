/*
 * Runs the drop dialog: opening it stores a state and hands out a hold tied to that session. A
 * dropped record goes to the state's onAccept callback, and the lists of records and models are
 * then edited by copying the state, changing the copy and publishing it. The dialog ends either by
 * close, which reports the models to onClose, or by the release of its hold, which reports
 * nothing.
 */
#include "state/drop_modal.h"

#include "state/drag_noti.h"

#include <QStringList>
#include <utility>

using namespace Qt::StringLiterals;

DropHold::DropHold(std::weak_ptr<DropModalNotifier* const> dialog, quint64 session)
    : m_dialog(std::move(dialog))
    , m_session(session) {}

// The source is left without a dialog, so its destructor dismisses nothing.
DropHold::DropHold(DropHold&& other) noexcept
    : m_dialog(std::exchange(other.m_dialog, {}))
    , m_session(std::exchange(other.m_session, 0)) {}

DropHold& DropHold::operator=(DropHold&& other) noexcept {
    if (this != &other) {
        // The session held so far ends before the other is taken over; the check above keeps
        // self-assignment from closing it.
        release();
        m_dialog = std::exchange(other.m_dialog, {});
        m_session = std::exchange(other.m_session, 0);
    }
    return *this;
}

DropHold::~DropHold() {
    release();
}

void DropHold::release() {
    // The lock fails once the notifier's handle is gone, and the release then does nothing. The
    // reset below makes a second release harmless, such as the destructor's.
    if (const auto dialog = m_dialog.lock()) {
        (*dialog)->dismiss(m_session);
    }
    m_dialog.reset();
}

DropId DropId::of(const AnyRecord& record) {
    // Boxes are numbered apart from the rest, so box 5 and catalogue item 5 are different ids and
    // can both be in the list.
    return {record.kind() == EntityKind::box ? Space::box : Space::catalogue, record.id()};
}

QString DropId::toText() const {
    const QString number = id ? QString::number(*id) : u"null"_s;
    return space == Space::box ? u"box "_s + number : number;
}

void DropModalNotifier::drop(const AnyRecord& record) {
    const DropModalState& current = state();
    if (!current.canAccept(record.kind()) || !current.onAccept) {
        return;
    }
    // Held by copy: taking the record may replace the state that holds it.
    const auto onAccept = current.onAccept;
    const ResV taken = resFromFunc([&] { onAccept(record); }, dropErr());
    // Looks at the state afresh, because onAccept may have closed the dialog, and an error must
    // not be written into a closed one.
    if (taken.isErr() && state().shown) {
        DropModalState next = state();
        next.error = taken.errorText();
        setState(std::move(next));
    }
}

void DropModalNotifier::addItem(const AnyRecord& record, std::any value,
                                const std::vector<DropId>& rejectIds) {
    const DropId id = DropId::of(record);
    const DropModalState& current = state();
    const bool dropped = std::any_of(current.drops.begin(), current.drops.end(),
                                     [&](const AnyRecord& taken) { return DropId::of(taken) == id; });
    // Records already dropped and those the caller rules out get the same message, and the lists
    // stay as they are.
    if (dropped || std::find(rejectIds.begin(), rejectIds.end(), id) != rejectIds.end()) {
        msg(duplicateMsg(record.name()));
        return;
    }
    DropModalState next = current;
    // Both lists grow at the front, so that one index names a record and its model. Dropping A and
    // then B gives B, A, and removing index 0 takes B out.
    next.drops.insert(next.drops.begin(), record);
    next.models.insert(next.models.begin(), std::move(value));
    setState(std::move(next));
}

void DropModalNotifier::removeItem(size_t index, std::optional<QString> error) {
    DropModalState next = state();
    if (index >= next.drops.size() || index >= next.models.size()) {
        return;
    }
    next.drops.erase(next.drops.begin() + static_cast<std::ptrdiff_t>(index));
    next.models.erase(next.models.begin() + static_cast<std::ptrdiff_t>(index));
    // Without a new error the one already shown stays.
    if (error) {
        next.error = std::move(error);
    }
    setState(std::move(next));
}

void DropModalNotifier::msg(const QString& text) {
    DropModalState next = state();
    next.message = text;
    next.error.reset();
    setState(std::move(next));
}

void DropModalNotifier::close() {
    ref().notifier(pointerProv).setMoving(true);
    // A copy, since the reset below would otherwise take the callback and the models away before
    // they are used.
    const DropModalState closing = state();
    // Reset first: whatever onClose opens next is not wiped by this close.
    setState(DropModalState{});
    if (closing.onClose) {
        closing.onClose(closing.models);
    }
}

void DropModalNotifier::dismiss(quint64 session) {
    // A hold can outlive its dialog: if session 2 has replaced session 1, releasing the first hold
    // must not close the second dialog.
    if (session != m_session || !state().shown) {
        return;
    }
    logger().info(u"drop dialog closed with the field that showed it"_s);
    ref().notifier(pointerProv).setMoving(true);
    setState(DropModalState{});
}

DropHold DropModalNotifier::open(DropModalState next) {
    // Moves on before the state is replaced, so an older hold released in response to the new
    // state no longer matches.
    ++m_session;
    setState(std::move(next));
    return DropHold(m_self, m_session);
}

QString DropModalNotifier::singleTitle(EntityKind kind) {
    return u"Drop a "_s + EntityKindExt::toDisplayName(kind) + u" here"_s;
}

QString DropModalNotifier::multipleTitle() {
    return u"Drop a catalogue item here"_s;
}

QString DropModalNotifier::duplicateMsg(const QString& name) {
    return u"\""_s + name + u"\" is already in the list"_s;
}

QString DropModalNotifier::dropErr() {
    return u"Error while dropping item"_s;
}

DropModalState DropModalNotifier::build(Ref&) {
    return DropModalState{};
}

void DropModalNotifier::logRejectIds(const std::vector<DropId>& rejectIds) {
    QStringList ids;
    for (const DropId& id : rejectIds) {
        ids.append(id.toText());
    }
    logger().info(u"drop modal rejectIds: ["_s + ids.join(u", "_s) + u"]"_s);
}
