#pragma once

#include "core/logger.h"
#include "core/res.h"
#include "state/company_noti.h"
#include "state/form_key.h"
#include "state/form_kind.h"
#include "state/form_records.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "state/store.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

/*
 * The form engine's state. Every record is added and edited through one modal form; the state of the form of
 * each record type lives in its FormNotifier (formProv<T>): the record being edited, the partial record the
 * fields write into, the form's validation key, the submit operation and the last submit error. The form
 * views (the widget layer) watch it, attach themselves and their fields to the key, write field changes with
 * write(), and run `submit` from the submit button.
 */

// The state of one form. Immutable: replaced through copyWith.
template <FormRecordType T>
struct BaseFormState final {
    // Through which every field of the form is validated; one per notifier build, kept by every copy.
    FormKeyPtr formKey;
    // What the fields write into: a fresh record carrying only the edited record's id, so a submit carries
    // only the slots the user touched and the id.
    T result;
    // The record as loaded (edits) or the fresh record (adds); fields start from it.
    T initial;
    // What the submit button runs.
    std::function<void()> submit;
    // The message of the last failed submit.
    std::optional<QString> error;
    // Nothing until the form is initialised.
    std::optional<FormKind> kind;

    // The fields copyWith replaces; a field left out keeps its value, so copyWith cannot clear the error.
    struct Changes final {
        std::optional<QString> error{};
        std::optional<T> initial{};
        std::optional<FormKind> kind{};
        std::optional<T> result{};
        std::function<void()> submit{};
    };

    BaseFormState copyWith(Changes changes) const {
        BaseFormState out = *this;
        if (changes.error) {
            out.error = std::move(changes.error);
        }
        if (changes.initial) {
            out.initial = *std::move(changes.initial);
        }
        if (changes.kind) {
            out.kind = changes.kind;
        }
        if (changes.result) {
            out.result = *std::move(changes.result);
        }
        if (changes.submit) {
            out.submit = std::move(changes.submit);
        }
        return out;
    }
};

/*
 * What a form cell holds: the form, and whether it is loading (initialising or submitting; the form stays
 * shown and the submit button is disabled) or failed to load (the form shows the message instead of its
 * fields).
 */
template <FormRecordType T>
struct FormState final {
    BaseFormState<T> form;
    bool loading = false;
    std::optional<QString> loadError;

    // The submit button's label and whether it may be pressed.
    QString submitLabel() const { return FormKindExt::submitLabel(form.kind); }
    bool canSubmit() const { return !loading && !loadError; }
};

namespace FormEngine {
// Whether the form slot is in use (anything but closed). Then the alert asks to complete the open form first.
bool refuseWhileShown(Scope& scope);
// Logs the failing fields' messages.
void logInvalid(const QStringList& messages);
// The default submit of a form that has not been initialised.
void logUninitialised();
} // namespace FormEngine

// What code holding only a kind does with its form cell (toFormProv).
class FormOps {
public:
    virtual ~FormOps() = default;

    // True while the form slot is in use; then the alert has been shown.
    virtual bool isFormShown() = 0;
    // Validates every field of the attached form view; false without one.
    virtual bool isValid() const = 0;
    // Nothing until the form is initialised.
    virtual std::optional<FormKind> formKind() const = 0;
    // Runs the form's submit, as its button does.
    virtual void submit() = 0;

protected:
    FormOps() = default;
    FormOps(const FormOps&) = default;
    FormOps& operator=(const FormOps&) = default;
};

/*
 * formProv<T>'s notifier: the one form of a record type. Its state lives until a successful submit
 * invalidates it; a form closed without submitting keeps it until the next showForm of the type starts
 * afresh, and goes with the company. Only one form is shown at a time.
 */
template <FormRecordType T>
class FormNotifier final : public Notifier<FormState<T>>, public FormOps {
public:
    // Reads the record to edit; nothing means a fresh record. Runs before the form opens.
    using Loader = std::function<Res<T>()>;
    // Saves the result; answers the saved record.
    using Action = std::function<Res<T>(const T& result)>;
    using OnSuccess = std::function<void(const T& saved)>;
    // Presets slots of the fresh result.
    using Configure = std::function<void(T& result)>;

    // Hides the context menu; refuses while another form is shown; loads and initialises the form; then
    // shows `form` in the form slot with the icon and title. So the form opens only once its record is there.
    void showForm(BodyPtr form, Icon icon, Loader loader, FormKind kind, Action action, OnSuccess onSuccess,
                  const QString& title, Configure configure = {}) {
        this->ref().notifier(menuProv).hide();
        if (isFormShown()) {
            return;
        }
        initForm(std::move(configure), loader, kind, std::move(action), std::move(onSuccess));
        this->ref().notifier(modalProv(ModalKind::form)).show(std::move(form), icon, title);
    }

    bool isFormShown() override { return FormEngine::refuseWhileShown(this->ref()); }

    bool isValid() const override {
        const std::optional<QStringList> messages = this->state().form.formKey->validate();
        if (!messages) {
            return false;
        }
        if (!messages->isEmpty()) {
            FormEngine::logInvalid(*messages);
            return false;
        }
        return true;
    }

    std::optional<FormKind> formKind() const override { return this->state().form.kind; }

    void submit() override {
        // A copy: submitting replaces the state that holds it.
        const std::function<void()> run = this->state().form.submit;
        run();
    }

    // A field's change written into the result in place. Fields keep their own values, so watchers are told
    // only when `redraw` is asked (a form whose fields follow one another) or when the change clears the
    // message of a failed submit, which no longer describes what the form holds.
    void write(const std::function<void(T& result)>& change, bool redraw = false) {
        BaseFormState<T>& form = this->editState().form;
        change(form.result);
        const bool hadError = form.error.has_value();
        form.error.reset();
        if (redraw || hadError) {
            this->notify();
        }
    }

protected:
    FormState<T> build(Ref& ref) override {
        // A form belongs to the company it was opened in.
        ref.watch(companyScopeProv);
        FormState<T> out;
        out.form.formKey = std::make_shared<FormKey>();
        out.form.result = FormRecord<T>::create();
        out.form.initial = FormRecord<T>::create();
        out.form.submit = [] { FormEngine::logUninitialised(); };
        return out;
    }

private:
    void setLoading() {
        FormState<T> next = this->state();
        next.loading = true;
        this->setState(std::move(next));
    }

    void initForm(Configure configure, const Loader& loader, FormKind kind, Action action,
                  OnSuccess onSuccess) {
        setLoading();
        Res<T> loaded = resNull();
        if (loader) {
            // What a loader throws becomes its failure.
            Res<Res<T>> run = resFromFunc(loader);
            loaded = run.isErr() ? Res<T>(resErr(run.errorText())) : *std::move(run).value();
        }
        if (loaded.isErr()) {
            logger().error(loaded.errorText());
            FormState<T> failed{this->state().form, false, loaded.error()};
            this->setState(std::move(failed));
            return;
        }
        const T initial = loaded.hasValue() ? *std::move(loaded).value() : FormRecord<T>::create();
        logger().info(QStringLiteral("form initial: ") + FormRecord<T>::text(initial));
        T result = FormRecord<T>::identifying(initial);
        if (configure) {
            configure(result);
        }
        BaseFormState<T> form = this->state().form.copyWith(
            {.initial = initial,
             .kind = kind,
             .result = std::move(result),
             .submit = [this, action = std::move(action), onSuccess = std::move(onSuccess)] {
                 submitForm(action, onSuccess);
             }});
        // A new form starts without the message of an earlier one that was closed unsaved.
        form.error.reset();
        this->setState(FormState<T>{std::move(form), false, std::nullopt});
    }

    void submitForm(const Action& action, const OnSuccess& onSuccess) {
        // One submit at a time: the button is disabled while loading, and a press that still gets here is
        // ignored.
        if (this->state().loading) {
            return;
        }
        this->state().form.formKey->markSubmitted();
        if (!isValid()) {
            return;
        }
        setLoading();
        const T result = this->state().form.result;
        logger().info(QStringLiteral("submitting form:\n") + FormRecord<T>::text(result));
        Res<Res<T>> run = resFromFunc([&] { return action(result); });
        const Res<T> saved = run.isErr() ? Res<T>(resErr(run.errorText())) : *std::move(run).value();
        if (saved.isErr()) {
            FormState<T> failed{this->state().form.copyWith({.error = saved.error()}), false, std::nullopt};
            this->setState(std::move(failed));
            return;
        }
        if (saved.hasValue() && onSuccess) {
            // Logged when it throws: the record is saved, so the form still closes.
            resFromFunc([&] { onSuccess(*saved.value()); });
        }
        this->ref().notifier(modalProv(ModalKind::form)).close();
        this->ref().invalidateSelf();
    }
};

// The form cell of each record type. The form state outlives its view.
template <FormRecordType T>
inline constexpr Prov<FormNotifier<T>> formProv{Life::keepAlive};

inline constexpr const auto& companyFormProv = formProv<CompanyModel>;
inline constexpr const auto& productFormProv = formProv<ProductModel>;
inline constexpr const auto& variantFormProv = formProv<VariantModel>;
inline constexpr const auto& materialFormProv = formProv<MaterialModel>;
inline constexpr const auto& vendorFormProv = formProv<VendorModel>;
inline constexpr const auto& personFormProv = formProv<PersonModel>;
inline constexpr const auto& addressFormProv = formProv<AddressModel>;
inline constexpr const auto& invoiceFormProv = formProv<InvoiceModel>;
inline constexpr const auto& paymentFormProv = formProv<PaymentModel>;
inline constexpr const auto& boxFormProv = formProv<BoxModel>;
inline constexpr const auto& movementFormProv = formProv<MovementModel>;
inline constexpr const auto& fileFormProv = formProv<FileModel>;
inline constexpr const auto& tmplFormProv = formProv<TemplateModel>;

// The form cell of the entity kind's record type, built; the kind `entity` fails with "toFormProv()".
Res<FormOps*> toFormProv(const Scope& scope, EntityKind kind);
