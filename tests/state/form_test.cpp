#include "state/form_notifier.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The view the widget layer would show in the form slot.
struct FormBody final : ModalBody {};

/*
 * A form view stand-in: attached to the form's key like the shown view, with one field whose validator the
 * test sets.
 */
template <FormRecordType T>
struct ShownForm {
    // Takes the key the form has at this moment, so the form has to be opened first. The validator
    // captures this object's address, so the object must stay where it was built for as long as
    // its holds live.
    ShownForm(Store& store, const Prov<FormNotifier<T>>& prov) {
        const FormKeyPtr key = store.read(prov).form.formKey;
        attached = key->attachForm();
        field = key->addField([this] { return fieldError; });
    }
    FormKey::Hold attached;
    FormKey::Hold field;
    std::optional<QString> fieldError;
};

class FormTest : public testing::Test {
protected:
    FormNotifier<ProductModel>& products() { return store.notifier(productFormProv); }
    FormState<ProductModel> productState() { return store.read(productFormProv); }
    ModalState slot(ModalKind kind) { return store.read(modalProv(kind)); }

    // Opens the product form: an add without loader, or an edit of `stored`.
    void openProduct(FormKind kind, std::optional<ProductModel> stored = std::nullopt) {
        // Left empty for an add. For an edit it holds its own copy of the record, so it does not
        // depend on the argument of this function.
        FormNotifier<ProductModel>::Loader loader;
        if (stored) {
            loader = [stored] { return resOk(*stored); };
        }
        products().showForm(
            std::make_shared<FormBody>(), Icon(Icons::cube), loader, kind,
            [this](const ProductModel& result) -> Res<ProductModel> {
                // Recorded before the failure check: submitted counts each attempt that passed
                // validation, while succeeded counts saves only.
                submitted.push_back(result);
                if (failWith) {
                    return resErr(*failWith);
                }
                ProductModel saved = result;
                // Plays the part of the database: an added record without an id comes back with
                // 41, and an edited one keeps its own, such as 7.
                saved.id = result.id.value_or(41);
                return resOk(saved);
            },
            [this](const ProductModel& saved) { succeeded.push_back(saved); },
            kind == FormKind::add ? u"Create New Product"_s : u"Edit Product: Chair"_s);
    }

    Store store;
    std::vector<ProductModel> submitted;
    std::vector<ProductModel> succeeded;
    // While set, each submit fails with this text. It stays in effect until a test resets it.
    std::optional<QString> failWith;
};

// Has a note and a price that no test edits, so a result that carries either of them shows that
// stored values leaked into the edit.
ProductModel storedChair() {
    ProductModel chair;
    chair.id = 7;
    chair.name = u"Chair"_s;
    chair.note = u"oak"_s;
    chair.inventory = InventoryModel();
    chair.inventory->price = 1500;
    return chair;
}

// Checks that the nested inventory holds no value at all. The object itself may exist: what
// matters is that nothing in it counts as changed.
void expectEmpty(const InventoryModel& inventory) {
    EXPECT_EQ(inventory.id, std::nullopt);
    EXPECT_EQ(inventory.price, std::nullopt);
    EXPECT_EQ(inventory.mu, std::nullopt);
    EXPECT_EQ(inventory.qty, std::nullopt);
    EXPECT_EQ(inventory.warnQty, std::nullopt);
}

} // namespace

TEST_F(FormTest, BeforeItsFirstShowAFormIsUnsetAndItsSubmitOnlyLogs) {
    const FormState<ProductModel> fresh = productState();
    EXPECT_EQ(fresh.form.kind, std::nullopt);
    EXPECT_EQ(fresh.submitLabel(), u"Submit"_s);
    EXPECT_EQ(FormKindExt::submitLabel(FormKind::add), u"Create"_s);
    EXPECT_EQ(FormKindExt::submitLabel(FormKind::update), u"Update"_s);
    EXPECT_EQ(enumText(FormKind::update), u"FormKind.update"_s);
    // Even the blank result holds an inventory, so a form field can write into it without creating
    // it first.
    ASSERT_TRUE(fresh.form.result.inventory.has_value());

    test::LogCapture log;
    // Until a form is shown, submit() reaches no callback and writes exactly one log line.
    fresh.form.submit();
    EXPECT_TRUE(submitted.empty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().front().contains(u"Form provider state has not been initialized."_s));
}

TEST_F(FormTest, AddAndEditResultsCarryOnlyTouchedSlotsAndTheId) {
    openProduct(FormKind::add);
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::shown);
    EXPECT_EQ(slot(ModalKind::form).title, u"Create New Product"_s);
    EXPECT_EQ(productState().submitLabel(), u"Create"_s);
    {
        // The view lives in its own block, so it is detached before the form is opened again, as a
        // closed view would be.
        ShownForm<ProductModel> view(store, productFormProv);
        products().write([](ProductModel& r) { r.name = u"Desk"_s; });
        // submit() works from a copy of the state, so it can be called on the temporary returned
        // here. It closes the form slot after a save that succeeds.
        productState().form.submit();
    }
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted[0].id, std::nullopt);
    EXPECT_EQ(submitted[0].name, u"Desk"_s);
    EXPECT_EQ(submitted[0].note, std::nullopt);
    ASSERT_TRUE(submitted[0].inventory.has_value());
    expectEmpty(*submitted[0].inventory);
    ASSERT_EQ(succeeded.size(), 1);
    // The success callback receives the record returned by the submit callback, which has the new
    // id 41, and not the result that was sent without one.
    EXPECT_EQ(succeeded[0].id, 41);
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);

    openProduct(FormKind::update, storedChair());
    // The loaded record goes into initial, while result starts with nothing but the id. That id
    // ties the later changes to the stored record.
    const FormState<ProductModel> editing = productState();
    EXPECT_EQ(editing.form.kind, FormKind::update);
    EXPECT_EQ(editing.submitLabel(), u"Update"_s);
    EXPECT_EQ(editing.form.initial.note, u"oak"_s);
    EXPECT_EQ(editing.form.result.id, 7);
    EXPECT_EQ(editing.form.result.name, std::nullopt);
    {
        ShownForm<ProductModel> view(store, productFormProv);
        products().write([](ProductModel& r) { r.name = u"Armchair"_s; });
        productState().form.submit();
    }
    ASSERT_EQ(submitted.size(), 2);
    // Only what was written is sent: id 7 and the new name. The stored note "oak" and the price
    // 1500 stay out, so an empty slot in an edit means unchanged and not cleared.
    EXPECT_EQ(submitted[1].id, 7);
    EXPECT_EQ(submitted[1].name, u"Armchair"_s);
    EXPECT_EQ(submitted[1].note, std::nullopt);
    expectEmpty(*submitted[1].inventory);
}

TEST_F(FormTest, FailedSubmitKeepsValuesAndShowsTheMessageUntilTheFormIsOpenedAgainOrSaved) {
    openProduct(FormKind::update, storedChair());
    // Stays attached for the whole test, through the failed submit, the closing and the reopening.
    // The second submit can only pass validation if the form still uses the same key.
    ShownForm<ProductModel> view(store, productFormProv);
    const FormKeyPtr key = productState().form.formKey;
    products().write([](ProductModel& r) { r.name = u"Armchair"_s; });
    failWith = u"Couldn't update Product in database."_s;
    productState().form.submit();

    FormState<ProductModel> failed = productState();
    EXPECT_EQ(failed.form.error, u"Couldn't update Product in database."_s);
    // The typed name survives the failure, and the form can be submitted again at once under the
    // same key, so the user loses nothing.
    EXPECT_EQ(failed.form.result.name, u"Armchair"_s);
    EXPECT_FALSE(failed.loading);
    EXPECT_TRUE(failed.canSubmit());
    EXPECT_EQ(failed.form.formKey, key);
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::shown);
    EXPECT_TRUE(succeeded.empty());

    // Abandoned and opened again, the form starts without the old message.
    store.notifier(modalProv(ModalKind::form)).close();
    openProduct(FormKind::update, storedChair());
    EXPECT_EQ(productState().form.error, std::nullopt);
    // Opening the form again also drops the unsaved "Armchair", which is why the name is written
    // once more below.
    EXPECT_EQ(productState().form.result.name, std::nullopt);

    products().write([](ProductModel& r) { r.name = u"Armchair"_s; });
    failWith.reset();
    productState().form.submit();
    ASSERT_EQ(succeeded.size(), 1);
    EXPECT_EQ(succeeded[0].name, u"Armchair"_s);
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);
    const FormState<ProductModel> fresh = productState();
    EXPECT_EQ(fresh.form.error, std::nullopt);
    // After a save the form is back in the state it had before its first show, with no kind and no
    // error. Its new key also means that a view attached to the old one no longer counts.
    EXPECT_EQ(fresh.form.kind, std::nullopt);
    EXPECT_NE(fresh.form.formKey, key);
}

TEST_F(FormTest, InvalidOrUnattachedFormsSubmitNothing) {
    openProduct(FormKind::add);
    // No view attached: nothing to validate.
    productState().form.submit();
    EXPECT_TRUE(submitted.empty());

    ShownForm<ProductModel> view(store, productFormProv);
    // The validator reads this member each time it runs, so setting it after the view was attached
    // is enough to make the field invalid.
    view.fieldError = u"Required"_s;
    productState().form.submit();
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::shown);
    EXPECT_EQ(productState().loading, false);
    view.fieldError.reset();
    productState().form.submit();
    // Counts all three attempts of this test: the one without a view and the one with the invalid
    // field never reached the submit callback.
    EXPECT_EQ(submitted.size(), 1);
}

TEST_F(FormTest, ASecondFormWhileOneIsOpenIsRefusedWithTheAlert) {
    openProduct(FormKind::add);
    products().write([](ProductModel& r) { r.name = u"Desk"_s; });
    // The second pass minimizes the form left open by the first, so the order of the two states
    // matters. A minimized form still occupies the slot.
    for (const ModalStatus open : {ModalStatus::shown, ModalStatus::minimized}) {
        if (open == ModalStatus::minimized) {
            store.notifier(modalProv(ModalKind::form)).minimize();
        }
        // A different record type, to show that the slot is shared between the forms and not kept
        // for each of them.
        store.notifier(vendorFormProv)
            .showForm(
                std::make_shared<FormBody>(), Icon(Icons::briefcase), {}, FormKind::add,
                [](const VendorModel& v) { return resOk(v); }, {}, u"Create New Vendor"_s);

        const ModalState alert = slot(ModalKind::alert);
        EXPECT_EQ(alert.status, ModalStatus::shown);
        EXPECT_EQ(alert.title, u"Please complete the open form first."_s);
        EXPECT_EQ(alert.icon, QChar(0xF573));
        const auto* body = dynamic_cast<const MsgBody*>(alert.body.get());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->message, u"Open form title: \"Create New Product.\""_s);

        // The refused form stays unset, while the open one keeps its title, its status and the
        // name typed into it.
        EXPECT_EQ(store.read(vendorFormProv).form.kind, std::nullopt);
        EXPECT_EQ(slot(ModalKind::form).title, u"Create New Product"_s);
        EXPECT_EQ(slot(ModalKind::form).status, open);
        EXPECT_EQ(productState().form.result.name, u"Desk"_s);
        // Closed so that the next pass has to raise the alert again and cannot pass on the one
        // already shown.
        store.notifier(modalProv(ModalKind::alert)).close();
    }
}

TEST_F(FormTest, ALoadFailureIsTheFormsStateAndConfigurePresetsTheResult) {
    test::LogCapture log;
    products().showForm(
        std::make_shared<FormBody>(), Icon(Icons::cube),
        [] { return Res<ProductModel>(resErr(u"Missing Entity ID"_s)); }, FormKind::update,
        [](const ProductModel& p) { return resOk(p); }, {}, u"Edit Product: "_s);
    // A failed load does not close the form: it stays on screen, shows the loader's text and
    // cannot be submitted. The same text also goes to the log.
    EXPECT_EQ(productState().loadError, u"Missing Entity ID"_s);
    EXPECT_FALSE(productState().canSubmit());
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::shown);
    EXPECT_TRUE(log.lines().join(u'\n').contains(u"Missing Entity ID"_s));
    // The form slot has to be free, or the payment form below would be refused with the alert.
    store.notifier(modalProv(ModalKind::form)).close();

    store.notifier(paymentFormProv)
        .showForm(
            std::make_shared<FormBody>(), Icon(Icons::banknote), {}, FormKind::add,
            [](const PaymentModel& p) { return resOk(p); }, {}, u"Create New Payment"_s,
            [](PaymentModel& result) { result.invoice->id = 12; });
    const FormState<PaymentModel> payment = store.read(paymentFormProv);
    EXPECT_EQ(payment.loadError, std::nullopt);
    // The last callback given to showForm() changed the result only. The invoice id 12 is
    // therefore part of what a submit would send, while initial still shows no id.
    EXPECT_EQ(payment.form.result.invoice->id, 12);
    EXPECT_EQ(payment.form.result.invoice->kind(), EntityKind::invoice);
    EXPECT_EQ(payment.form.initial.invoice->id, std::nullopt);
}

TEST_F(FormTest, KindDispatchReachesTheFormOfTheKindsRecordType) {
    {
        test::LogCapture log;
        // This kind has no form, so the dispatch fails with its own function name as the error
        // text.
        EXPECT_EQ(toFormProv(store, EntityKind::entity).error(), u"toFormProv()"_s);
    }
    const Res<FormOps*> ops = toFormProv(store, EntityKind::product);
    ASSERT_TRUE(ops.hasValue());
    // The outer Res holds an optional pointer, hence the double dereference. The pointer leads to
    // the product form's own notifier, so the product form opened next is visible through it.
    EXPECT_EQ((*ops.value())->formKind(), std::nullopt);
    openProduct(FormKind::add);
    EXPECT_EQ((*ops.value())->formKind(), FormKind::add);
    // A form with no view attached counts as invalid. Attaching one below is enough to change the
    // answer, as its only field reports no error.
    EXPECT_FALSE((*ops.value())->isValid());

    ShownForm<ProductModel> view(store, productFormProv);
    EXPECT_TRUE((*ops.value())->isValid());
    (*ops.value())->submit();
    EXPECT_EQ(submitted.size(), 1);
    // The successful submit closed the slot, so the form no longer counts as shown.
    EXPECT_FALSE((*ops.value())->isFormShown());
}
