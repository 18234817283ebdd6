#pragma once

#include "core/fres.h"
#include "core/res.h"
#include "model/enums.h"
#include "state/store.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

/*
 * The six modal slots. Every panel of the application is shown in one of them, each slot showing at most one
 * panel at a time, in one layer above the pages; the context menu has a layer of its own (menu_notifier.h).
 */

// The slots, in the order in which operations that visit every slot go.
enum class ModalKind { info, form, data, alert, date, help };

template <>
struct EnumInfo<ModalKind> {
    static constexpr const char* name = "ModalKind";
    static constexpr auto values =
        std::to_array<ModalKind>({ModalKind::info, ModalKind::form, ModalKind::data, ModalKind::alert,
                                  ModalKind::date, ModalKind::help});
    static const std::array<const char*, values.size()> names;
};

// `minimized`: the header stays, the body is hidden but keeps its state. `waiting`: an action started from
// the panel runs.
enum class ModalStatus { closed, shown, minimized, waiting };

namespace ModalIcons {
inline constexpr char16_t squareRegular = 0xF0C8;
inline constexpr char16_t circleInfo = 0xF05A;
inline constexpr char16_t triangleExclamation = Icons::warning;
inline constexpr char16_t circleExclamation = 0xF06A;
inline constexpr char16_t circleQuestion = 0xF059;
inline constexpr char16_t calendarDay = 0xF783;
inline constexpr char16_t trash = 0xF1F8;
inline constexpr char16_t check = 0xF00C;
inline constexpr char16_t circleCheck = 0xF058;
inline constexpr char16_t folder = 0xF07B;
} // namespace ModalIcons

/*
 * What a panel shows under its header. The state layer describes the bodies it makes itself as data (a
 * message, a confirmation, a date pick); the bodies only the widget layer can make (forms, info panels, data
 * lists, help) are its own subclasses. The widget layer keeps one view per body object, so a panel shown
 * again with the same body (after minimising) shows the same, untouched view.
 */
class ModalBody {
public:
    virtual ~ModalBody() = default;

protected:
    ModalBody() = default;
    ModalBody(const ModalBody&) = default;
    ModalBody& operator=(const ModalBody&) = default;
};

using BodyPtr = std::shared_ptr<const ModalBody>;

/*
 * A message in standard text, start-aligned, wrapping, not selectable. A message about a file or folder adds
 * its path under it, selectable so that it can be copied, and may add a secondary line under that.
 */
struct MsgBody final : ModalBody {
    explicit MsgBody(QString text, std::optional<QString> where = std::nullopt,
                     std::optional<QString> secondary = std::nullopt)
        : message(std::move(text))
        , path(std::move(where))
        , detail(std::move(secondary)) {}
    QString message;
    std::optional<QString> path;
    std::optional<QString> detail;
};

// A question with "Cancel" (closes the alert) and a confirm button (error style when destructive), which is
// disabled while the alert is waiting.
struct ConfirmBody final : ModalBody {
    ConfirmBody(QString text, QString label, Icon icon, bool isDestructive)
        : message(std::move(text))
        , confirmLabel(std::move(label))
        , confirmIcon(icon)
        , destructive(isDestructive) {}
    QString message;
    QString confirmLabel;
    Icon confirmIcon;
    bool destructive;
    // Runs the confirmation. A press while its action runs, or after the alert moved on, does nothing.
    std::function<void()> onConfirm;
};

using DateValidator = std::function<std::optional<QString>(const std::optional<QDateTime>&)>;
using DateDone = std::function<void(const std::optional<QDateTime>&)>;

// The calendar picker: the starting value, the validator consulted on every change (its message is shown as
// the slot's error), the callback given the picked value (nothing when cleared), and whether time is picked.
struct DateBody final : ModalBody {
    DateBody(std::optional<QDateTime> start, DateValidator check, DateDone done, bool pickTime)
        : initial(std::move(start))
        , validator(std::move(check))
        , onDone(std::move(done))
        , withTime(pickTime) {}
    std::optional<QDateTime> initial;
    DateValidator validator;
    DateDone onDone;
    bool withTime;
};

// One slot's state, replaced as a whole on every change.
struct ModalState final {
    // False only for the alert slot.
    bool canMinimize = true;
    QString title;
    Icon icon = ModalIcons::squareRegular;
    ModalStatus status = ModalStatus::closed;
    // Null shows nothing.
    BodyPtr body;
    std::optional<QString> errMsg;

    static ModalState initial(ModalKind kind);
    // A copy with this body and error (nothing means none); title, icon and status change only when given.
    ModalState copyWith(BodyPtr newBody, std::optional<QString> newErrMsg,
                        std::optional<QString> newTitle = {}, std::optional<Icon> newIcon = {},
                        std::optional<ModalStatus> newStatus = {}) const;
    // Shown or waiting: what the alert and date panels and the barrier behind them need.
    bool isActive() const { return status == ModalStatus::shown || status == ModalStatus::waiting; }
};

/*
 * modalProv's notifier: one slot, which knows its kind (arg()). It keeps itself alive from its first use
 * until close(), which lets go and resets the slot. The alert-only and date-only operations do nothing on
 * another slot.
 */
class ModalNotifier final : public Notifier<ModalState, ModalKind> {
public:
    // A confirmation's action; its failure message is shown under the question.
    using Action = std::function<FResV()>;

    ModalKind kind() const { return arg(); }

    void show(BodyPtr body, Icon icon, const QString& title);
    // Hides the settings panel, then shows the modal layer.
    void overlayShow();
    void showMsg(const QString& message, const QString& title, Icon icon = ModalIcons::circleInfo);
    void showErr(const QString& message);
    // A message about a file or folder: the message, the path and, when given, a secondary line.
    void showPath(const QString& message, const QString& path, const std::optional<QString>& detail,
                  const QString& title, Icon icon);
    // "Delete": on confirm, the delete action, then the follow-up (guarded: what it throws becomes the
    // error).
    void showConfirmDelete(const QString& name, Action deleteAction, std::function<void()> followUp);
    // On confirm, the action, then okFn when given.
    void showConfirmGeneral(const QString& message, const QString& title, Action action,
                            const QString& confirmLabel, std::function<void()> okFn = {});
    void showDate(std::optional<QDateTime> initial, DateValidator validator, DateDone onDone, bool withTime,
                  std::optional<QString> title = std::nullopt);
    void wait();
    void error(const QString& message);
    // Retitles the slot while it still shows that body (a panel whose record was renamed).
    void retitle(const std::weak_ptr<const ModalBody>& body, const QString& title);
    void minimize();
    void maximize();
    // Shows the given help body when closed, else closes.
    void toggle(BodyPtr helpBody);
    void close();

protected:
    ModalState build(Ref& ref) override;

private:
    void showConfirm(const QString& title, Icon icon, std::shared_ptr<ConfirmBody> body, Action action,
                     std::function<ResV()> onSuccess);
    void confirm(const std::weak_ptr<const ModalBody>& body, const Action& action,
                 const std::function<ResV()>& onSuccess);
    // Whether the slot still shows this body.
    bool holds(const std::weak_ptr<const ModalBody>& body) const;

    KeepAlive m_hold;
};

inline constexpr Family<ModalNotifier> modalProv{Life::autoDispose};

/*
 * overlayProv's notifier: whether the modal layer is shown. Shown by any slot that shows, hidden only by
 * closeAllModals. Lives as long as the store.
 */
class OverlayNotifier final : public Notifier<bool> {
public:
    void show();
    void hide();

protected:
    bool build(Ref& ref) override;
};

inline constexpr Prov<OverlayNotifier> overlayProv{Life::keepAlive};

// How many of the docked slots (info, form, data) are shown, and whether the data slot is one of them.
struct ShownState final {
    int count = 0;
    bool dataShown = false;

    friend bool operator==(const ShownState&, const ShownState&) = default;
};

ShownState buildShown(Ref& ref);

inline constexpr Prov<Computed<ShownState, &buildShown>> shownProv{Life::autoDispose};

// How a docked panel shares the column's height: flex 0 is its natural height; tight fills its share.
struct DockFlex final {
    int flex = 0;
    bool tight = false;

    friend bool operator==(const DockFlex&, const DockFlex&) = default;
};

// The data list takes the free height, a form may grow into it, and three shown panels share it equally.
DockFlex dockFlex(ModalKind kind, const ShownState& shown);

// Hides the modal layer, then closes every slot. When a company is entered or left.
void closeAllModals(Scope& scope);
// Minimises a shown form (an open form is never lost this way) and closes every other slot. When the settings
// panel opens.
void closeTrivialModals(Scope& scope);
