#pragma once

#include "state/modal_notifier.h"
#include "ui/theme_ref.h"

#include <QDate>
#include <QDateTime>
#include <QWidget>
#include <memory>
#include <optional>

class BodyViews;
class BtnBase;
class ErrorText;
class QLineEdit;
class Txt;

/*
 * The month calendar of the date picker: a header with the shown month's date between the carets that page
 * the months (a press on the header switches to the years and back), the weekday initials and the days.
 * Days outside the selectable range, and days the picker refuses, cannot be pressed. Made and owned by
 * CalDatePicker2.
 */
class CalMonthView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalMonthView)

public:
    static constexpr char16_t nextIcon = 0xF0DA;
    static constexpr char16_t prevIcon = 0xF0D9;
    static constexpr qreal caretSize = 16;
    static constexpr int headerHeight = 36;
    static constexpr int weekdayHeight = 24;
    static constexpr int dayHeight = 40;
    static constexpr int yearColumns = 3;
    static constexpr int yearHeight = 36;

    // `selectable` answers whether a day may be picked; `picked` receives a pressed day.
    CalMonthView(Store& store, QDate first, QDate last, std::function<bool(QDate)> selectable,
                 std::function<void(QDate)> picked, QWidget* parent = nullptr);

    // The day marked as picked (none for an unset value); the view pages to its month and repaints, so the
    // selectable days follow too.
    void setSelected(std::optional<QDate> day);

    // The first day of the month shown.
    QDate shownMonth() const { return m_month; }
    bool yearView() const { return m_yearView; }
    // "yMMMEd" of the shown month's date in the month view, the year in the year view.
    QString headerText() const;
    void showMonth(QDate month);
    void page(int months);
    void toggleYearView();
    // Where a day of the shown month, or a year of the year view, is drawn; empty when it is not shown.
    QRect dayRect(QDate day) const;
    QRect yearRect(int year) const;
    QRect prevRect() const;
    QRect nextRect() const;
    bool canPage(int months) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF cellBox(int row, int column, int top, int rowHeight, int columns) const;
    std::optional<QDate> dayAt(const QPoint& pos) const;
    std::optional<int> yearAt(const QPoint& pos) const;
    QRect headerTextRect() const;
    void paintDays(QPainter& painter);
    void paintYears(QPainter& painter);

    ThemeRef m_theme;
    QDate m_first;
    QDate m_last;
    std::function<bool(QDate)> m_selectable;
    std::function<void(QDate)> m_picked;
    std::optional<QDate> m_selected;
    QDate m_month;
    bool m_yearView = false;
    QPoint m_hover{-1, -1};
};

/*
 * The date picker of the date slot: the calendar, with `withTime` a row with the hour and minute boxes, the
 * am/pm toggle and "Set to current time", and the bottom row with "Clear date" (while a value is set), the
 * value, "Set date to today" and "Done", which stays disabled while no day is picked or the validator refuses
 * the value (paging the months picks nothing, and Done never finishes without a sign). Every
 * change checks the value again and shows the validator's message as the date panel's error. Finishing hands
 * the value (nothing when cleared) to the caller and closes the date slot. The view of DateBody; owned by
 * the date panel.
 */
class CalDatePicker2 final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CalDatePicker2)

public:
    static constexpr int selectableDays = 3650;
    static constexpr char16_t clockIcon = 0xF017;
    static constexpr char16_t todayIcon = 0xF274;
    static constexpr char16_t doneIcon = 0xF00C;

    CalDatePicker2(Store& store, std::shared_ptr<const DateBody> body, QWidget* parent = nullptr);

    // Registers the picker as the view of DateBody.
    static void registerView(BodyViews& views);

    // The hour after the am/pm toggle: less 12 past noon, else plus 12, where 24 becomes 0.
    static int toggledHour(int hour);

    const std::optional<QDateTime>& value() const { return m_value; }
    const std::optional<QString>& error() const { return m_error; }

    // What a press on a day of the calendar does: that day, keeping the value's time.
    void pick(QDate day);
    bool isSelectable(QDate day) const;
    void setHour(qint64 hour);
    void setMinute(qint64 minute);
    void toggleAmPm();
    void setCurrentTime();
    void setToday();
    void clear();
    void done();
    // Whether "Done" finishes: a day is picked and the validator accepts the value.
    bool canFinish() const;

    CalMonthView* calendar() const { return m_calendar; }
    QLineEdit* hourBox() const { return m_hour; }
    QLineEdit* minuteBox() const { return m_minute; }
    BtnBase* amPmButton() const { return m_amPm; }
    BtnBase* nowButton() const { return m_now; }
    BtnBase* clearButton() const { return m_clear; }
    BtnBase* todayButton() const { return m_today; }
    BtnBase* doneButton() const { return m_done; }
    Txt* valueTxt() const { return m_valueTxt; }

private:
    void change(std::optional<QDateTime> value, bool refreshBoxes = false);
    void refresh(bool refreshBoxes);
    void reportError();
    void finish(const std::optional<QDateTime>& value);
    bool holdsSlot() const;
    // The value, or the start of today when unset: what the time boxes change.
    QDateTime base() const;

    Store& m_store;
    std::shared_ptr<const DateBody> m_body;
    std::optional<QDateTime> m_value;
    std::optional<QString> m_error;
    QDate m_first;
    QDate m_last;
    CalMonthView* m_calendar = nullptr;
    QLineEdit* m_hour = nullptr;
    QLineEdit* m_minute = nullptr;
    ErrorText* m_hourError = nullptr;
    ErrorText* m_minuteError = nullptr;
    BtnBase* m_amPm = nullptr;
    BtnBase* m_now = nullptr;
    BtnBase* m_clear = nullptr;
    Txt* m_valueTxt = nullptr;
    BtnBase* m_today = nullptr;
    BtnBase* m_done = nullptr;
};
