#pragma once

#include "core/logger.h"
#include "core/res.h"
#include "model/enums.h"
#include "state/any_record.h"
#include "state/store.h"

#include <QString>
#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

/*
 * The drop dialog: the panel above the docked panels into which records are dragged from the modules to fill
 * a reference field (one record) or to add items to an item list (any number) of the open form. This is its
 * state; the widget layer draws it, hands it the records dropped on it (drop) and closes it (close).
 */

// `single`: one record, the dialog closes once it is taken. `multiple`: any number, closed with "Done".
enum class DropModalKind { single, multiple };

/*
 * What a record dropped into an item list is compared by: a box by the box, anything else (a catalogue
 * record) by itself, which is also the inventory record an item links to. The two never match each other, so
 * a box is a duplicate only of an item taken from that box, and a catalogue record only of an item linked to
 * it.
 */
struct DropId final {
    enum class Space { catalogue, box };

    Space space = Space::catalogue;
    std::optional<qint64> id;

    static DropId of(const AnyRecord& record);
    static DropId catalogue(qint64 id) { return {Space::catalogue, id}; }
    static DropId box(qint64 id) { return {Space::box, id}; }
    // "3" for a catalogue record, "box 3" for a box: log lines.
    QString toText() const;

    friend bool operator==(const DropId&, const DropId&) = default;
};

// One kind an item list takes from the catalogue, and how a dropped record of it becomes an item.
template <typename V>
struct DropHandle final {
    EntityKind kind;
    std::function<V(const AnyRecord&)> toItem;
};

// How many more records an item list takes, and what the dialog says to a record beyond them.
struct DropRoom final {
    size_t count = 0;
    QString message;
};

// The dialog's state; the initial one is hidden and accepts nothing.
struct DropModalState final {
    QString title;
    bool shown = false;
    DropModalKind dropModalKind = DropModalKind::single;
    // Multiple only: given the collected values when the dialog closes.
    std::function<void(const std::vector<std::any>&)> onClose;
    // The records taken so far, newest first.
    std::vector<AnyRecord> drops;
    // The value each of them was converted into, in the same order.
    std::vector<std::any> models;
    // Shown under the drop zone as an error and as a message.
    std::optional<QString> error;
    std::optional<QString> message;
    // The kinds the dialog takes; their tiles show their icon highlighted.
    std::vector<EntityKind> animKinds;
    // What happens to a record of an accepted kind dropped on the dialog.
    std::function<void(const AnyRecord&)> onAccept;

    // Whether a dragged record of the kind would be taken.
    bool canAccept(EntityKind kind) const {
        return shown && std::find(animKinds.begin(), animKinds.end(), kind) != animKinds.end();
    }
};

class DropModalNotifier;

/*
 * The hold of whoever showed the drop dialog (the field of a form): while it lives, the dialog may hand that
 * field what is dropped on it. When it goes (the field's form was closed or rebuilt), the dialog closes at
 * once if it still shows what that field asked for, handing nothing to anyone, so no drop reaches a field
 * that is gone. Move-only; an empty hold holds nothing.
 */
class DropHold final {
public:
    DropHold() = default;
    DropHold(DropHold&& other) noexcept;
    DropHold& operator=(DropHold&& other) noexcept;
    DropHold(const DropHold&) = delete;
    DropHold& operator=(const DropHold&) = delete;
    ~DropHold();

    // Closes the dialog as destruction does, and holds nothing from then on.
    void release();

private:
    friend class DropModalNotifier;
    DropHold(std::weak_ptr<DropModalNotifier* const> dialog, quint64 session);

    std::weak_ptr<DropModalNotifier* const> m_dialog;
    quint64 m_session = 0;
};

/*
 * dropModalProv's notifier. Lives as long as the store; each show replaces what was shown and answers the
 * hold that keeps it shown for whoever asked.
 */
class DropModalNotifier final : public Notifier<DropModalState> {
public:
    template <typename V>
    using Validator = std::function<std::optional<QString>(const V&)>;

    // For a reference field: "Drop a {Kind} here", taking one record of the kind. A taken record is
    // converted, refused with the validator's message when it gives one (the dialog stays open), else handed
    // to `set` and the dialog closes.
    template <typename V>
    [[nodiscard]] DropHold showSingle(std::function<V(const AnyRecord&)> convert, EntityKind kind,
                                      std::function<void(const V&)> set, Validator<V> pickValidator = {}) {
        DropModalState next;
        next.title = singleTitle(kind);
        next.shown = true;
        next.animKinds = {kind};
        next.onAccept = [this, convert = std::move(convert), set = std::move(set),
                         pickValidator = std::move(pickValidator)](const AnyRecord& record) {
            const V value = convert(record);
            logger().info(QStringLiteral("dropped item: ") + valueText(value, record));
            if (pickValidator) {
                if (const std::optional<QString> refusal = pickValidator(value)) {
                    msg(*refusal);
                    return;
                }
            }
            set(value);
            close();
        };
        return open(std::move(next));
    }

    // For an item list: "Drop a catalogue item here", taking any number of records of the handles' kinds,
    // each converted by the first handle of its kind. A value the validator refuses, or a record already
    // taken or already in the list (`rejectIds`), is reported and not taken; so is any record once `room`
    // records have been taken. Closing hands the values to onDone, newest first.
    template <typename V>
    [[nodiscard]] DropHold showMultiple(std::vector<DropHandle<V>> handles,
                                        std::function<void(const std::vector<V>&)> onDone,
                                        std::vector<DropId> rejectIds, Validator<V> itemValidator = {},
                                        std::optional<DropRoom> room = std::nullopt) {
        logRejectIds(rejectIds);
        DropModalState next;
        next.title = multipleTitle();
        next.shown = true;
        next.dropModalKind = DropModalKind::multiple;
        for (const DropHandle<V>& handle : handles) {
            next.animKinds.push_back(handle.kind);
        }
        next.onClose = [onDone = std::move(onDone)](const std::vector<std::any>& models) {
            std::vector<V> items;
            items.reserve(models.size());
            for (const std::any& model : models) {
                if (const V* item = std::any_cast<V>(&model)) {
                    items.push_back(*item);
                }
            }
            if (onDone) {
                onDone(items);
            }
        };
        next.onAccept = [this, handles = std::move(handles), rejectIds = std::move(rejectIds),
                         itemValidator = std::move(itemValidator),
                         room = std::move(room)](const AnyRecord& record) {
            logger().info(QStringLiteral("dropped item: ") + record.toText());
            if (room && state().models.size() >= room->count) {
                msg(room->message);
                return;
            }
            const auto handle = std::find_if(handles.begin(), handles.end(),
                                             [&](const DropHandle<V>& h) { return h.kind == record.kind(); });
            if (handle == handles.end()) {
                return;
            }
            V value = handle->toItem(record);
            if (itemValidator) {
                if (const std::optional<QString> refusal = itemValidator(value)) {
                    msg(*refusal);
                    return;
                }
            }
            addItem(record, std::any(std::move(value)), rejectIds);
        };
        return open(std::move(next));
    }

    // A record dropped on the dialog: taken when its kind is accepted. What taking it throws is reported as
    // "Error while dropping item" and nothing already taken is lost.
    void drop(const AnyRecord& record);
    // Takes the record and its value first, unless it was taken already or is among `rejectIds`: then the
    // dialog says so and takes nothing.
    void addItem(const AnyRecord& record, std::any value, const std::vector<DropId>& rejectIds);
    // Removes the entry at the position; shows the given error, or keeps the current one.
    void removeItem(size_t index, std::optional<QString> error = std::nullopt);
    // Shows the message and clears the error.
    void msg(const QString& text);
    // Lets the canvas pan again, hides the dialog and hands the collected values to onClose.
    void close();
    // Closes the dialog without handing anything to anyone, when it still shows the given show.
    void dismiss(quint64 session);

    static QString singleTitle(EntityKind kind);
    static QString multipleTitle();
    static QString duplicateMsg(const QString& name);
    static QString dropErr();

protected:
    DropModalState build(Ref& ref) override;

private:
    static void logRejectIds(const std::vector<DropId>& rejectIds);
    // Shows the state as a new show, held by what is answered.
    DropHold open(DropModalState next);

    // Which show the dialog is at; a hold names the show it keeps.
    quint64 m_session = 0;
    // What the holds reach this notifier through; they do nothing once it has gone.
    const std::shared_ptr<DropModalNotifier* const> m_self = std::make_shared<DropModalNotifier* const>(this);

    template <typename V>
    static QString valueText(const V& value, const AnyRecord& record) {
        if constexpr (requires { value.toText(); }) {
            return value.toText();
        } else {
            return record.toText();
        }
    }
};

inline constexpr Prov<DropModalNotifier> dropModalProv{Life::keepAlive};
