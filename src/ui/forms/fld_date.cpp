/*
 * Shows a date value as a pair of buttons and edits it through the modal date picker. Both buttons
 * run the same handler, which reads the field's value and validator at the press and passes them
 * to the picker. The result goes through Fld::change() first, and the row then redraws itself from
 * the value the field holds. isUnset() and cleared() agree on the epoch start as the empty date.
 */
#include "ui/forms/fld_date.h"

#include "model/fmt.h"
#include "state/modal_notifier.h"
#include "ui/base/buttons/btn_base.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPointer>

namespace {

// The field's row: the date's text button (while set) and the calendar button, 10 apart.
class DateRow final : public QWidget {
public:
    // The row is built before the field is framed, so only the field's value and options can be
    // used here; change() needs the frame and is left to the picker's callback.
    DateRow(Store& store, Fld<QDateTime>& field, bool withTime, std::optional<QString> title)
        : m_store(store)
        , m_withTime(withTime) {
        Fld<QDateTime>* const self = &field;
        QPointer<DateRow> row(this);
        Store* const s = &store;
        const auto open = [s, self, row, withTime, title] {
            // A cleared date is turned back into no value, so the picker does not open on 1
            // January 1970.
            const std::optional<QDateTime> value =
                FldDate::isUnset(self->value()) ? std::nullopt : self->value();
            Validator<QDateTime> check = self->opts().validator;
            s->notifier(modalProv(ModalKind::date))
                .showDate(
                    value,
                    [check](const std::optional<QDateTime>& picked) {
                        // Calling an empty std::function throws, so a field without a validator
                        // answers with no message here.
                        return check ? check(picked) : std::optional<QString>();
                    },
                    [self, row](const std::optional<QDateTime>& picked) {
                        // The picker can finish after the row is gone. The row sits inside the
                        // field, so this test comes before the plain field pointer is used.
                        if (!row) {
                            return;
                        }
                        // After a clear the field holds the epoch start rather than nullopt, and
                        // that is what its own check and onChanged receive.
                        self->change(picked.value_or(FldDate::cleared()));
                        row->follow(self->value());
                    },
                    withTime, title);
        };
        m_text = new BtnBase(store, BtnSpec{.submit = open});
        m_icon = new BtnBase(store, BtnSpec{.submit = open,
                                            .icon = Icon(QChar(FldDate::calendarIcon)),
                                            .iconSet = IconSet::regular,
                                            .tooltip = withTime ? QStringLiteral("Set date and time")
                                                                : QStringLiteral("Set date")});
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->addWidget(m_text);
        layout->addWidget(m_icon);
        layout->addStretch(1);
        // Comes last because follow() uses both buttons.
        follow(field.value());
    }

    void follow(const std::optional<QDateTime>& value) {
        const bool unset = FldDate::isUnset(value);
        m_text->setVisible(!unset);
        if (!unset) {
            const QString text = m_withTime ? Fmt::dt(*value) : Fmt::dtnt(*value);
            m_text->setText(text);
            // The whole date, with the button's padding of 8 on either side.
            const QFontMetricsF metrics(Fonts::font(m_store.read(themeProv).textBtn));
            // Rounding up keeps a fractional text width from being cut: an advance of 120.3 gives
            // 121 + 16 + 2 = 139.
            m_text->setFixedWidth(qCeil(metrics.horizontalAdvance(text)) + 2 * 8 + 2);
        }
        // Empty: the calendar button on the input fill, as an empty box; set: on the plain background.
        m_icon->setColors([unset](const AppTheme& t) { return unset ? t.input : t.bg; }, {});
    }

private:
    Store& m_store;
    bool m_withTime;
    BtnBase* m_text = nullptr;
    BtnBase* m_icon = nullptr;
};

} // namespace

namespace FldDate {

bool isUnset(const std::optional<QDateTime>& value) {
    // The order matters, as the value is dereferenced only once it is known to exist. The
    // comparison is by instant, so the time zone of the value makes no difference.
    return !value || !value->isValid() || value->toMSecsSinceEpoch() == 0;
}

QDateTime cleared() {
    return QDateTime::fromMSecsSinceEpoch(0);
}

Fld<QDateTime>* make(Store& store, const FormKeyPtr& key, FldOpts<QDateTime> opts, bool withTime,
                     std::optional<QString> title, Fld<QDateTime>::ToDesc toDesc) {
    Store* const s = &store;
    return Fld<QDateTime>::noTxt(
        store, key, std::move(opts),
        [s, withTime, title](Fld<QDateTime>& field) { return new DateRow(*s, field, withTime, title); },
        std::move(toDesc));
}

} // namespace FldDate
