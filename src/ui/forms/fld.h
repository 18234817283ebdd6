#pragma once

#include "model/input_fmt.h"
#include "state/form_key.h"
#include "ui/forms/fld_det.h"
#include "ui/forms/fld_opts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

/*
 * The part of every field that does not depend on its value type: the frame (FldDet), the registration of
 * its check with the form's key, the error shown under it and when it validates itself: after every change
 * the user makes, or, in a list row, when it loses the focus.
 */
class FldBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FldBase)

public:
    // Runs the validator on the current value, shows its message (or none) and returns it.
    std::optional<QString> validate();
    std::optional<QString> error() const;
    FldDet* det() const { return m_det; }
    // The control inside the frame.
    QWidget* control() const;

protected:
    FldBase(Store& store, const FormKeyPtr& key, QWidget* parent);
    // The validator's message for the current value.
    virtual std::optional<QString> check() const = 0;
    // Frames the control; call once from the constructor of the typed field.
    void frame(FldDetSpec spec, QWidget* control);
    // A change the user made: validates when the field validates on interaction, and in any case once the
    // form has been submitted, so no message outlives the value it was about.
    void interacted(bool isItem);
    Store& store() const { return m_store; }

private:
    Store& m_store;
    std::weak_ptr<FormKey> m_key;
    FormKey::Hold m_hold;
    FldDet* m_det = nullptr;
};

// How a text-backed field's box behaves.
struct TxtSpec final {
    int minLines = 1;
    int maxLines = 1;
    int maxLength = 200;
    // Keystrokes that would leave a text this does not match whole are refused; none accepts everything.
    QString allowed{};
    // A restyle step for the box (colours, font), run at first and after every theme change.
    std::function<void(QWidget* box, const AppTheme& theme)> style{};
    // The number boxes' keystroke filter: an edit it refuses leaves the text as it was.
    std::optional<InputFmt> filter{};
    // Completing the entry with Enter replaces the text with what this makes of it (money is reprinted).
    std::function<QString(const QString&)> complete{};
    // Source code (several lines only): a fixed-pitch font, lines not wrapped, the cursor left where it is
    // when the box takes the focus, and Tab indenting with spaces (Ctrl+Tab and Shift+Tab move the focus on).
    bool code = false;
};

namespace fld_detail {

// Tints a text box through its palette: its text in `text`, its fill `fill` at that alpha (of 255). The note
// and the number boxes.
void tint(QWidget* box, Argb text, Argb fill, int fillAlpha);

// The text box of a text-backed field: one line (Enter submits the form it is in, or else moves to the next
// field) or several (Enter is a new line); it selects its whole text when it takes the focus.
class TextBox final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TextBox)

public:
    TextBox(Store& store, TxtSpec spec, QWidget* parent = nullptr);

    QString text() const;
    // Replaces the text without counting as an edit.
    void setText(const QString& text);
    void setEditable(bool enabled);
    QWidget* editor() const;
    QLineEdit* line() const { return m_line; }
    QPlainTextEdit* plain() const { return m_plain; }

signals:
    // The user changed the text.
    void edited(const QString& text);
    void focusLost();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int indent = 2;

    void fitLines();
    void restyle();
    // Tab and the keys that leave a code box; true when taken.
    bool indentKey(const QKeyEvent& key);

    ThemeRef m_theme;
    TxtSpec m_spec;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QString m_last;
    // What the line showed after the last edit the filter took.
    TextEditValue m_shown;
    bool m_setting = false;
};

template <typename T>
QString plainText(const T& value) {
    if constexpr (std::is_same_v<T, QString>) {
        return value;
    } else {
        return QString::number(value);
    }
}

} // namespace fld_detail

/*
 * The generic field over a value of type T: the frame, the current value (the options' starting value at
 * first) and the control. Fld::txt makes a text-backed field, which shows format(value) in a text box and
 * turns every edit into a value with the options' parse (the text itself for texts); Fld::noTxt makes a field
 * whose control the builder makes, and which sets the value through change(). Every change goes to
 * opts.onChanged after the field has taken it. Escape in a text box only takes its focus away.
 */
template <typename T>
class Fld final : public FldBase {
public:
    using Format = std::function<QString(const std::optional<T>&)>;
    // Makes the control of a field without text; it reports new values through field.change().
    using Builder = std::function<QWidget*(Fld<T>& field)>;
    // The help text for a value, in place of the options' one when it gives one.
    using ToDesc = std::function<std::optional<QString>(const std::optional<T>&)>;
    // Makes the control around a text-backed field's box (the box and the buttons that fill it); the box
    // alone when none is given.
    using Wrap = std::function<QWidget*(Fld<T>& field, fld_detail::TextBox* box)>;

    static Fld* txt(Store& store, const FormKeyPtr& key, FldOpts<T> opts, TxtSpec spec, Format format = {},
                    const Wrap& wrap = {}) {
        auto* field = new Fld(store, key, std::move(opts), std::move(format), {});
        field->makeText(std::move(spec), wrap);
        return field;
    }

    // The box outlives this part of the field: what it reports while the rest goes (the focus leaving a
    // deleted row's cell) must not reach a field that is no longer whole.
    ~Fld() override {
        if (m_box) {
            m_box->disconnect(this);
        }
    }

    static Fld* noTxt(Store& store, const FormKeyPtr& key, FldOpts<T> opts, const Builder& builder,
                      ToDesc toDesc = {}) {
        auto* field = new Fld(store, key, std::move(opts), {}, std::move(toDesc));
        field->frame(field->spec(), builder(*field));
        field->refreshDesc();
        if (field->m_opts.onInit) {
            field->m_opts.onInit(field->m_value);
        }
        return field;
    }

    const std::optional<T>& value() const { return m_value; }
    const FldOpts<T>& opts() const { return m_opts; }
    fld_detail::TextBox* textBox() const { return m_box; }

    // A new value from the control: the field takes it, validates as it does on interaction, then tells
    // onChanged.
    void change(std::optional<T> value) {
        m_value = std::move(value);
        refreshDesc();
        interacted(m_opts.isItem);
        if (m_opts.onChanged) {
            m_opts.onChanged(m_value);
        }
    }

    // A list row rebuilt with a new record: the text follows the new starting value when it reads
    // differently, and the value becomes it. Fields that are not items keep their own value.
    void updateOpts(FldOpts<T> opts) {
        if (!opts.isItem) {
            m_opts = std::move(opts);
            return;
        }
        if (m_box) {
            const QString next = shown(opts.initial);
            if (next != shown(parsed(m_box->text()))) {
                m_box->setText(next);
            }
        }
        m_opts = std::move(opts);
        m_value = m_opts.initial;
        refreshDesc();
    }

protected:
    std::optional<QString> check() const override {
        return m_opts.validator ? m_opts.validator(m_value) : std::nullopt;
    }

private:
    Fld(Store& store, const FormKeyPtr& key, FldOpts<T> opts, Format format, ToDesc toDesc)
        : FldBase(store, key, nullptr)
        , m_opts(std::move(opts))
        , m_format(std::move(format))
        , m_toDesc(std::move(toDesc))
        , m_value(m_opts.initial) {
        if (!m_opts.key.isEmpty()) {
            setObjectName(m_opts.key);
        }
    }

    FldDetSpec spec() const {
        return FldDetSpec{.label = m_opts.label,
                          .horizontal = m_opts.horizontal,
                          .desc = m_opts.desc,
                          .required = m_opts.required,
                          .smallLabel = m_opts.smallLabel,
                          .color = m_opts.labelColor};
    }

    void makeText(TxtSpec txtSpec, const Wrap& wrap) {
        m_box = new fld_detail::TextBox(store(), std::move(txtSpec));
        m_box->setText(shown(m_value));
        m_box->setEditable(m_opts.enabled);
        connect(m_box, &fld_detail::TextBox::edited, this,
                [this](const QString& text) { change(parsed(text)); });
        if (m_opts.isItem) {
            connect(m_box, &fld_detail::TextBox::focusLost, this, [this] { validate(); });
        }
        frame(spec(), wrap ? wrap(*this, m_box) : m_box);
    }

    QString shown(const std::optional<T>& value) const {
        if (m_format) {
            return m_format(value);
        }
        return value ? fld_detail::plainText(*value) : QString();
    }

    std::optional<T> parsed(const QString& text) const {
        if (m_opts.parse) {
            return m_opts.parse(text);
        }
        if constexpr (std::is_same_v<T, QString>) {
            return text;
        } else {
            return std::nullopt;
        }
    }

    void refreshDesc() {
        if (m_toDesc && det()) {
            det()->setDesc(m_toDesc(m_value));
        }
    }

    FldOpts<T> m_opts;
    Format m_format;
    ToDesc m_toDesc;
    std::optional<T> m_value;
    fld_detail::TextBox* m_box = nullptr;
};
