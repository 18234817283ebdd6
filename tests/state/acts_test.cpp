/*
 * Drives adding, editing, deleting and showing records through the state layer the way a user
 * would: an action opens a modal, the test fills the form or confirms the alert, and the watched
 * lists and record cells are compared with what they should show. All of it runs over one store
 * with a newly entered company. Watches are taken before the action, so they show what the action
 * itself changed. The modal bodies are plain objects without widgets, recognised by their type.
 */
#include "core/future_wait.h"
#include "io/fake_platform.h"
#include "state/api_noti.h"
#include "state/ent_acts.h"
#include "state/file_acts.h"
#include "state/file_list_noti.h"
#include "state/load_comp_noti.h"
#include "storage/company_repo.h"
#include "support/entered_company.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using test::drainEvents;

namespace {

// The views the widget layer registers: a form, and an info panel that remembers its record.
struct FormView final : ModalBody {};
struct InfoView final : ModalBody {
    explicit InfoView(qint64 recordId)
        : id(recordId) {}
    qint64 id;
};

template <EntityRecord T>
std::vector<QString> names(const AsyncState<ListState<T>>& state) {
    std::vector<QString> out;
    // Without data there is no list, so a state that is still loading or has failed gives an empty
    // vector, the same as an empty list. A record without a name counts as an empty string.
    if (const ListState<T>* list = state.dataPtr()) {
        for (const T& item : list->items) {
            out.push_back(item.name.value_or(QString()));
        }
    }
    return out;
}

/*
 * A store over a new company entered through the state layer, with the product views registered, the
 * products A, B and C stored, and the products module shown (C first).
 */
class ActsTest : public testing::Test {
protected:
    void SetUp() override {
        store.notifier(platformProv).set(&platform);
        company.emplace(store, u"Acts Company"_s);
        ASSERT_TRUE(company->entered().hasValue());
        // The views are registered as factories, called when a modal opens. The info factory
        // dereferences the id, so it may only be given saved records.
        store.notifier(viewsProv<ProductModel>)
            .set({.form = [] { return std::make_shared<FormView>(); },
                  .info = [](const ProductModel& p) { return std::make_shared<InfoView>(*p.id); }});
        for (const QString& name : {u"A"_s, u"B"_s, u"C"_s}) {
            ProductModel product;
            product.name = name;
            product.inventory = InventoryModel();
            // Kept in the order of creation, so stored[0] is A and stored[2] is C, while the lists
            // show the newest first. Positions passed to the actions are those of the list, not of
            // this vector.
            stored.push_back(*api().add<ProductModel>(product).value());
        }
        // Watched only after the three products are stored, so the first load already contains
        // them.
        module = store.watch(listProv<ProductModel>);
    }

    void TearDown() override {
        // Queued events have to run while the company and the store still exist.
        drainEvents();
        company.reset();
    }

    Api& api() { return apiOf(store); }
    EntActs<ProductModel> acts() { return EntActs<ProductModel>(store); }
    ModalState slot(ModalKind kind) { return store.read(modalProv(kind)); }

    // What a user does in the open product form: the form view attached, fields written, submit pressed.
    void fillAndSubmit(const std::function<void(ProductModel&)>& fill) {
        const FormKeyPtr key = store.read(productFormProv).form.formKey;
        // The hold must be a named local: it keeps the form view attached until the end of the
        // function, and a temporary would be gone before submit.
        const FormKey::Hold view = key->attachForm();
        store.notifier(productFormProv).write(fill);
        store.read(productFormProv).form.submit();
    }

    void confirm() {
        // The cast gives null both when no body is open and when it is of another type. The ASSERT
        // then leaves this helper only, and the calling test goes on.
        const auto* body = dynamic_cast<const ConfirmBody*>(slot(ModalKind::alert).body.get());
        ASSERT_NE(body, nullptr);
        body->onConfirm();
        // Events are drained so that the deletion has run its course before the caller looks at
        // the lists.
        drainEvents();
    }

    // Every later deletion of a record fails, as a broken row would.
    void refuseDeletes() {
        // The trigger is stored in the company's database and not tied to this connection, so it
        // also stops deletes made through the store.
        const auto db = CompanyRepo::openDb(test::named(company->name()));
        ASSERT_TRUE(db.isOk());
        ASSERT_TRUE((*db.value())
                        ->exec(u"CREATE TRIGGER refuse BEFORE DELETE ON entities BEGIN SELECT "
                               u"RAISE(ABORT, 'refused by test'); END;"_s)
                        .isOk());
    }

    // Members are destroyed in reverse order. The store keeps a pointer to the platform and the
    // company works on the store, so each is declared before what depends on it, and the watch,
    // declared last, goes first.
    test::FakePlatform platform;
    Store store;
    std::optional<test::EnteredCompany> company;
    std::vector<ProductModel> stored;
    Watch<EntListNotifier<ProductModel>> module;
};

} // namespace

TEST_F(ActsTest, AddPutsTheSavedRecordFirstWithoutRefetching) {
    const auto data = store.watch(dataListProv<ProductModel>);
    // Stored behind the lists' back: a refetch would show it.
    ProductModel unseen;
    unseen.name = u"Unseen"_s;
    // Saved through the Api and not through the actions, so no list is told about it.
    ASSERT_TRUE(api().add<ProductModel>(unseen).isOk());

    acts().add();
    EXPECT_EQ(slot(ModalKind::form).title, u"Create New Product"_s);
    EXPECT_NE(dynamic_cast<const FormView*>(slot(ModalKind::form).body.get()), nullptr);
    fillAndSubmit([](ProductModel& p) {
        p.name = u"D"_s;
        p.inventory->price = 250;
    });

    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);
    // D stands in front and "Unseen" is missing, which shows that the saved record was inserted
    // and the list was not loaded again.
    EXPECT_EQ(names(module.value()), (std::vector<QString>{u"D"_s, u"C"_s, u"B"_s, u"A"_s}));
    const ProductModel added = module->list()->items.front();
    EXPECT_TRUE(added.id.has_value());
    EXPECT_EQ(added.inventory->price, 250);
    // Adding touches the module list only; the data view keeps its three records.
    EXPECT_EQ(names(data.value()), (std::vector<QString>{u"C"_s, u"B"_s, u"A"_s}));
}

TEST_F(ActsTest, UpdateMergesIntoTheRecordCellAndRereadsItsInfo) {
    const ProductModel b = stored[1];
    const auto tile = store.watch(itemProv<ProductModel>(b));
    const auto info = store.watch(infoProv<ProductModel>(*b.id));
    ASSERT_EQ((*info.value().dataPtr())->name, u"B"_s);

    acts().update(b);
    EXPECT_EQ(slot(ModalKind::form).title, u"Edit Product: B"_s);
    EXPECT_EQ(store.read(productFormProv).form.initial.name, u"B"_s);
    // Only the note is written. The name stays B because the form starts from the loaded record.
    fillAndSubmit([](ProductModel& p) { p.note = u"Walnut"_s; });

    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);
    EXPECT_EQ(tile.value().name, u"B"_s);
    // The list cell holds a single space where the info holds the full note, so the two are not
    // interchangeable.
    EXPECT_EQ(tile.value().note, u" "_s);
    EXPECT_EQ((*info.value().dataPtr())->note, u"Walnut"_s);
    // The module keeps its order and its records.
    EXPECT_EQ(names(module.value()), (std::vector<QString>{u"C"_s, u"B"_s, u"A"_s}));

    // A record without id cannot be edited: the form shows why.
    store.notifier(modalProv(ModalKind::form)).close();
    acts().update(ProductModel());
    EXPECT_EQ(store.read(productFormProv).loadError, u"Missing Entity ID"_s);
}

TEST_F(ActsTest, DeleteFromTheModuleAndFromTheDataView) {
    const auto data = store.watch(dataListProv<ProductModel>);
    // From the module: B at position 1 there, found by id in the data view.
    acts().del(1, stored[1]);
    EXPECT_EQ(slot(ModalKind::alert).title, u"Delete"_s);
    confirm();
    EXPECT_EQ(slot(ModalKind::alert).status, ModalStatus::closed);
    EXPECT_EQ(names(module.value()), (std::vector<QString>{u"C"_s, u"A"_s}));
    EXPECT_EQ(names(data.value()), (std::vector<QString>{u"C"_s, u"A"_s}));

    // From the data view: C at position 0 there, found by id in the module.
    acts().deleteData(0, stored[2]);
    confirm();
    EXPECT_EQ(names(module.value()), std::vector<QString>{u"A"_s});
    EXPECT_EQ(names(data.value()), std::vector<QString>{u"A"_s});
    // The lists could have dropped C by themselves; the failing read shows that it has left the
    // database too.
    EXPECT_FALSE(api().get<ProductModel>(*stored[2].id).hasValue());
}

TEST_F(ActsTest, AFailedDeleteKeepsTheListsAndTheAlert) {
    const auto data = store.watch(dataListProv<ProductModel>);
    // Set up after both lists have loaded. Only deletes fail, so everything else keeps working.
    refuseDeletes();
    acts().del(0, stored[2]);
    {
        test::LogCapture log;
        confirm();
    }
    const ModalState alert = slot(ModalKind::alert);
    // The alert stays open and carries the error, and neither list may lose the record before the
    // delete has succeeded.
    EXPECT_EQ(alert.status, ModalStatus::shown);
    EXPECT_TRUE(alert.errMsg.has_value());
    EXPECT_EQ(names(module.value()), (std::vector<QString>{u"C"_s, u"B"_s, u"A"_s}));
    EXPECT_EQ(names(data.value()), (std::vector<QString>{u"C"_s, u"B"_s, u"A"_s}));
}

TEST_F(ActsTest, AnUnsavedFormGoesWithItsCompany) {
    acts().add();
    store.notifier(productFormProv).write([](ProductModel& p) { p.name = u"Draft"_s; });
    // Minimizing keeps the draft alive, which the check on the kind confirms. Only leaving the
    // company may discard it.
    store.notifier(modalProv(ModalKind::form)).minimize();
    EXPECT_EQ(store.read(productFormProv).form.kind, FormKind::add);

    exitCompany(store);
    const FormState<ProductModel> after = store.read(productFormProv);
    EXPECT_EQ(after.form.kind, std::nullopt);
    EXPECT_EQ(after.form.result.name, std::nullopt);
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);
}

TEST_F(ActsTest, KindDispatchAndPanels) {
    const Res<std::unique_ptr<KindActs>> none = [&] {
        // The capture lives inside the lambda, so it covers this one call and ends before the next
        // check.
        test::LogCapture log;
        return toActs(store, EntityKind::entity);
    }();
    EXPECT_EQ(none.error(), u"toActs()"_s);

    const Res<std::unique_ptr<KindActs>> products = toActs(store, EntityKind::product);
    ASSERT_TRUE(products.hasValue());
    (*products.value())->info(AnyRecord(stored[0]));
    const ModalState info = slot(ModalKind::info);
    EXPECT_EQ(info.title, u"A"_s);
    EXPECT_EQ(info.icon, EntityKindExt::toIcon(EntityKind::product));
    // The type shows that the registered factory made the body, and the id shows that it was given
    // the record passed in as an AnyRecord.
    const auto* panel = dynamic_cast<const InfoView*>(info.body.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->id, *stored[0].id);

    // The body is passed in directly, so this modal opens although no views are registered for
    // movements.
    EntActs<MovementModel>(store).data(std::make_shared<FormView>());
    EXPECT_EQ(slot(ModalKind::data).title, u"Logistics Data"_s);

    // Views never registered: nothing opens.
    test::LogCapture log;
    EntActs<VendorModel>(store).add();
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);
    // The action reports the missing views with exactly one log line instead of opening an empty
    // form.
    EXPECT_EQ(log.lines().size(), 1);
}

TEST_F(ActsTest, FileRenameOnlyWithANameAndCodesLeaveTheirOwnList) {
    const qint64 owner = *stored[0].id;
    const QString picked = QDir::homePath() + u"/picked/sheet.pdf"_s;
    QDir().mkpath(QFileInfo(picked).path());
    {
        // The inner block closes the file, so its content is on disk before it is attached.
        QFile file(picked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF");
    }
    const auto attach = [&](std::optional<FileKind> kind) {
        FileModel file;
        file.path = picked;
        file.kind = kind;
        file.entity = EntityModel(EntityKind::product);
        file.entity->id = owner;
        return *api().addFile(file).value();
    };
    // Both records belong to product A and come from the same picked file. Only the kind differs,
    // and it decides whether a record appears in the attachment list or the code list.
    const FileModel sheet = attach(std::nullopt);
    const FileModel code = attach(FileKind::code);
    const auto files = store.watch(fileListProv(owner));
    const auto codes = store.watch(codeListProv(owner));
    const auto chip = store.watch(fileItemProv(sheet));
    store.notifier(viewsProv<FileModel>).set({.form = [] { return std::make_shared<FormView>(); }});

    const auto submitFileForm = [&](const std::function<void(FileModel&)>& fill) {
        const FormKey::Hold view = store.read(fileFormProv).form.formKey->attachForm();
        store.notifier(fileFormProv).write(fill);
        store.read(fileFormProv).form.submit();
    };
    FileActGen(store).update(sheet);
    EXPECT_EQ(slot(ModalKind::form).title, u"Edit File: "_s + *sheet.path);
    // Nothing is written to the form, so the submit must close it without renaming: the path stays
    // and the file is still in place.
    submitFileForm([](FileModel&) {});
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);
    EXPECT_EQ(chip.value().path, sheet.path);
    EXPECT_TRUE(QFileInfo::exists(*sheet.path));

    FileActGen(store).update(sheet);
    submitFileForm([](FileModel& f) { f.path = u"renamed"_s; });
    EXPECT_EQ(slot(ModalKind::form).status, ModalStatus::closed);
    // The name was entered without an extension, and the file keeps its own: "renamed" becomes
    // "renamed.pdf". The record keeps its id, so the watched chip follows the change.
    EXPECT_EQ(QFileInfo(*chip.value().path).fileName(), u"renamed.pdf"_s);
    EXPECT_EQ(chip.value().id, sheet.id);

    // Deleting the code leaves the attachments alone.
    bool followed = false;
    // Position 0 refers to the code list, which holds only this record. The callback has to run
    // once the deletion is confirmed and done.
    FileActGen(store).del(0, code, owner, {}, [&] { followed = true; });
    confirm();
    EXPECT_TRUE(followed);
    EXPECT_TRUE(codes->list()->items.empty());
    ASSERT_EQ(files->list()->items.size(), 1u);
    EXPECT_EQ(files->list()->items[0].id, sheet.id);
}
