#include "company_api_fixture.h"
#include "core/future_wait.h"
#include "docs/docs_prov.h"
#include "state/api_noti.h"
#include "state/ent_list_notifier.h"
#include "state/load_comp_noti.h"
#include "state/modal_notifier.h"
#include "support/entered_company.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

/*
 * A store over a new company entered through the state layer, left and deleted after each test; the desktop
 * is faked.
 */
class DocsProvTest : public testing::Test {
protected:
    void SetUp() override {
        store.notifier(platformProv).set(&platform);
        company.emplace(store, u"Cells Company"_s);
        ASSERT_TRUE(company->entered().hasValue()) << company->entered().errorText().toStdString();
    }

    void TearDown() override { company.reset(); }

    // The alert of an export that was written but that no application opened: done, with where the file is.
    void expectSavedUnopened(const QString& message, const QString& path) {
        const ModalState saved = store.read(modalProv(ModalKind::alert));
        EXPECT_EQ(saved.status, ModalStatus::shown);
        EXPECT_EQ(saved.errMsg, std::nullopt);
        EXPECT_EQ(saved.title, ExportNoti::exportedTitle());
        const auto* body = dynamic_cast<const MsgBody*>(saved.body.get());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->message, message);
        EXPECT_EQ(body->path, QDir::toNativeSeparators(path));
        EXPECT_EQ(body->detail, DataExport::noAppMsg());
    }

    VendorModel vendor(const QString& name) {
        VendorModel record;
        record.name = name;
        return *apiOf(store).add<VendorModel>(record).value();
    }

    test::FakePlatform platform;
    Store store;
    std::optional<test::EnteredCompany> company;
};

} // namespace

TEST_F(DocsProvTest, APreviewCellLoadsThenHoldsItsPngAndEveryArgumentIsItsOwnCell) {
    const DocArg arg(DocKind::invoice, u"= Preview"_s);
    const DocArg same(DocKind::invoice, u"= Preview"_s);
    EXPECT_FALSE(arg == same);
    EXPECT_TRUE(arg == DocArg(arg));

    int changes = 0;
    Watch<PrevDocNoti> preview = store.watch(prevDocProv(arg), [&] { ++changes; });
    EXPECT_TRUE(preview.value().isLoading());
    while (preview.value().isLoading()) {
        test::drainEvents();
    }
    ASSERT_TRUE(preview.value().hasData()) << preview.value().errorPtr()->message.toStdString();
    EXPECT_TRUE(test::readFile(*preview.value().dataPtr()).startsWith("\x89PNG"));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(store.contains(prevDocProv(same)));

    Watch<PrevDocNoti> empty = store.watch(prevDocProv(DocArg(DocKind::invoice, u""_s)));
    while (empty.value().isLoading()) {
        test::drainEvents();
    }
    EXPECT_EQ(empty.value().errorPtr()->message, u"Template content is empty."_s);
}

TEST_F(DocsProvTest, AnExportKeepsItsCellBusyAndAliveUntilItIsDone) {
    InvoiceModel invoice;
    invoice.no = u"INV-9"_s;
    invoice = *apiOf(store).add<InvoiceModel>(invoice).value();
    const QString pdf = QDir::homePath() + u"/cell.pdf"_s;
    platform.m_save = pdf;

    FResV done;
    {
        Watch<DocsNoti> docs = store.watch(docsProv);
        done = docs->exportInvoice(invoice);
        EXPECT_TRUE(docs.value().busy());
    }
    // The panel that started it has gone; the export goes on.
    store.sweep();
    EXPECT_TRUE(store.contains(docsProv));
    const ResV res = test::wait(done);
    ASSERT_TRUE(res.isOk()) << res.errorText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(pdf));
    store.sweep();
    EXPECT_FALSE(store.contains(docsProv));
}

// A movement's panel asks the cell without watching it. The save dialog runs the event loop, whose sweep
// disposes of unused cells: the export must hold its cell, and the context it goes on with, from before the
// dialog opens.
TEST_F(DocsProvTest, AnExportFromAnUnwatchedCellOutlivesItsSaveDialog) {
    MovementModel movement;
    movement.name = u"Restock 12"_s;
    movement =
        *apiOf(store).get<MovementModel>(*apiOf(store).add<MovementModel>(movement).value()->id).value();
    const QString pdf = QDir::homePath() + u"/unwatched.pdf"_s;
    platform.m_save = pdf;

    const ResV res = test::wait(store.notifier(docsProv).exportDeliveryNote(movement));
    ASSERT_TRUE(res.isOk()) << res.errorText().toStdString();
    EXPECT_TRUE(test::readFile(pdf).startsWith("%PDF-"));
    EXPECT_EQ(platform.m_opened, QList<QUrl>{QUrl::fromLocalFile(pdf)});
    store.sweep();
    EXPECT_FALSE(store.contains(docsProv));
}

// A PDF that was written but that no application opened is reported as saved, with where it is.
TEST_F(DocsProvTest, AnUnopenedPdfIsShownAsSaved) {
    InvoiceModel invoice;
    invoice.no = u"INV-10"_s;
    invoice = *apiOf(store).add<InvoiceModel>(invoice).value();
    const QString pdf = QDir::homePath() + u"/unopened.pdf"_s;
    platform.m_save = pdf;
    platform.m_canOpen = false;

    const ResV res = test::wait(store.notifier(docsProv).exportInvoice(invoice));
    ASSERT_TRUE(res.isOk()) << res.errorText().toStdString();
    expectSavedUnopened(DocsNoti::exportedMsg(), pdf);
    EXPECT_TRUE(test::readFile(pdf).startsWith("%PDF-"));
}

TEST_F(DocsProvTest, TheCsvExportTakesTheDataViewsRequestAndShowsFailures) {
    vendor(u"Acme"_s);
    vendor(u"Birch & Co"_s);
    vendor(u"Cedar"_s);
    // The data view searched for "r"; its own request stays as it was.
    Watch<DataListNotifier<VendorModel>> data = store.watch(dataListProv<VendorModel>);
    data->search(u"r"_s);
    const ListReq before = data->req();

    const QString csv = QDir::homePath() + u"/vendors.csv"_s;
    platform.m_save = csv;
    std::vector<DocsBusy> states;
    Watch<ExportNoti> exporter;
    exporter = store.watch(exportProv, [&] { states.push_back(exporter.value()); });
    test::waitFinished(exporter->entity(EntityKind::vendor));
    const std::vector<QStringList> rows = test::parseCsv(QString::fromUtf8(test::readFile(csv)));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[1], (QStringList{u"Search Query:"_s, u"r"_s}));
    EXPECT_EQ(rows[4].value(2), u"Cedar"_s);
    EXPECT_EQ(rows[5].value(2), u"Birch & Co"_s);
    EXPECT_EQ(data->req().limit, before.limit);
    EXPECT_EQ(data->req().text, before.text);
    ASSERT_FALSE(states.empty());
    EXPECT_TRUE(states.front().busy());
    EXPECT_FALSE(states.back().busy());
    EXPECT_EQ(states.back().rows, 2);
    EXPECT_EQ(platform.m_opened, QList<QUrl>{QUrl::fromLocalFile(csv)});

    // Written but not opened (no program for the file): the export is shown as done, with where the file is.
    platform.m_canOpen = false;
    test::waitFinished(exporter->entity(EntityKind::vendor));
    expectSavedUnopened(ExportNoti::exportedMsg(), csv);
    store.notifier(modalProv(ModalKind::alert)).close();
    platform.m_canOpen = true;

    platform.m_save = QDir::homePath() + u"/missing folder/vendors.csv"_s;
    test::waitFinished(exporter->entity(EntityKind::vendor));
    const ModalState alert = store.read(modalProv(ModalKind::alert));
    EXPECT_EQ(alert.status, ModalStatus::shown);
    EXPECT_TRUE(alert.errMsg.value_or(QString()).startsWith(u"Couldn't write CSV file at path"_s));
    EXPECT_FALSE(exporter.value().busy());
}
