#pragma once

#include "state/modal_notifier.h"
#include "ui/base/buttons/btn_base.h"

#include <QDateTime>
#include <optional>

/*
 * The date bound of a module's search: the greater-than-or-equal sign for the lower bound or the less-than
 * sign for the upper one, followed by the chosen date in short form. A press opens the calendar in the date
 * slot.
 */
class BtnSearchDate final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnSearchDate)

public:
    BtnSearchDate(Store& store, bool lower, std::optional<QDateTime> date, DateValidator onChange,
                  DateDone onDone, const QString& tooltip = {}, QWidget* parent = nullptr);

    void setDate(std::optional<QDateTime> date);
    const std::optional<QDateTime>& date() const { return m_date; }

    QSize sizeHint() const override;

protected:
    void paintContent(QPainter& painter, const QRectF& box, const QColor& fg) override;

private:
    QString dateText() const;
    void openCalendar();

    bool m_lower;
    std::optional<QDateTime> m_date;
    DateValidator m_onChange;
    DateDone m_onDone;
};
