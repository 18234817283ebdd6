/*
 * Draws a month calendar by hand and wraps it in a picker that edits one optional local date and
 * time. A press on a day goes through the calendar's callback to pick(), and the time boxes, the
 * am/pm toggle, "today" and clear also end in change(), which stores the value, validates it,
 * refreshes the widgets and reports the error to the date slot. The calendar keeps only the marked
 * day and the shown month, and asks the picker which days may be pressed. finish() hands the
 * result to the body's handler, then closes the slot if it still shows the same body.
 */
#include "ui/forms/date/cal_date_picker.h"

#include "model/fmt.h"
#include "model/sql_ext.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/dis_action.h"
#include "ui/base/error_text.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/forms/fld_str.h"
#include "model/validators.h"
#include "ui/modal/body_views.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int weekDays = 7;
// Enough for the worst case: a 31-day month starting on a Sunday has 6 blank cells before it, so
// it needs 37 cells, more than the 35 of five rows.
constexpr int weekRows = 6;
constexpr int hPad = 10;
constexpr qreal dayFontSize = 11;
constexpr int timeBoxWidth = 48;
constexpr int timeLength = 2;

// Months are held and compared as their first day, so two days share a month exactly when this
// gives equal dates.
QDate monthOf(QDate day) {
    return {day.year(), day.month(), 1};
}

// Needs first <= last, as qBound does.
QDate clampDate(QDate day, QDate first, QDate last) {
    return qBound(first, day, last);
}

// A stored cleared date is the epoch start: the picker shows it as no value.
std::optional<QDateTime> normalised(const std::optional<QDateTime>& value) {
    if (!value || !value->isValid() || DateTimeSqlExt::isEmpty(value)) {
        return std::nullopt;
    }
    // The edits rebuild the value from its date and time as local time, so it has to be local
    // before they read it.
    return value->toLocalTime();
}

// A whole-number box of the time row: digits only, two at most, with its validator's message under it.
QLineEdit* timeBox(QWidget* owner, ErrorText** errorOut, Store& store, QVBoxLayout* column) {
    auto* box = new QLineEdit(owner);
    box->setMaxLength(timeLength);
    // This only keeps other characters out: an empty box and a number such as 99 still pass, and
    // the textEdited handlers of the picker check the range.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(u"[0-9]*"_s), box));
    box->setAlignment(Qt::AlignCenter);
    // As high as the buttons beside it.
    box->setProperty("denseInput", true);
    box->setFixedSize(timeBoxWidth, BtnBase::heightStd);
    DisAction::bind(box);
    // Gets its parent when the column joins the picker's layout. The explicit hide() keeps it
    // hidden when the picker is shown.
    auto* error = new ErrorText(store, {}, true);
    error->hide();
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    column->addWidget(box, 0, Qt::AlignLeft);
    column->addWidget(error, 0, Qt::AlignLeft);
    *errorOut = error;
    return box;
}

// Whether the date slot shows this body now; a slot that does not exist shows none (and is not made).
bool slotHolds(Store& store, const ModalBody* body) {
    // Compares addresses, so another date body with equal contents does not count as this one.
    return store.contains(modalProv(ModalKind::date)) &&
           store.read(modalProv(ModalKind::date)).body.get() == body;
}

// Without an error the label is hidden rather than just emptied, so it takes no room under its
// box.
void showError(ErrorText* text, const std::optional<QString>& error) {
    text->setError(error.value_or(QString()));
    text->setVisible(error.has_value());
}

} // namespace

// Starts at today's month, or the nearest one in range. Both callbacks are called without a check,
// so neither may be empty, and `selectable` runs during painting too.
CalMonthView::CalMonthView(Store& store, QDate first, QDate last, std::function<bool(QDate)> selectable,
                           std::function<void(QDate)> picked, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_first(first)
    , m_last(last)
    , m_selectable(std::move(selectable))
    , m_picked(std::move(picked))
    , m_month(monthOf(clampDate(QDate::currentDate(), first, last))) {
    // Without tracking, move events arrive only while a button is held, and nothing would light up
    // under a hovering mouse.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// 280 by 300: 7 x 40 wide, and 36 + 24 + 6 x 40 high. Six rows are counted even for shorter
// months, so paging does not change the height. The year view fits too: 21 years take 7 rows, 36 +
// 7 x 36 = 288.
QSize CalMonthView::sizeHint() const {
    return {weekDays * dayHeight, headerHeight + weekdayHeight + weekRows * dayHeight};
}

void CalMonthView::setSelected(std::optional<QDate> day) {
    m_selected = day;
    // With no day the shown month stays as it is. A day outside the range pages to the nearest end
    // of the range.
    if (day) {
        m_month = monthOf(clampDate(*day, m_first, m_last));
    }
    update();
}

QString CalMonthView::headerText() const {
    if (m_yearView) {
        return QString::number(m_month.year());
    }
    const int day = m_selected ? m_selected->day() : QDate::currentDate().day();
    // The picked day may not exist in the shown month: with the 31st picked, April shows the 30th,
    // where an unclamped date would be invalid.
    const QDate shown(m_month.year(), m_month.month(), qMin(day, m_month.daysInMonth()));
    return Fmt::m(QDateTime(shown, QTime(0, 0)));
}

void CalMonthView::showMonth(QDate month) {
    // Choosing a year keeps the month, which can leave the range: with October shown and a range
    // ending in March 2036, choosing 2036 lands on March 2036.
    m_month = monthOf(clampDate(month, monthOf(m_first), m_last));
    update();
}

// Compares first days of months, so a partly selectable month at either end can still be reached:
// if the range starts on 20 March, March itself can be shown.
bool CalMonthView::canPage(int months) const {
    const QDate target = m_month.addMonths(months);
    return target >= monthOf(m_first) && target <= monthOf(m_last);
}

void CalMonthView::page(int months) {
    // A step beyond the range is dropped, not shortened to the nearest month.
    if (canPage(months)) {
        m_month = m_month.addMonths(months);
        update();
    }
}

void CalMonthView::toggleYearView() {
    m_yearView = !m_yearView;
    update();
}

QRect CalMonthView::prevRect() const {
    return {0, 0, headerHeight, headerHeight};
}

QRect CalMonthView::nextRect() const {
    return {width() - headerHeight, 0, headerHeight, headerHeight};
}

QRect CalMonthView::headerTextRect() const {
    return {headerHeight + hPad, 0, width() - 2 * (headerHeight + hPad), headerHeight};
}

// The width is divided as a fraction, so the columns fill the widget without a leftover strip.
// Painting and hit testing both get their cells from here and so agree.
QRectF CalMonthView::cellBox(int row, int column, int top, int rowHeight, int columns) const {
    const qreal cellWidth = qreal(width()) / columns;
    return {column * cellWidth, qreal(top + row * rowHeight), cellWidth, qreal(rowHeight)};
}

QRect CalMonthView::dayRect(QDate day) const {
    if (m_yearView || monthOf(day) != m_month) {
        return {};
    }
    // Weeks start on Monday, which QDate numbers 1. If the 1st is a Thursday, lead is 3 and the
    // 15th has index 17: row 2, column 3.
    const int lead = m_month.dayOfWeek() - 1;
    const int index = lead + day.day() - 1;
    return cellBox(index / weekDays, index % weekDays, headerHeight + weekdayHeight, dayHeight, weekDays)
        .toAlignedRect();
}

QRect CalMonthView::yearRect(int year) const {
    if (!m_yearView || year < m_first.year() || year > m_last.year()) {
        return {};
    }
    // Counted from the first year of the range: if that is 2016, then 2020 has index 4, which is
    // row 1, column 1.
    const int index = year - m_first.year();
    return cellBox(index / yearColumns, index % yearColumns, headerHeight, yearHeight, yearColumns)
        .toAlignedRect();
}

std::optional<QDate> CalMonthView::dayAt(const QPoint& pos) const {
    if (m_yearView) {
        return std::nullopt;
    }
    // Rounding cells outwards to whole pixels can make neighbours overlap by a pixel; the earlier
    // day wins there.
    for (QDate day = m_month; monthOf(day) == m_month; day = day.addDays(1)) {
        if (dayRect(day).contains(pos)) {
            return day;
        }
    }
    return std::nullopt;
}

std::optional<int> CalMonthView::yearAt(const QPoint& pos) const {
    // Needs no check of the view: in the month view yearRect() is empty and contains no point.
    for (int year = m_first.year(); year <= m_last.year(); ++year) {
        if (yearRect(year).contains(pos)) {
            return year;
        }
    }
    return std::nullopt;
}

void CalMonthView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        // Lets the press go on to the parent widget.
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    if (!m_yearView && prevRect().contains(pos)) {
        page(-1);
    } else if (!m_yearView && nextRect().contains(pos)) {
        page(1);
    } else if (headerTextRect().contains(pos)) {
        toggleYearView();
    } else if (const std::optional<int> year = yearAt(pos)) {
        // A year only leads back to the month view; the picked value does not change until a day
        // is pressed.
        m_yearView = false;
        showMonth(QDate(*year, m_month.month(), 1));
    } else if (const std::optional<QDate> day = dayAt(pos); day && m_selectable(*day)) {
        // The mark is not moved here: it follows when the owner calls setSelected().
        m_picked(*day);
    }
}

void CalMonthView::mouseMoveEvent(QMouseEvent* event) {
    m_hover = event->position().toPoint();
    update();
}

void CalMonthView::leaveEvent(QEvent*) {
    // A point outside every cell and caret, so nothing stays lit after the mouse has left.
    m_hover = {-1, -1};
    update();
}

void CalMonthView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const AppTheme& t = m_theme.get();

    painter.setFont(Fonts::font(t.textHeader));
    painter.setPen(toQColor(t.textHeader.color));
    painter.drawText(headerTextRect(), Qt::AlignCenter, headerText());
    if (!m_yearView) {
        const auto caret = [&](const QRect& box, char16_t icon, bool enabled) {
            // A caret that cannot page gets no hover shape and is drawn in the lightest text
            // colour.
            if (enabled && box.contains(m_hover)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(toQColor(t.hover));
                painter.drawRoundedRect(QRectF(box).adjusted(4, 4, -4, -4), AppTheme::borderRadius,
                                        AppTheme::borderRadius);
            }
            paintIcon(painter, box, QChar(icon), caretSize, toQColor(enabled ? t.text : t.textLightest));
        };
        caret(prevRect(), prevIcon, canPage(-1));
        caret(nextRect(), nextIcon, canPage(1));
        paintDays(painter);
    } else {
        paintYears(painter);
    }
}

void CalMonthView::paintDays(QPainter& painter) {
    const AppTheme& t = m_theme.get();
    // A fixed locale keeps the initials English whatever the system language. QLocale numbers
    // Monday 1, hence column + 1 below.
    static const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    painter.setFont(Fonts::font(t.textHint));
    painter.setPen(toQColor(t.textHint.color));
    for (int column = 0; column < weekDays; ++column) {
        painter.drawText(cellBox(0, column, headerHeight, weekdayHeight, weekDays), Qt::AlignCenter,
                         gb.dayName(column + 1, QLocale::NarrowFormat));
    }
    TextStyle dayStyle = t.textBase;
    dayStyle.size = dayFontSize;
    painter.setFont(Fonts::font(dayStyle));
    const QDate today = QDate::currentDate();
    for (QDate day = m_month; monthOf(day) == m_month; day = day.addDays(1)) {
        const QRectF cell = QRectF(dayRect(day));
        // A centred square in the cell, 2 px clear of its nearer edges: a 40 by 40 cell gives a
        // side of 36.
        const qreal side = qMin(cell.width(), cell.height()) - 4;
        const QRectF shape(cell.center().x() - side / 2, cell.center().y() - side / 2, side, side);
        // Runs for each day of the month at every repaint, and each mouse move repaints, so a slow
        // validator would make hovering slow.
        const bool enabled = m_selectable(day);
        const bool selected = m_selected == day;
        QColor fg = toQColor(enabled ? t.text : t.textLightest);
        painter.setPen(Qt::NoPen);
        if (selected) {
            painter.setBrush(toQColor(t.primary));
            painter.drawRoundedRect(shape, AppTheme::borderRadius, AppTheme::borderRadius);
            fg = toQColor(t.bg);
        } else if (enabled && cell.contains(m_hover)) {
            painter.setBrush(toQColor(t.hover));
            painter.drawRoundedRect(shape, AppTheme::borderRadius, AppTheme::borderRadius);
        }
        // Today's outline has the colour of the selected fill, so it is left out there. The
        // half-pixel inset puts the 1 px line inside the shape.
        if (day == today && !selected) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(toQColor(t.primary), 1));
            painter.drawRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), AppTheme::borderRadius,
                                    AppTheme::borderRadius);
        }
        // The shapes above leave the pen off or in the outline's colour, so it is set again for
        // the number.
        painter.setPen(fg);
        painter.drawText(shape, Qt::AlignCenter, QString::number(day.day()));
    }
}

void CalMonthView::paintYears(QPainter& painter) {
    const AppTheme& t = m_theme.get();
    TextStyle style = t.textBase;
    style.size = dayFontSize;
    painter.setFont(Fonts::font(style));
    for (int year = m_first.year(); year <= m_last.year(); ++year) {
        const QRectF cell = QRectF(yearRect(year)).adjusted(4, 4, -4, -4);
        // Marks the year of the month shown, which after paging may differ from the year of the
        // picked value.
        const bool selected = year == m_month.year();
        painter.setPen(Qt::NoPen);
        if (selected || cell.contains(m_hover)) {
            painter.setBrush(toQColor(selected ? t.primary : t.hover));
            painter.drawRoundedRect(cell, AppTheme::borderRadius, AppTheme::borderRadius);
        }
        painter.setPen(toQColor(selected ? t.bg : t.text));
        painter.drawText(cell, Qt::AlignCenter, QString::number(year));
    }
}

// The body must not be null. m_value is initialised from m_body, which works because m_body is
// declared before it.
CalDatePicker2::CalDatePicker2(Store& store, std::shared_ptr<const DateBody> body, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_body(std::move(body))
    , m_value(normalised(m_body->initial)) {
    // The range is fixed when the picker is made, 3650 days each way, and must be set before the
    // calendar, which copies both ends.
    const QDate today = QDate::currentDate();
    m_first = today.addDays(-selectableDays);
    m_last = today.addDays(selectableDays);
    m_calendar = new CalMonthView(
        store, m_first, m_last, [this](QDate day) { return isSelectable(day); },
        [this](QDate day) { pick(day); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(m_calendar);

    // Without a time the boxes, their error labels and the am/pm button stay null, which refresh()
    // tests for.
    if (m_body->withTime) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* hourColumn = new QVBoxLayout;
        m_hour = timeBox(this, &m_hourError, store, hourColumn);
        m_hour->setAccessibleName(u"Hour"_s);
        auto* minuteColumn = new QVBoxLayout;
        m_minute = timeBox(this, &m_minuteError, store, minuteColumn);
        m_minute->setAccessibleName(u"Minute"_s);
        // textEdited fires only for the user's typing, so the setText() calls in refresh() do not
        // come back here as edits.
        connect(m_hour, &QLineEdit::textEdited, this, [this](const QString& text) {
            const std::optional<qint64> hour = FldInt::parse(text);
            // The message does not block the edit: a number that parses is applied even if refused
            // here. setHour() leaves the boxes alone, so the message and the typed text stay.
            showError(m_hourError, IntValidators::hour12(hour));
            if (hour) {
                setHour(*hour);
            }
        });
        connect(m_minute, &QLineEdit::textEdited, this, [this](const QString& text) {
            const std::optional<qint64> minute = FldInt::parse(text);
            showError(m_minuteError, IntValidators::minute(minute));
            if (minute) {
                setMinute(*minute);
            }
        });
        m_amPm = new BtnBase(store,
                             BtnSpec{.submit = [this] { toggleAmPm(); },
                                     .text = u"am"_s,
                                     .bg = [](const AppTheme& t) { return t.hover; },
                                     .fg = [](const AppTheme& t) { return t.primary; },
                                     .padding = QMargins(),
                                     .narrowText = true,
                                     .tooltip = u"Toggle am/pm time"_s},
                             this);
        m_amPm->setFixedWidth(timeBoxWidth);
        m_now = BtnIcon::prim(
            store, QChar(clockIcon), [this] { setCurrentTime(); }, u"Set to current time"_s, false, {}, this);
        row->addLayout(hourColumn);
        auto* colon = Txt::header(store, u":"_s);
        // As high as the boxes and aligned to the top, so it stays level with them when an error
        // message makes a column taller.
        colon->setFixedHeight(BtnBase::heightStd);
        row->addWidget(colon, 0, Qt::AlignTop);
        row->addLayout(minuteColumn);
        row->addWidget(m_amPm, 0, Qt::AlignTop);
        row->addWidget(m_now, 0, Qt::AlignTop);
        row->addStretch(1);
        column->addLayout(row);
    }

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    m_clear = BtnIcon::err(
        store, [this] { clear(); }, this);
    m_valueTxt = Txt::code(store, QString(), Txt::CodeOpts{}, this);
    // The text's own width is ignored, so a long value cannot widen the picker; the label takes
    // what the buttons leave.
    m_valueTxt->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_today = BtnIcon::prim(
        store, QChar(todayIcon), [this] { setToday(); }, u"Set date to today"_s, false, {}, this);
    m_done = BtnIcon::success(
        store, QChar(doneIcon), [this] { done(); }, u"Done"_s, this);
    bottom->addWidget(m_clear);
    bottom->addWidget(m_valueTxt, 1);
    bottom->addWidget(m_today);
    bottom->addWidget(m_done);
    column->addLayout(bottom);

    // Comes last because refresh() touches the widgets made above. It validates the initial value
    // and fills the time boxes.
    change(m_value, true);
}

void CalDatePicker2::registerView(BodyViews& views) {
    views.add<DateBody>([](Store& store, std::shared_ptr<const DateBody> body) {
        return new CalDatePicker2(store, std::move(body));
    });
}

// 15 gives 3, 9 gives 21, 12 gives 0 and 0 gives 12, so toggling twice restores the hour.
int CalDatePicker2::toggledHour(int hour) {
    if (hour > 12) {
        return hour - 12;
    }
    const int sum = hour + 12;
    return sum > 23 ? 0 : sum;
}

bool CalDatePicker2::isSelectable(QDate day) const {
    if (day < m_first || day > m_last) {
        return false;
    }
    if (!m_body->validator) {
        return true;
    }
    // Builds the same value pick() would, so a day is offered exactly when picking it passes the
    // validator. A new time can therefore change which days are selectable.
    const QTime time = m_value ? m_value->time() : QTime(0, 0);
    return !m_body->validator(QDateTime(day, time)).has_value();
}

QDateTime CalDatePicker2::base() const {
    return m_value ? *m_value : QDateTime(QDate::currentDate(), QTime(0, 0));
}

void CalDatePicker2::pick(QDate day) {
    change(m_value ? QDateTime(day, m_value->time()) : QDateTime(day, QTime(0, 0)));
}

// With 5 March 10:20, an hour of 25 gives 6 March 01:20. With no value yet, it starts from today
// and so also sets the day.
void CalDatePicker2::setHour(qint64 hour) {
    const QDateTime v = base();
    // Out-of-range hours carry over into the next days, as the clock would.
    change(QDateTime(v.date(), QTime(0, v.time().minute())).addSecs(hour * 3600));
}

// Minutes past 59 carry into the hour: 75 at 10:20 gives 11:15.
void CalDatePicker2::setMinute(qint64 minute) {
    const QDateTime v = base();
    change(QDateTime(v.date(), QTime(v.time().hour(), 0)).addSecs(minute * 60));
}

void CalDatePicker2::toggleAmPm() {
    const QDateTime v = base();
    // The hour box needs no refresh, since 3 and 15 both show as 3, and 0 and 12 both as 12.
    change(QDateTime(v.date(), QTime(toggledHour(v.time().hour()), v.time().minute())));
}

void CalDatePicker2::setCurrentTime() {
    const QTime now = QTime::currentTime();
    const QDateTime v = base();
    // Seconds are dropped. The boxes are refreshed because their text no longer matches the value.
    change(QDateTime(v.date(), QTime(now.hour(), now.minute())), true);
}

void CalDatePicker2::setToday() {
    if (!m_value) {
        // Without a time to show, "today" is the whole day: the current moment would cut off its morning.
        change(m_body->withTime ? QDateTime::currentDateTime()
                                : QDateTime(QDate::currentDate(), QTime(0, 0)));
        return;
    }
    change(QDateTime(QDate::currentDate(), m_value->time()));
}

void CalDatePicker2::clear() {
    change(std::nullopt);
    // The validator may refuse an empty value; the picker then stays open with the error instead
    // of finishing.
    if (!m_error) {
        finish(std::nullopt);
    }
}

void CalDatePicker2::done() {
    // Checked here as well as on the button, because done() can be called directly.
    if (canFinish()) {
        finish(m_value);
    }
}

bool CalDatePicker2::canFinish() const {
    // Paging the months picks nothing: with no day picked there is nothing to finish with.
    return !m_error && m_value.has_value();
}

// The validator also receives an unset value. refreshBoxes stays false for typed input, because
// rewriting the box would disturb the typing: a typed 0 would turn into 12 at once.
void CalDatePicker2::change(std::optional<QDateTime> value, bool refreshBoxes) {
    m_value = std::move(value);
    m_error = m_body->validator ? m_body->validator(m_value) : std::nullopt;
    refresh(refreshBoxes);
    reportError();
}

void CalDatePicker2::refresh(bool refreshBoxes) {
    m_calendar->setSelected(m_value ? std::optional<QDate>(m_value->date()) : std::nullopt);
    m_clear->setVisible(m_value.has_value());
    m_valueTxt->setText(m_value ? (m_body->withTime ? Fmt::dt(*m_value) : Fmt::dtnt(*m_value)) : QString());
    m_done->setEnabled(canFinish());
    if (m_amPm) {
        // Noon and the hours after it are the afternoon.
        m_amPm->setText(base().time().hour() >= 12 ? u"pm"_s : u"am"_s);
    }
    if (refreshBoxes && m_hour) {
        // Shown on the 12-hour clock: 15 becomes 3, while 0 and 12 both become 12.
        const int hour = base().time().hour() % 12;
        m_hour->setText(QString::number(hour == 0 ? 12 : hour));
        m_minute->setText(QString::number(base().time().minute()));
        // The boxes now hold numbers taken from a real time, so messages about earlier typing no
        // longer apply.
        showError(m_hourError, std::nullopt);
        showError(m_minuteError, std::nullopt);
    }
}

bool CalDatePicker2::holdsSlot() const {
    return slotHolds(m_store, m_body.get());
}

void CalDatePicker2::reportError() {
    // The panel may be making this view right now: its error is set once that is done.
    QTimer::singleShot(0, this, [this] {
        // By the time this runs the slot may show another body, which must not get this picker's
        // error. If the picker itself is gone, the timer drops the call.
        if (!holdsSlot()) {
            return;
        }
        const ModalState slot = m_store.read(modalProv(ModalKind::date));
        // m_error is read now, not when the timer was set, so several quick changes report the
        // latest result, and an unchanged error does not notify again.
        if (slot.errMsg == m_error) {
            return;
        }
        ModalNotifier& date = m_store.notifier(modalProv(ModalKind::date));
        if (m_error) {
            date.error(*m_error);
        } else if (slot.status == ModalStatus::shown) {
            // With the error gone, only a slot in the shown status is maximized; one in another
            // status is left as it is.
            date.maximize();
        }
    });
}

void CalDatePicker2::finish(const std::optional<QDateTime>& value) {
    // The caller's handler may do anything to the slot; it is closed only while it still shows this pick.
    const std::shared_ptr<const DateBody> body = m_body;
    // Both are held in locals because the handler may destroy this picker: no member is used after
    // onDone. The shared body also stays alive, so its address can still be compared.
    Store* const store = &m_store;
    if (body->onDone) {
        body->onDone(value);
    }
    if (slotHolds(*store, body.get())) {
        store->notifier(modalProv(ModalKind::date)).close();
    }
}
