#pragma once

#include "model/enums.h"
#include "state/modal_notifier.h"
#include "state/req_noti.h"
#include "state/store.h"
#include "ui/theme_ref.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class BtnBase;
class BtnSearchDate;
class BtnToggle;
class QLineEdit;

// The ready-made date ranges of the search bar's menu, in menu order.
enum class CommonRange { today, lastWeek, thisMonth, lastMonth, thisYear, lastYear };

/*
 * The date ranges of the "Common date ranges" menu, worked out from the local moment `now`: "today" is its
 * day at midnight, and the month and year steps roll over (January's previous month is December of the
 * previous year).
 */
namespace CommonRanges {

struct Range final {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;

    friend bool operator==(const Range&, const Range&) = default;
};

inline constexpr std::array<CommonRange, 6> all = {CommonRange::today,     CommonRange::lastWeek,
                                                   CommonRange::thisMonth, CommonRange::lastMonth,
                                                   CommonRange::thisYear,  CommonRange::lastYear};

QString label(CommonRange range);
Icon icon(CommonRange range);
Range of(CommonRange range, const QDateTime& now);

} // namespace CommonRanges

/*
 * Which request a search bar or link strip works on: the module's (reqProv) or the data view's
 * (reqDataProv), held for as long as the view lives.
 */
class ReqHold final {
public:
    ReqHold(Store& store, EntityKind kind, bool data, std::function<void()> onChange);

    const ReqState& state() const;
    ReqNoti& noti() const;
    EntityKind kind() const { return m_kind; }
    bool data() const { return m_data; }

private:
    EntityKind m_kind;
    bool m_data;
    Watch<ReqNoti> m_module;
    Watch<ReqDataNoti> m_dataReq;
};

/*
 * The search bar above a module list (or a data list when `isData`): the request's search text with, at the
 * text box's right end, the FROM and TO date buttons, the "Common date ranges" menu and "Search", which runs
 * the list's search with the typed text (Enter does too). A module's bar shows while its request shows the
 * search bar and keeps its state while hidden; a data view's bar always shows. Owned by the module or the
 * data view that places it.
 */
class FldSearch final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FldSearch)

public:
    static constexpr int pad = 10;
    static constexpr int minTextWidth = 60;
    static constexpr char16_t rangesIcon = 0xF133;
    static constexpr char16_t searchIcon = 0xF061;

    FldSearch(Store& store, EntityKind kind, bool isData, QWidget* parent = nullptr);

    // FROM must not lie after TO and TO not before FROM; each passes while the other end is unset.
    static DateValidator fromValidator(std::optional<QDateTime> to);
    static DateValidator toValidator(std::optional<QDateTime> from);

    // Sets a ready-made range: FROM first, then TO.
    void applyRange(CommonRange range, const QDateTime& now);
    // Runs the list's search with the box's text.
    void search();

    QLineEdit* textBox() const { return m_text; }
    BtnSearchDate* fromButton() const { return m_from; }
    BtnSearchDate* toButton() const { return m_to; }
    BtnBase* rangesButton() const { return m_ranges; }
    BtnBase* searchButton() const { return m_search; }

private:
    void follow();

    Store& m_store;
    ReqHold m_req;
    QLineEdit* m_text;
    BtnSearchDate* m_from;
    BtnSearchDate* m_to;
    BtnBase* m_ranges;
    BtnBase* m_search;
};

/*
 * The module header's toggle of the search bar: on while the kind's request shows the bar; a press shows or
 * hides it.
 */
class SearchToggle final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SearchToggle)

public:
    static constexpr char16_t icon = 0xF002;

    SearchToggle(Store& store, EntityKind kind, QWidget* parent = nullptr);

    BtnToggle* button() const { return m_button; }

private:
    Watch<ReqNoti> m_req;
    BtnToggle* m_button = nullptr;
};
