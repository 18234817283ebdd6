/*
 * Shows one optional date bound as a square icon button that widens to hold the date once there is
 * one. Colour, width and painting all follow m_date, which changes only through setDate. A press
 * passes the current date and both callbacks to the date modal; nothing here writes a picked date
 * back, so the holder shows it by calling setDate.
 */
#include "ui/base/buttons/btn_search_date.h"

#include "model/fmt.h"
#include "ui/base/icon_view.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr char16_t lowerIcon = 0xF532;
constexpr char16_t upperIcon = u'<';
constexpr qreal gap = 5;
constexpr qreal inset = 8;

} // namespace

BtnSearchDate::BtnSearchDate(Store& store, bool lower, std::optional<QDateTime> date, DateValidator onChange,
                             DateDone onDone, const QString& tooltip, QWidget* parent)
    : BtnBase(store, BtnSpec{.icon = QChar(lower ? lowerIcon : upperIcon), .tooltip = tooltip}, parent)
    , m_lower(lower)
    , m_date(std::move(date))
    , m_onChange(std::move(onChange))
    , m_onDone(std::move(onDone)) {
    // Reads m_date whenever it is called, so a date set later changes the colour without setting
    // the function again.
    setColors({}, [this](const AppTheme& t) { return m_date ? t.primaryLight : t.textLight; });
    setSubmit([this] { openCalendar(); });
}

void BtnSearchDate::setDate(std::optional<QDateTime> date) {
    m_date = std::move(date);
    // The width depends on the date, so the layout has to ask for sizeHint again; update alone
    // would repaint at the old width.
    updateGeometry();
    update();
}

QString BtnSearchDate::dateText() const {
    return m_date ? Fmt::dts(*m_date) : QString();
}

QSize BtnSearchDate::sizeHint() const {
    const int h = btnHeight();
    if (!m_date) {
        return {h, h};
    }
    const QFontMetricsF fm(Fonts::font(theme().textCode));
    // A date text 60.4 wide needs 8 + 5 + 60.4 + 8 = 81.4 on top of iconSize; rounding up keeps
    // the text from being cut. paintContent lays its parts out with the same constants, so change
    // both together.
    return {qCeil(inset + iconSize + gap + fm.horizontalAdvance(dateText()) + inset), h};
}

void BtnSearchDate::paintContent(QPainter& painter, const QRectF& box, const QColor& fg) {
    if (!m_date) {
        paintIcon(painter, box, spec().icon.value_or(QChar()), iconSize, fg);
        return;
    }
    const QRectF iconBox(box.left() + inset, box.top(), iconSize, box.height());
    paintIcon(painter, iconBox, spec().icon.value_or(QChar()), iconSize, fg);
    painter.setFont(Fonts::font(theme().textCode));
    painter.setPen(fg);
    painter.drawText(
        QRectF(iconBox.right() + gap, box.top(), box.right() - iconBox.right() - gap, box.height()),
        Qt::AlignLeft | Qt::AlignVCenter, dateText());
}

void BtnSearchDate::openCalendar() {
    store()
        .notifier(modalProv(ModalKind::date))
        .showDate(m_date, m_onChange, m_onDone, false,
                  m_lower ? u"Pick a lower range date"_s : u"Pick an upper range date"_s);
}
