// The document benchmarks, each against the outside program doing the same work alone:
//  - export_csv_100k: the CSV export of 100,000 invoices of a generated company (the newest ones of the
//    company of 1,000,000 entities) against `sqlite3 -csv` writing the same columns;
//  - invoice_pdf: exporting one 20-line invoice to PDF against a bare `typst compile` of the same template
//    and data.
// Wall-clock medians, since most of the work may run in a child process.
#include "api/local_api.h"
#include "bench/generate.h"
#include "core/local_time.h"
#include "docs/data_export.h"
#include "docs/docs.h"
#include "io/proc.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr qint64 companySize = 1'000'000;
constexpr qint64 exportedInvoices = 100'000;
// Both run counts are odd, so the median is the middle measurement: index 2 of 5 here and index 10
// of 21 for the PDF.
constexpr int csvRuns = 5;
constexpr int pdfRuns = 21;

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "%s\n", what.toUtf8().constData());
    std::exit(1);
}

// Saves to a fixed path and opens nothing.
class BenchPlatform final : public Platform {
public:
    std::optional<QString> pickImage() override { return std::nullopt; }
    std::optional<QStringList> pickForUpload(bool, const QStringList&, const QString&, PickType) override {
        return std::nullopt;
    }
    // Answers the save dialog at once with the path the benchmark put in m_save, which therefore
    // has to be set before an export starts.
    std::optional<QString> pickForSave(const QString&, const QString&) override { return m_save; }
    bool openUrl(const QUrl&) override { return true; }

    QString m_save;
};

// Answers with a plain field that the benchmarks fill in themselves.
class BenchCompany final : public CurrentCompany {
public:
    CompanyModel currentCompany() const override { return m_company; }
    CompanyModel m_company;
};

// Waits for a future while the event loop keeps running, so work that reports back through this
// thread can finish. The watcher delivers its signal through that loop, so a future finishing
// between the check and exec still ends the wait. Needs the application object to exist.
template <typename T>
T await(QFuture<T> future) {
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) {
        loop.exec();
    }
    return future.result();
}

// Sorts its own copy, so the caller's runs keep their order. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall-clock time around the call, so time spent waiting for a child process counts too.
double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// With stdOut given, the program writes straight to that file and its output never passes through
// this process, which would add to its time. There is no time limit.
void runProcess(const QString& program, const QStringList& args, const QString& stdOut = {}) {
    QProcess process;
    if (!stdOut.isEmpty()) {
        process.setStandardOutputFile(stdOut);
    }
    process.start(program, args);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        fail(program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError()));
    }
}

// Counts newline characters in pieces of 1 MiB, so a large export is never held in memory whole. A
// last line without a newline would not count.
qint64 lineCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read ") + path);
    }
    qint64 lines = 0;
    while (!file.atEnd()) {
        lines += file.read(1 << 20).count('\n');
    }
    return lines;
}

// The creation time of the oldest of the newest `count` invoices: a request from it selects them.
qint64 cutOff(const QString& db, qint64 count) {
    sqlite3* raw = nullptr;
    sqlite3_stmt* stmt = nullptr;
    qint64 created = 0;
    // Opened read-only, because this is the cached database that later runs use again.
    if (sqlite3_open_v2(db.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(raw,
                           "SELECT created FROM entities WHERE kind = ? ORDER BY created DESC, id DESC"
                           " LIMIT 1 OFFSET ?",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(stmt, 1, enumPos(EntityKind::invoice));
        // Skipping count - 1 rows lands on the wanted one: for 100,000 invoices, 99,999 newer ones
        // are passed over.
        sqlite3_bind_int64(stmt, 2, count - 1);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            created = sqlite3_column_int64(stmt, 0);
        }
    }
    // Reached on failure too: SQLite accepts a null statement or handle here and does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close_v2(raw);
    // Still zero when the open, the prepare or the step gave no row, so each of these ends the
    // benchmark here.
    if (created == 0) {
        fail(QStringLiteral("the company has too few invoices"));
    }
    return created;
}

// The invoice columns of the export, formatted by SQLite itself.
QString sqliteQuery(qint64 from) {
    // Stored times are in milliseconds, hence the division by 1000 before strftime. Totals are
    // whole hundredths: 123456 becomes 1,234.56. The sign is written separately because integer
    // division loses it for small amounts: -50 / 100 is 0, yet the result has to read -0.50. The
    // left join keeps invoices without a linked vendor, and COALESCE then falls back to the name
    // typed on the invoice. Ties in creation time are ordered by id.
    return QStringLiteral(
               "SELECT row_number() OVER (ORDER BY e.created DESC, e.id DESC) AS \"No.\","
               " strftime('%d/%m/%Y %H:%M', e.created / 1000, 'unixepoch', 'localtime') AS \"Created At\","
               " e.name AS \"Name\", i.no AS \"Number\","
               " strftime('%d/%m/%y', i.date / 1000, 'unixepoch', 'localtime') AS \"Issue Date\","
               " CASE i.flow WHEN 0 THEN 'Own' WHEN 1 THEN 'Vendor' END AS \"Issued By\","
               " COALESCE(v.name, i.vendor) AS \"Vendor\","
               " strftime('%d/%m/%y', i.due / 1000, 'unixepoch', 'localtime') AS \"Due Date\","
               " CASE WHEN i.total IS NULL THEN NULL ELSE"
               " (CASE WHEN i.total < 0 THEN '-' ELSE '' END) || printf('%,d.%02d', abs(i.total) / 100,"
               " abs(i.total) % 100) END AS \"Total\""
               " FROM invoices i JOIN entities e ON e.id = i.id LEFT JOIN entities v ON v.id = i.vendor_id"
               " WHERE e.created >= %1 ORDER BY e.created DESC, e.id DESC;")
        .arg(from);
}

// Links the cached company into the temporary home, opens it through the API and times the export
// against the sqlite3 program, one right after the other in each run.
void csvBench(const QString& cacheDir, const QString& home, BenchPlatform& platform) {
    const QString name = QStringLiteral("bench_export");
    if (const ResV linked =
            BenchGen::linkInto(cacheDir, companySize, home + QStringLiteral("/Documents/Morvane/") + name);
        linked.isErr()) {
        fail(linked.errorText());
    }
    // The cached file itself, the same database that the API opens through the link.
    const QString path = BenchGen::cachePath(cacheDir, companySize);
    BenchCompany current;
    current.m_company.name = name;
    LocalApi api(current, platform);
    if (api.loadCompany(current.m_company).isErr()) {
        fail(QStringLiteral("open failed"));
    }

    ListReq req;
    // The export and the sqlite3 query share this lower bound. Invoices created in the very same
    // millisecond as the oldest one are selected by both.
    req.from = QDateTime::fromMSecsSinceEpoch(cutOff(path, exportedInvoices));
    const QString ours = home + QStringLiteral("/ours.csv");
    const QString theirs = home + QStringLiteral("/sqlite3.csv");
    // The exporter asks the platform where to save, so the path is set before the first run.
    platform.m_save = ours;
    QObject context;
    const DataExport exporter(api, platform, MoneyFormatState(2, QStringLiteral("$")), &context);
    const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite.isEmpty()) {
        fail(QStringLiteral("sqlite3 is not installed"));
    }
    const QStringList sqliteArgs{QStringLiteral("-readonly"), QStringLiteral("-csv"),
                                 QStringLiteral("-header"), path, sqliteQuery(req.from->toMSecsSinceEpoch())};

    std::vector<double> oursMs;
    std::vector<double> theirsMs;
    // Throughput ratios of each export and the sqlite3 run right after it.
    std::vector<double> ratios;
    for (int run = 0; run < csvRuns; ++run) {
        oursMs.push_back(timeMs([&] {
            const Res<DataExport::Written> done = await(exporter.entity(EntityKind::invoice, req));
            if (!done.hasValue()) {
                fail(QStringLiteral("export failed: ") + done.errorText());
            }
        }));
        theirsMs.push_back(timeMs([&] { runProcess(sqlite, sqliteArgs, theirs); }));
        // Theirs over ours: above 1 means the export was the faster one. The PDF benchmark divides
        // the other way round.
        ratios.push_back(theirsMs.back() / oursMs.back());
    }
    // Our file has the description rows and an empty line before the header.
    const qint64 rows = lineCount(ours) - 3 - 1;
    // Here only the header is taken off. Counting lines works as long as each record takes one
    // line.
    const qint64 sqliteRows = lineCount(theirs) - 1;
    // Different counts would mean the two sides did different work, and the rates could not be
    // compared.
    if (rows != sqliteRows) {
        fail(QStringLiteral("row counts differ: %1 and %2").arg(rows).arg(sqliteRows));
    }
    // For example, 100,000 rows at a median of 500 ms give 200,000 rows per second.
    const double oursPerS = static_cast<double>(rows) / (median(oursMs) / 1000);
    const double theirsPerS = static_cast<double>(rows) / (median(theirsMs) / 1000);
    // The ratio is the median of the paired ratios, so it need not equal the quotient of the two
    // printed rates.
    std::printf("BENCH export_csv_100k rows=%lld rows_per_s=%.0f sqlite3_rows_per_s=%.0f ratio=%.2f\n",
                static_cast<long long>(rows), oursPerS, theirsPerS, median(ratios));
    std::fflush(stdout);
    api.unloadCompany();
}

// Creates a small company in the temporary home, stores one invoice in it and times its export
// against a plain Typst compile.
void pdfBench(BenchPlatform& platform) {
    BenchCompany current;
    LocalApi api(current, platform);
    CompanyModel company;
    company.name = QStringLiteral("Halden & Vries");
    company.legalName = QStringLiteral("Halden & Vries Trading Ltd.");
    company.currSym = QStringLiteral("€");
    if (api.addCompany(company).isErr()) {
        fail(QStringLiteral("company not created"));
    }
    const Res<CompanyModel> loaded = api.loadCompany(company);
    if (!loaded.hasValue()) {
        fail(QStringLiteral("company not opened: ") + loaded.errorText());
    }
    // From here on the record that loading returned is the current one, in place of the one typed
    // in above.
    current.m_company = *loaded.value();

    InvoiceModel invoice;
    invoice.name = QStringLiteral("March order");
    invoice.no = QStringLiteral("INV-2025-0042");
    invoice.flow = FlowKind::incoming;
    invoice.date = QDateTime::currentDateTime();
    invoice.due = invoice.date->addDays(30);
    invoice.vendor = VendorModel();
    invoice.vendor->name = QStringLiteral("Northgate Interiors plc");
    invoice.items = std::vector<LineItemModel>();
    for (int i = 0; i < 20; ++i) {
        LineItemModel line;
        line.name = QStringLiteral("Oak dining chair, model %1, natural oil finish").arg(i + 1);
        // Prices rise from 12,500 to 26,389 over the 20 lines and quantities cycle through 1 to 4,
        // so neighbouring lines differ in each figure.
        line.price = 12'500 + 731 * i;
        line.qty = 1 + i % 4;
        invoice.items->push_back(line);
    }
    ChargeItemModel vat;
    vat.name = QStringLiteral("VAT");
    vat.rate = 20;
    invoice.charges = std::vector{vat};
    const Res<InvoiceModel> added = api.add<InvoiceModel>(invoice);
    if (!added.hasValue()) {
        fail(QStringLiteral("invoice not stored: ") + added.errorText());
    }
    // Read back from the database, so the export gets the invoice as stored and not the model
    // built above.
    const InvoiceModel stored = *api.get<InvoiceModel>(*added.value()->id).value();

    QObject context;
    const Docs docs(api, platform, current.m_company, MoneyFormatState(2, QStringLiteral("€")), &context);
    const CommonPaths paths = *docs.getCommonPaths().value();
    const QString ours = paths.companyDir + QStringLiteral("/ours.pdf");
    const QString bare = paths.companyDir + QStringLiteral("/bare.pdf");
    platform.m_save = ours;
    const auto exportOnce = [&] {
        const auto done = await(docs.exportInvoice(stored));
        if (done.isErr()) {
            fail(QStringLiteral("export failed: ") + done.errorText());
        }
    };
    // The first export also asks Typst for its version, once per run.
    exportOnce();
    const QString typst = QStandardPaths::findExecutable(Proc::programName());
    // The root is the company folder, which also receives both PDFs.
    QStringList bareArgs{QStringLiteral("compile"), QStringLiteral("--root"), paths.companyDir};
    // The input option is passed only to a Typst version that understands it.
    if (await(Proc::typstVersion()).value()->supportsInputs()) {
        bareArgs << QStringLiteral("--input") << QStringLiteral("json_path=temp.json");
    }
    bareArgs << paths.templatePath << bare;

    std::vector<double> oursMs;
    std::vector<double> bareMs;
    // Each export is compared with the compile run right after it, so that a busy moment of the shared
    // machine weighs on both sides of a ratio.
    std::vector<double> ratios;
    for (int run = 0; run < pdfRuns; ++run) {
        oursMs.push_back(timeMs(exportOnce));
        bareMs.push_back(timeMs([&] { runProcess(typst, bareArgs); }));
        // Ours over bare: 1.10 would mean the app adds a tenth to the compile alone.
        ratios.push_back(oursMs.back() / bareMs.back());
    }
    std::printf("BENCH invoice_pdf lines=20 app_ms=%.1f typst_ms=%.1f ratio=%.2f\n", median(oursMs),
                median(bareMs), median(ratios));
    std::fflush(stdout);
    // Copies the exported PDF out before the temporary home is deleted. The old copy is removed
    // first because QFile::copy does not overwrite.
    if (const QString keep = qEnvironmentVariable("MORVANE_BENCH_KEEP_PDF"); !keep.isEmpty()) {
        QFile::remove(keep);
        QFile::copy(ours, keep);
    }
    api.unloadCompany();
}

} // namespace

int main(int argc, char** argv) {
    LocalTime::pinZone();
    QString cacheDir = QStringLiteral("bench-cache");
    bool csv = true;
    bool pdf = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) {
            cacheDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc) {
            // Any value other than csv selects the PDF benchmark alone; without --only both run.
            const bool wantsCsv = std::strcmp(argv[++i], "csv") == 0;
            csv = wantsCsv;
            pdf = !wantsCsv;
        }
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    // Has to happen before any path is looked up, so that companies are created under the
    // temporary home.
    BenchGen::isolateHome(home.path());
    QCoreApplication app(argc, argv);
    // Shared by both benchmarks; each sets its own save path before exporting.
    BenchPlatform platform;
    if (csv) {
        csvBench(cacheDir, home.path(), platform);
    }
    if (pdf) {
        pdfBench(platform);
    }
    return 0;
}
