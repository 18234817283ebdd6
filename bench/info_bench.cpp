// Opening a record's info panel in the window, offscreen, in the generated company of 1,000,000 entities: an
// invoice of 80 line items and 10 charges against a vendor, against the vendor's own panel, from the action
// that opens the panel (as a tile press does) to its rows laid out and painted. The invoice and its vendor
// are added to a copy of the company; the invoice carries 20 attached photos of 3000 x 2000 pixels, whose
// thumbnails are decoded off the UI thread and arrive after the panel shows.
#include "bench/generate.h"
#include "core/local_time.h"
#include "io/paths.h"
#include "state/api_noti.h"
#include "state/ent_acts.h"
#include "state/load_comp_noti.h"
#include "state/modal_notifier.h"
#include "state/store.h"
#include "ui/app_shell/main_app.h"
#include "ui/fonts.h"
#include "ui/info/entity_info.h"
#include "ui/modal/modal.h"
#include "ui/modal/modal_overlay.h"
#include "ui/theme_applier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 size = 1'000'000;
constexpr int lines = 80;
constexpr int charges = 10;
constexpr int files = 20;
constexpr int runs = 9;
constexpr int timeoutMs = 60'000;

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "info_bench: %s\n", qPrintable(why));
    std::exit(1);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <EntityRecord T>
T added(Api& api, T record) {
    const Res<T> done = api.add<T>(std::move(record));
    if (!done.hasValue()) {
        fail(QStringLiteral("adding failed: ") + done.errorText());
    }
    return *done.value();
}

// The info panel once its record's rows are shown, else null.
EntityInfoBase* shownInfo(MainApp& app) {
    auto* info = dynamic_cast<EntityInfoBase*>(app.overlay()->modal(ModalKind::info)->body());
    return info && info->isVisible() && !info->rowLabels().isEmpty() ? info : nullptr;
}

// Milliseconds from asking for the record's info panel to its rows shown, closing it again afterwards.
template <EntityRecord T>
double openOnce(Store& store, MainApp& app, const T& record) {
    QElapsedTimer timer;
    timer.start();
    EntActs<T>(store).info(record);
    while (!shownInfo(app) && timer.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    EntityInfoBase* info = shownInfo(app);
    if (!info) {
        fail(QStringLiteral("the panel of %1 did not open").arg(record.name.value_or(QString())));
    }
    // Laid out and painted once, as the first frame shows it.
    app.overlay()->modal(ModalKind::info)->grab();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    closeAllModals(store);
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return ms;
}

template <EntityRecord T>
double medianOpen(Store& store, MainApp& app, const T& record) {
    openOnce(store, app, record);
    std::vector<double> ms;
    for (int run = 0; run < runs; ++run) {
        ms.push_back(openOnce(store, app, record));
    }
    return median(ms);
}

// Attaches `files` photos to the record: a gradient drawn once, copied under a new name each time.
void attachPhotos(Api& api, const QString& dir, EntityKind kind, qint64 id) {
    QImage photo(3000, 2000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient gradient(0, 0, 3000, 2000);
    gradient.setColorAt(0, Qt::darkCyan);
    gradient.setColorAt(1, Qt::darkYellow);
    painter.fillRect(photo.rect(), gradient);
    painter.end();
    const QString source = dir + QStringLiteral("/photo.jpg");
    if (!photo.save(source, "JPG", 90)) {
        fail(QStringLiteral("cannot write ") + source);
    }
    for (int i = 0; i < files; ++i) {
        // Attachments keep their file names, which must differ.
        const QString named = dir + QStringLiteral("/photo-%1.jpg").arg(i + 1);
        if (!QFile::copy(source, named)) {
            fail(QStringLiteral("cannot write ") + named);
        }
        FileModel file;
        file.kind = FileKind::none;
        file.path = named;
        file.entity = EntityModel(kind);
        file.entity->id = id;
        if (const Res<FileModel> added = api.addFile(file); !added.hasValue()) {
            fail(QStringLiteral("attaching failed: ") + added.errorText());
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    LocalTime::pinZone();
    QString cacheDir = QStringLiteral("bench-cache");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) {
            cacheDir = QString::fromLocal8Bit(argv[++i]);
        }
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    BenchGen::isolateHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication qapp(argc, argv);
    if (const ResV fonts = Fonts::load(); fonts.isErr()) {
        fail(fonts.errorText());
    }
    CompanyModel company;
    company.name = QStringLiteral("bench_infos");
    const QString folder = *Paths::companyDir(*company.name).value();
    if (const ResV linked = BenchGen::linkInto(cacheDir, size, folder); linked.isErr()) {
        fail(linked.errorText());
    }
    // The run adds records: to a copy, so the generated company the other benchmarks share stays as it was.
    const QString db = folder + QStringLiteral("/database.db");
    const QString cached = QFileInfo(db).symLinkTarget();
    if (!QFile::remove(db) || !QFile::copy(cached, db)) {
        fail(QStringLiteral("cannot copy ") + cached);
    }

    Store store;
    ThemeApplier applier(store);
    MainApp app(store);
    app.resize(1600, 1000);
    app.show();
    app.enterCompany(company);
    QElapsedTimer loading;
    loading.start();
    while (!store.read(loadCompProv(*company.name)).hasData() && loading.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (!store.read(loadCompProv(*company.name)).hasData()) {
        fail(QStringLiteral("the company did not load"));
    }

    Api& api = apiOf(store);
    VendorModel vendorRecord;
    vendorRecord.name = QStringLiteral("Bench Vendor");
    const VendorModel vendor = added(api, vendorRecord);
    InvoiceModel invoiceRecord;
    invoiceRecord.name = QStringLiteral("Bench Invoice");
    invoiceRecord.flow = FlowKind::incoming;
    invoiceRecord.vendor = vendor;
    invoiceRecord.items.emplace();
    for (int i = 0; i < lines; ++i) {
        LineItemModel line;
        line.name = QStringLiteral("Line %1").arg(i + 1);
        line.qty = 1 + i % 7;
        line.price = 100 + 37 * i;
        invoiceRecord.items->push_back(line);
    }
    invoiceRecord.charges.emplace();
    for (int i = 0; i < charges; ++i) {
        ChargeItemModel charge;
        charge.name = QStringLiteral("Charge %1").arg(i + 1);
        if (i % 2 == 0) {
            charge.rate = 0.5;
        } else {
            charge.amt = 250;
        }
        invoiceRecord.charges->push_back(charge);
    }
    const InvoiceModel invoice = added(api, invoiceRecord);
    attachPhotos(api, home.path(), EntityKind::invoice, *invoice.id);

    const double invoiceMs = medianOpen(store, app, invoice);
    const double vendorMs = medianOpen(store, app, vendor);

    std::printf("BENCH info_open kind=vendor files=0 ms=%.2f\n", vendorMs);
    std::printf("BENCH info_open kind=invoice lines=%d files=%d ms=%.2f ratio=%.2f\n", lines, files,
                invoiceMs, invoiceMs / vendorMs);
    std::fflush(stdout);
    app.leaveCompany();
    return 0;
}
