/*
 * Builds the search bar and the toggle that shows it, and turns the ready-made ranges into dates.
 * The request in the store is the shared state: typing, the date buttons and the range menu write
 * to it through ReqHold::noti(), and its change callback runs follow(), which copies text, dates
 * and visibility back into the widgets. The toggle flips a flag on the module's request, which is
 * how a press reaches the bar. Running the search is a separate step that hands the box's text to
 * the list.
 */
#include "ui/dashboard/search/fld_search.h"

#include "core/logger.h"
#include "state/kind_dispatch.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_search_date.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/dis_action.h"
#include "model/validators.h"
#include "ui/modal/menu_portal.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t calendarDayIcon = 0xF783;
constexpr char16_t calendarWeekIcon = 0xF784;
constexpr char16_t calendarIcon = 0xF133;
constexpr char16_t calendarDaysIcon = 0xF073;

// The text box's ground: the theme's input fill with rounded corners, under the text and the buttons.
class SearchBox final : public QWidget {
public:
    SearchBox(Store& store, QWidget* parent = nullptr)
        : QWidget(parent)
        , m_theme(store, this) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is read at each paint, so a repaint after a theme change uses the new fill.
        painter.setBrush(toQColor(m_theme->input));
        painter.drawRoundedRect(QRectF(rect()), AppTheme::borderRadius, AppTheme::borderRadius);
    }

private:
    ThemeRef m_theme;
};

} // namespace

namespace CommonRanges {

QString label(CommonRange range) {
    switch (range) {
    case CommonRange::today:
        return u"Today"_s;
    case CommonRange::lastWeek:
        return u"Last Week"_s;
    case CommonRange::thisMonth:
        return u"This Month"_s;
    case CommonRange::lastMonth:
        return u"Last Month"_s;
    case CommonRange::thisYear:
        return u"This Year"_s;
    case CommonRange::lastYear:
        return u"Last Year"_s;
    }
    return {};
}

// The two month ranges share one icon and so do the two year ranges; only their labels tell them
// apart.
Icon icon(CommonRange range) {
    switch (range) {
    case CommonRange::today:
        return QChar(calendarDayIcon);
    case CommonRange::lastWeek:
        return QChar(calendarWeekIcon);
    case CommonRange::thisMonth:
    case CommonRange::lastMonth:
        return QChar(calendarIcon);
    case CommonRange::thisYear:
    case CommonRange::lastYear:
        return QChar(calendarDaysIcon);
    }
    return {};
}

// A range without a TO is open-ended. Where TO is set it is exclusive, so it is the midnight that
// starts the next period: for any moment in March 2025, lastMonth gives 1 February 00:00 to 1
// March 00:00, which takes in all of 28 February.
Range of(CommonRange range, const QDateTime& now) {
    const QDate day = now.date();
    const auto midnight = [](QDate date) { return QDateTime(date, QTime(0, 0)); };
    // Month steps start from the first of the month, as addMonths() clamps the day: one month back
    // from 31 March would be 28 or 29 February, not 1 February.
    const QDate monthStart(day.year(), day.month(), 1);
    const QDate yearStart(day.year(), 1, 1);
    switch (range) {
    case CommonRange::today:
        return {midnight(day), std::nullopt};
    // Counts back from today and has no end, so it is not the previous calendar week: on 10 March
    // it starts at 3 March 00:00 and still includes today.
    case CommonRange::lastWeek:
        // Seven calendar days, so that a change of daylight saving time in between still starts at midnight.
        return {midnight(day.addDays(-7)), std::nullopt};
    case CommonRange::thisMonth:
        return {midnight(monthStart), std::nullopt};
    case CommonRange::lastMonth:
        return {midnight(monthStart.addMonths(-1)), midnight(monthStart)};
    case CommonRange::thisYear:
        return {midnight(yearStart), std::nullopt};
    case CommonRange::lastYear:
        return {midnight(yearStart.addYears(-1)), midnight(yearStart)};
    }
    return {};
}

} // namespace CommonRanges

// Only the watch that `data` selects is set up; the other stays default-constructed, so state()
// and noti() must choose by the same flag.
ReqHold::ReqHold(Store& store, EntityKind kind, bool data, std::function<void()> onChange)
    : m_kind(kind)
    , m_data(data) {
    if (data) {
        m_dataReq = store.watch(reqDataProv(kind), std::move(onChange));
    } else {
        m_module = store.watch(reqProv(kind), std::move(onChange));
    }
}

const ReqState& ReqHold::state() const {
    return m_data ? m_dataReq.value() : m_module.value();
}

// The cast gives both branches the type ReqNoti&, so callers change either request in the same
// way.
ReqNoti& ReqHold::noti() const {
    return m_data ? static_cast<ReqNoti&>(m_dataReq.notifier()) : m_module.notifier();
}

FldSearch::FldSearch(Store& store, EntityKind kind, bool isData, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_req(store, kind, isData, [this] { follow(); })
    , m_text(new QLineEdit)
    , m_from(nullptr)
    , m_to(nullptr)
    , m_ranges(nullptr)
    , m_search(nullptr) {
    // The date buttons' and menu's callbacks go through this guarded pointer, so one that runs
    // after the bar is destroyed does nothing.
    const QPointer<FldSearch> self(this);
    const ReqState& state = m_req.state();

    m_text->setPlaceholderText(u"Search"_s);
    m_text->setAccessibleName(u"Search "_s + EntityKindExt::toDisplayName(kind, true));
    m_text->setText(state.text);
    // The line edit's own background is made transparent so that the rounded ground painted by
    // SearchBox shows through.
    QPalette clear = m_text->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    m_text->setPalette(clear);
    // textEdited fires for the user's edits but not for setText(), so the text that follow() puts
    // in the box is not written back to the request.
    connect(m_text, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_req.noti().setText(text); });
    connect(m_text, &QLineEdit::returnPressed, this, [this] { search(); });
    DisAction::bind(m_text);
    m_text->setMinimumWidth(minTextWidth);

    m_from = new BtnSearchDate(
        store, true, state.from,
        [self](const std::optional<QDateTime>& date) -> std::optional<QString> {
            // The other end is read from the request at each check, not captured here, so a TO
            // changed since the bar was built counts.
            return self ? fromValidator(self->m_req.state().to)(date) : std::nullopt;
        },
        [self](const std::optional<QDateTime>& date) {
            if (self) {
                self->m_req.noti().setFrom(date);
            }
        },
        u"Set FROM date (inclusive)"_s);
    m_to = new BtnSearchDate(
        store, false, state.to,
        [self](const std::optional<QDateTime>& date) -> std::optional<QString> {
            return self ? toValidator(self->m_req.state().from)(date) : std::nullopt;
        },
        [self](const std::optional<QDateTime>& date) {
            if (self) {
                self->m_req.noti().setTo(date);
            }
        },
        u"Set TO date (not inclusive)"_s);

    QList<MenuItem> items;
    for (const CommonRange range : CommonRanges::all) {
        items << MenuItem{CommonRanges::icon(range), CommonRanges::label(range), [self, range] {
                              if (self) {
                                  // The time is taken when the entry is chosen, so a bar left open
                                  // past midnight works from the new day.
                                  self->applyRange(range, QDateTime::currentDateTime());
                              }
                          }};
    }
    m_ranges = qobject_cast<BtnBase*>(MenuPortal::btn(
        store,
        [&store](const MenuPortal::Show& show) {
            return BtnIcon::prim(store, QChar(rangesIcon), {}, u"Common date ranges"_s, false, show);
        },
        [items] { return items; }));
    // An icon, so that the text box keeps room in a module as narrow as the dashboard's.
    m_search = new BtnBase(store, BtnSpec{.submit = [this] { search(); },
                                          .icon = QChar(searchIcon),
                                          .bg = [](const AppTheme& t) { return t.primary; },
                                          .fg = [](const AppTheme& t) { return t.bg; },
                                          .tooltip = u"Search"_s});

    // The text box and buttons are created without a parent; adding them to the layouts makes them
    // children of the box, and the box a child of this bar, which then deletes them.
    auto* box = new SearchBox(store);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 5, 0);
    row->setSpacing(10);
    row->addWidget(m_text, 1);
    row->addWidget(m_from, 0, Qt::AlignVCenter);
    row->addWidget(m_to, 0, Qt::AlignVCenter);
    row->addWidget(m_ranges, 0, Qt::AlignVCenter);
    row->addWidget(m_search, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(isData ? QMargins() : QMargins(pad, 0, pad, pad));
    column->addWidget(box);
    setVisible(isData || state.showSearch);
}

DateValidator FldSearch::fromValidator(std::optional<QDateTime> to) {
    return DateValidators::before(std::move(to));
}

DateValidator FldSearch::toValidator(std::optional<QDateTime> from) {
    return DateValidators::after(std::move(from));
}

// Both ends are written even when one is unset: choosing Today after Last Month replaces the old
// TO with none. The date buttons get the new dates through follow(), and search() is not called
// here.
void FldSearch::applyRange(CommonRange range, const QDateTime& now) {
    const CommonRanges::Range r = CommonRanges::of(range, now);
    m_req.noti().setFrom(r.from);
    m_req.noti().setTo(r.to);
}

// Looks the list up anew on each call. If the lookup fails, the error is logged and no search
// runs.
void FldSearch::search() {
    const Res<ListOps*> list =
        m_req.data() ? toDataListProv(m_store, m_req.kind()) : toListProv(m_store, m_req.kind());
    if (list.isErr()) {
        logger().error(list.errorText());
        return;
    }
    (*list.value())->search(m_text->text());
}

void FldSearch::follow() {
    // m_search is the last of the bar's widgets to be created, so while it is null the date
    // buttons used below may be missing too.
    if (!m_search) {
        return;
    }
    const ReqState& state = m_req.state();
    // Setting the text moves the cursor to the end and clears the undo history, so it is skipped
    // when the box already holds it, as it does while the user types.
    if (m_text->text() != state.text) {
        m_text->setText(state.text);
    }
    m_from->setDate(state.from);
    m_to->setDate(state.to);
    setVisible(m_req.data() || state.showSearch);
}

SearchToggle::SearchToggle(Store& store, EntityKind kind, QWidget* parent)
    : QWidget(parent)
    , m_req(store.watch(reqProv(kind), [this] {
        if (m_button) {
            m_button->setValue(m_req.value().showSearch);
        }
    })) {
    // A press only flips the request's flag; the watch callback above then sets the button, so a
    // change made elsewhere shows on it as well.
    m_button = new BtnToggle(
        store, m_req.value().showSearch, QChar(icon), [this] { m_req->toggleSearch(); },
        u"Toggle search bar"_s, this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_button);
    // Keeps the toggle at its size hint, so a surrounding layout neither stretches nor squeezes
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}
