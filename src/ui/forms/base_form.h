#pragma once

#include "state/form_notifier.h"
#include "ui/forms/fld_date.h"
#include "ui/forms/fld_str.h"
#include "ui/theme_ref.h"

#include <QList>
#include <QWidget>
#include <functional>

class BtnBase;
class ErrorText;
class QVBoxLayout;

// The body of the form slot: how to make the form's view. Every form is shown through it.
struct FormBody final : ModalBody {
    explicit FormBody(std::function<QWidget*(Store&)> view)
        : make(std::move(view)) {}
    std::function<QWidget*(Store&)> make;
};

/*
 * What every form view shows, whatever its record type: in a vertical scroll view, its fields 10 apart, the
 * message of the last failed submit, and the submit button (arrow-right, primary, filled) on the right, which
 * is disabled while the form is busy. When the record to edit could not be read, only that error shows. A
 * form gives the keyboard focus to its first enabled field when its fields show, so typing starts there, and
 * Tab goes through the fields in the order they stand and then to the submit button, however late a field
 * made its controls.
 */
class BaseFormView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BaseFormView)

public:
    static constexpr char16_t submitIcon = 0xF061;
    // Under "Created At" of a new record while the time it shows is the one the form opened with.
    static QString createdOnSave() { return QStringLiteral("Set to the time of saving unless changed."); }

    BtnBase* submitButton() const { return m_submit; }
    // Hidden while the last submit did not fail.
    ErrorText* errorText() const { return m_error; }
    QWidget* fieldsBox() const { return m_fields; }
    // What the submit button does, when it may be pressed; Enter in a one-line field runs it.
    void submit();

protected:
    BaseFormView(Store& store, QWidget* parent);

    Store& store() const { return m_theme.store(); }
    // Shows these fields (owned from now on) in place of the previous ones.
    void showFields(const QList<QWidget*>& fields);
    // Nothing shows the fields again.
    void showLoadError(const std::optional<QString>& message);
    void showError(const std::optional<QString>& error);
    void showSubmit(const QString& label, bool enabled);
    // What the submit button runs.
    virtual void runSubmit() = 0;
    bool focusNextPrevChild(bool next) override;

private:
    // The controls Tab reaches in the form: each field's own, field after field, then the submit button.
    QList<QWidget*> tabStops() const;
    // Puts the tab stops into the window's focus chain in that order, one after the other.
    void orderTabStops();
    void focusFirstField();

    ThemeRef m_theme;
    ErrorText* m_loadError;
    QWidget* m_content = nullptr;
    QWidget* m_fields = nullptr;
    QVBoxLayout* m_fieldColumn = nullptr;
    ErrorText* m_error = nullptr;
    BtnBase* m_submit = nullptr;
};

/*
 * The form view over the form state of record type T (formProv<T>). It attaches itself to the form's key and
 * builds its fields once per form (a new key means a new form), so the fields keep what was typed while the
 * form is busy or shows a failed submit. The concrete forms give buildFields and call start() at the end of
 * their constructor.
 */
template <FormRecordType T>
class BaseForm : public BaseFormView {
public:
    FormNotifier<T>& notifier() const { return store().notifier(formProv<T>); }

protected:
    explicit BaseForm(Store& store, QWidget* parent = nullptr)
        : BaseFormView(store, parent) {}

    virtual QList<QWidget*> buildFields(const BaseFormState<T>& state) = 0;

    void start() {
        m_state = store().watch(formProv<T>, [this] { follow(); });
        follow();
    }

    // A field's change written into the form's result.
    void write(const std::function<void(T& result)>& change) { notifier().write(change); }
    // The form's key, for the fields to register with.
    const FormKeyPtr& key() const { return m_key; }

    void runSubmit() override {
        // A copy: the state, and so the function, is replaced while it runs.
        const std::function<void()> submit = m_state.value().form.submit;
        if (submit) {
            submit();
        }
    }

private:
    void follow() {
        const FormState<T>& state = m_state.value();
        showLoadError(state.loadError);
        if (state.loadError) {
            m_key.reset();
            m_attached.release();
            return;
        }
        if (state.form.formKey != m_key) {
            m_key = state.form.formKey;
            m_attached = m_key->attachForm();
            showFields(buildFields(state.form));
        }
        showError(state.form.error);
        showSubmit(state.submitLabel(), state.canSubmit());
    }

    Watch<FormNotifier<T>> m_state;
    FormKeyPtr m_key;
    FormKey::Hold m_attached;
};

// The common settings of a record form.
struct EntityFormOpts final {
    QString nameLabel = QStringLiteral("Name");
    bool showNote = true;
    bool nameEnabled = true;
    bool showCreated = false;
};

/*
 * The base of every record form: the creation time when shown ("Created At", required, from the stored time
 * or else now), the name field (short text, required), the kind's own fields (buildEntFields), and the note
 * when shown. A new record's creation time left as it opened is set when the record is saved, which the field
 * says under it.
 */
template <EntityRecord T>
class EntityForm : public BaseForm<T> {
protected:
    EntityForm(Store& store, EntityFormOpts opts, QWidget* parent = nullptr)
        : BaseForm<T>(store, parent)
        , m_opts(std::move(opts)) {}

    virtual QList<QWidget*> buildEntFields(const BaseFormState<T>& state) = 0;
    // The "Created At" field of the forms that show it. Untouched, it leaves the result's time unset.
    virtual QWidget* createdField(const BaseFormState<T>& state) {
        const QDateTime start = state.initial.created.value_or(QDateTime::currentDateTime());
        Fld<QDateTime>::ToDesc onSave;
        if (!state.initial.created) {
            onSave = [start](const std::optional<QDateTime>& created) {
                return created == start ? std::optional<QString>(BaseFormView::createdOnSave())
                                        : std::nullopt;
            };
        }
        return FldDate::make(this->store(), this->key(),
                             FldOpts<QDateTime>{
                                 .required = true,
                                 .key = QStringLiteral("created"),
                                 .initial = start,
                                 .label = QStringLiteral("Created At"),
                                 .validator = DateValidators::required,
                                 .onChanged =
                                     [this](const std::optional<QDateTime>& created) {
                                         this->write([&](T& result) { result.created = created; });
                                     },
                             },
                             true, std::nullopt, std::move(onSave));
    }

    const EntityFormOpts& opts() const { return m_opts; }

    QList<QWidget*> buildFields(const BaseFormState<T>& state) override {
        QList<QWidget*> out;
        if (m_opts.showCreated) {
            if (QWidget* created = createdField(state)) {
                out << created;
            }
        }
        out << FldStr::shortTxt(this->store(), this->key(),
                                FldOpts<QString>{
                                    .required = true,
                                    .key = QStringLiteral("name"),
                                    .initial = state.initial.name,
                                    .label = m_opts.nameLabel,
                                    .enabled = m_opts.nameEnabled,
                                    .validator = StringValidators::requiredShort,
                                    .onChanged =
                                        [this](const std::optional<QString>& name) {
                                            this->write([&](T& result) { result.name = name; });
                                        },
                                });
        out << buildEntFields(state);
        if (m_opts.showNote) {
            out << FldNote::make(this->store(), this->key(), state.initial.note,
                                 [this](const std::optional<QString>& note) {
                                     this->write([&](T& result) { result.note = note; });
                                 });
        }
        return out;
    }

private:
    EntityFormOpts m_opts;
};
