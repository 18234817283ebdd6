// Importing a spreadsheet of 100,000 products into a new company: the file read, every row checked by the
// form's rules and every record written through the repositories (entity, product and inventory rows) in one
// transaction, against the `sqlite3` shell's .import of the same file into a table of the same columns.
// Wall-clock medians; the figure is rows per second and its ratio to the shell's. `schema_ms` is what SQLite
// alone takes to write the same rows into the company's own tables (an entity, a product and an inventory row
// each, through prepared statements, nothing read or checked): the most an import into this schema can gain.
#include "api/local_api.h"
#include "bench/generate.h"
#include "docs/csv_import.h"
#include "io/no_platform.h"
#include "storage/current_company.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

// The catalogue, the check on what was stored, the direct SQLite inserts and the printed rate all
// use this count, so the three measurements stay comparable when it changes.
constexpr qint64 rows = 100'000;
// Odd, so the median is the middle run itself: 900, 1000 and 1500 ms give 1000.
constexpr int runs = 3;

// Marked noreturn because callers go on to use a result straight after its error check, with no
// else branch.
[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "import_bench: %s\n", what.toUtf8().constData());
    std::exit(1);
}

// Holds the company the api works on. The member is public so that importOnce can swap in each new
// company, while main keeps the one object alive for all runs.
class NamedCompany final : public CurrentCompany {
public:
    CompanyModel currentCompany() const override { return m_company; }
    CompanyModel m_company;
};

// A catalogue as a spreadsheet holds it: names, units, prices with grouping, some warning levels and notes
// with commas, quotes and line breaks.
QByteArray catalogue() {
    // A fixed seed gives the same prices, and so the same file, on each start of the benchmark.
    QRandomGenerator random(11);
    const QStringList units{QStringLiteral("pcs"), QStringLiteral("kg"), QStringLiteral("m"),
                            QStringLiteral("box")};
    QString text = QStringLiteral("Name,Units,Unit Price,Warning Stock Level,Note\r\n");
    for (qint64 i = 0; i < rows; ++i) {
        // The upper bound is exclusive, so prices run from 0.01 to 99,999.99.
        const qint64 cents = random.bounded(1, 10'000'000);
        // 1234567 cents becomes "12,345.67": the grouping comma would split the field without the
        // quotes, and the cents are padded to two digits. Row 48 gets warning level 49 and row 100
        // gets 1, while three rows in four leave the field empty. Every third row has a note with
        // a line break inside its quotes, so the file has more text lines than records.
        text += QStringLiteral("Steel bracket %1,%2,\"%3.%4\",%5,%6\r\n")
                    .arg(i)
                    .arg(units[static_cast<qsizetype>(i % units.size())])
                    .arg(QLocale(QLocale::English).toString(cents / 100))
                    .arg(cents % 100, 2, 10, QLatin1Char('0'))
                    .arg(i % 4 == 0 ? QString::number(i % 50 + 1) : QString())
                    .arg(i % 3 == 0 ? QStringLiteral("\"Ships in 2 days, \"\"fragile\"\"\nKeep dry\"")
                                    : QString());
    }
    return text.toUtf8();
}

// Adds and loads a company of its own for the run, then times only the reading, planning and
// importing of the file. Any failure ends the program, so a returned time stands for a complete
// import.
double importOnce(LocalApi& api, NamedCompany& held, const QString& name, const QString& file) {
    CompanyModel company;
    company.name = name;
    company.currMu = 2;
    const Res<CompanyModel> added = api.addCompany(company);
    if (added.isErr()) {
        fail(added.errorText());
    }
    const Res<CompanyModel> loaded = api.loadCompany(*added.value());
    if (loaded.isErr()) {
        fail(loaded.errorText());
    }
    // The api was built on `held`, so the loaded company has to be put there before the import
    // starts.
    held.m_company = *loaded.value();
    const MoneyFormatState money;
    qint64 stored = 0;
    const double ms = BenchGen::timeMs([&] {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) {
            fail(QStringLiteral("couldn't read ") + file);
        }
        const Res<CsvImport::Table> table = CsvImport::read(in.readAll(), EntityKind::product);
        if (table.isErr()) {
            fail(table.errorText());
        }
        const CsvImport::Plan plan =
            CsvImport::plan(EntityKind::product, *table.value(),
                            CsvImport::guess(EntityKind::product, table.value()->header()), money);
        // One refused row stops the benchmark, since a shorter import would look faster than it
        // is.
        if (plan.invalid != 0) {
            fail(QStringLiteral("rows refused"));
        }
        // The result is taken inside the timed work, so the figure includes waiting for the
        // import's outcome.
        const Res<ImportResult> done =
            api.importRecords(EntityKind::product,
                              std::make_shared<const std::vector<ImportRecord>>(std::move(plan.rows)), false,
                              std::make_shared<ImportProgress>())
                .result();
        if (!done.hasValue()) {
            fail(done.errorText());
        }
        stored = done.value()->records;
    });
    if (stored != rows) {
        fail(QStringLiteral("stored %1 rows").arg(stored));
    }
    api.unloadCompany();
    return ms;
}

// The table is created first, in a file that must not hold it already. As .import then finds an
// existing table it would take the header for data, hence the skip of one row. The single quotes
// around the path are for the sqlite3 tool's own command parser, as QProcess starts it without a
// system shell.
double shellImport(const QString& db, const QString& file) {
    QFile::remove(db);
    QProcess process;
    process.start(
        QStringLiteral("sqlite3"),
        {db,
         QStringLiteral("CREATE TABLE products (name TEXT, units TEXT, price TEXT, warn TEXT, note TEXT);"),
         QStringLiteral(".import --csv --skip 1 '") + file + QStringLiteral("' products")});
    QElapsedTimer timer;
    timer.start();
    // Waits up to ten minutes; a timeout, a crash and a non-zero exit code all count as failure.
    if (!process.waitForFinished(600'000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        fail(QStringLiteral("sqlite3 failed: ") + QString::fromUtf8(process.readAllStandardError()));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// The rows written straight through SQLite's C interface into a new company database.
double schemaOnly(const QString& db) {
    QFile::remove(db);
    sqlite3* handle = nullptr;
    // NOMUTEX drops SQLite's locking on the connection, which only this thread uses.
    if (sqlite3_open_v2(db.toUtf8().constData(), &handle,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fail(QStringLiteral("couldn't open ") + db);
    }
    QFile source(QStringLiteral(MORVANE_INIT_SQL));
    if (!source.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("couldn't read the creation script"));
    }
    const QByteArray setup = source.readAll() + "\nPRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON;";
    if (sqlite3_exec(handle, setup.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(QString::fromUtf8(sqlite3_errmsg(handle)));
    }
    sqlite3_stmt* entity = nullptr;
    sqlite3_stmt* product = nullptr;
    sqlite3_stmt* inventory = nullptr;
    sqlite3_prepare_v2(handle, "INSERT INTO entities (created, kind, name, note) VALUES (?, ?, ?, ?)", -1,
                       &entity, nullptr);
    sqlite3_prepare_v2(handle, "INSERT INTO products (id) VALUES (?)", -1, &product, nullptr);
    sqlite3_prepare_v2(handle, "INSERT INTO inventory (id, price, mu, warn_qty) VALUES (?, ?, ?, ?)", -1,
                       &inventory, nullptr);
    // Resetting makes the statement ready for the next row but keeps its bound values.
    const auto step = [&](sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE) {
            fail(QString::fromUtf8(sqlite3_errmsg(handle)));
        }
        sqlite3_reset(statement);
    };
    const double ms = BenchGen::timeMs([&] {
        // One transaction around all the rows means one commit instead of one for each of the
        // 300,000 inserts.
        sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 i = 0; i < rows; ++i) {
            const QByteArray name = "Steel bracket " + QByteArray::number(i);
            sqlite3_bind_int64(entity, 1, 1'700'000'000'000);
            sqlite3_bind_int(entity, 2, static_cast<int>(enumPos(EntityKind::product)));
            // SQLITE_TRANSIENT makes SQLite copy the text, as `name` lasts only for this pass; the
            // literals below can be bound as static.
            sqlite3_bind_text(entity, 3, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
            if (i % 3 == 0) {
                sqlite3_bind_text(entity, 4, "Ships in 2 days, \"fragile\"\nKeep dry", -1, SQLITE_STATIC);
            } else {
                // Without this, row 1 would keep the note bound for row 0.
                sqlite3_bind_null(entity, 4);
            }
            step(entity);
            // Read before the next insert, because it reports the connection's latest one. The
            // product and inventory rows share this id with their entity.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(handle);
            sqlite3_bind_int64(product, 1, id);
            step(product);
            sqlite3_bind_int64(inventory, 1, id);
            sqlite3_bind_int64(inventory, 2, i * 7);
            sqlite3_bind_text(inventory, 3, "pcs", -1, SQLITE_STATIC);
            sqlite3_bind_double(inventory, 4, double(i % 50 + 1));
            step(inventory);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
    });
    // Statements are finalized first, since sqlite3_close refuses to close a connection that still
    // has some.
    sqlite3_finalize(entity);
    sqlite3_finalize(product);
    sqlite3_finalize(inventory);
    sqlite3_close(handle);
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) {
        fail(QStringLiteral("no temporary folder"));
    }
    // Done before the api exists, so the companies it adds land in the temporary folder.
    BenchGen::isolateHome(home.path());
    QCoreApplication app(argc, argv);
    const QString file = home.filePath(QStringLiteral("catalogue.csv"));
    {
        // The inner scope closes the file, which flushes it, before the first import reads it.
        QFile out(file);
        const QByteArray bytes = catalogue();
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
            fail(QStringLiteral("couldn't write ") + file);
        }
    }
    NoPlatform platform;
    NamedCompany held;
    LocalApi api(held, platform);
    std::vector<double> ours;
    std::vector<double> floor;
    std::vector<double> schema;
    // The three measurements alternate, so a slow spell of the machine doesn't fall on one of them
    // alone.
    for (int i = 0; i < runs; ++i) {
        ours.push_back(importOnce(api, held, QStringLiteral("Import %1").arg(i), file));
        floor.push_back(shellImport(home.filePath(QStringLiteral("shell.db")), file));
        schema.push_back(schemaOnly(home.filePath(QStringLiteral("schema.db"))));
    }
    const double ms = BenchGen::median(ours);
    const double floorMs = BenchGen::median(floor);
    // With a median of 2000 ms against 500 ms for the shell, this prints 50000 rows per second and
    // a ratio of 0.25; below 1 means slower than the shell.
    std::printf(
        "BENCH import_csv rows=%lld rows_per_s=%.0f ms=%.0f floor_ms=%.0f ratio=%.2f schema_ms=%.0f\n",
        static_cast<long long>(rows), double(rows) * 1000.0 / ms, ms, floorMs, floorMs / ms,
        BenchGen::median(schema));
    return 0;
}
