// List pages through the data facade against the same statement run directly on the SQLite C API, on
// generated companies of 10,000 and 1,000,000 entities. Prints one BENCH line per case and size, then the
// growth of the first pages from the small company to the large one.
#include "api/local_api.h"
#include "bench/generate.h"
#include "core/local_time.h"
#include "io/no_platform.h"
#include "storage/database.h"
#include "storage/repo_gen.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

// Runs one statement the way a careful hand-written client would: prepared once, then bound, stepped to the
// end with every column read, and reset.
class RawStatement final {
public:
    // The arguments are copied and their texts turned into UTF-8 once, here, so run() pays for
    // binding and stepping alone. The texts go into m_texts in argument order without the other
    // types: for the arguments 5, "a", null, "b" it holds "a" at 0 and "b" at 1. SQLite keeps its
    // own copy of the SQL, so the local byte array may go when the constructor ends.
    RawStatement(sqlite3* db, const BoundSql& stmt)
        : m_args(stmt.args) {
        const QByteArray sql = stmt.sql.toUtf8();
        if (sqlite3_prepare_v3(db, sql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) !=
            SQLITE_OK) {
            std::fprintf(stderr, "prepare failed: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
        for (const DbValue& arg : m_args) {
            if (const auto* text = std::get_if<QString>(&arg)) {
                m_texts.push_back(text->toStdString());
            }
        }
    }
    ~RawStatement() { sqlite3_finalize(m_stmt); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;

    // The number of rows, so the work cannot be optimised away.
    qint64 run() {
        // Counts the text arguments apart from i, since m_texts leaves out the other types. It
        // stays in step because the constructor walked m_args in the same order.
        size_t text = 0;
        for (int i = 0; i < static_cast<int>(m_args.size()); ++i) {
            const DbValue& arg = m_args[static_cast<size_t>(i)];
            if (const auto* v = std::get_if<qint64>(&arg)) {
                sqlite3_bind_int64(m_stmt, i + 1, *v);
            } else if (const auto* d = std::get_if<double>(&arg)) {
                sqlite3_bind_double(m_stmt, i + 1, *d);
            } else if (std::holds_alternative<QString>(arg)) {
                const std::string& t = m_texts[text++];
                // SQLITE_STATIC makes SQLite keep the pointer instead of copying the bytes. This
                // holds because m_texts does not change after the constructor; adding to it later
                // could move strings that are still bound. SQLite counts parameters from 1, hence
                // i + 1.
                sqlite3_bind_text(m_stmt, i + 1, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_null(m_stmt, i + 1);
            }
        }
        qint64 rows = 0;
        while (sqlite3_step(m_stmt) == SQLITE_ROW) {
            const int cols = sqlite3_column_count(m_stmt);
            for (int c = 0; c < cols; ++c) {
                switch (sqlite3_column_type(m_stmt, c)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(m_stmt, c));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(m_stmt, c));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_column_text(m_stmt, c));
                    // The text is fetched before its length, because sqlite3_column_text may
                    // convert the value and the length has to be that of the UTF-8 form.
                    benchmark::DoNotOptimize(sqlite3_column_bytes(m_stmt, c));
                    break;
                default:
                    break;
                }
            }
            ++rows;
        }
        // A stepped statement must be reset before the next run() can bind to it again. The
        // bindings survive the reset and are simply overwritten then.
        sqlite3_reset(m_stmt);
        return rows;
    }

private:
    std::vector<DbValue> m_args;
    std::vector<std::string> m_texts;
    sqlite3_stmt* m_stmt = nullptr;
};

// One list page: the call through the list query and its statement.
struct Case final {
    std::string name;
    std::function<qint64()> facade;
    BoundSql stmt;
};

// Page sizes of the dashboard modules.
constexpr qint64 catalogueRows = 6;
constexpr qint64 invoiceRows = 4;

// Answers with one fixed company, so that several companies can be open side by side, each with a
// LocalApi of its own.
class BenchCompany final : public CurrentCompany {
public:
    explicit BenchCompany(QString name) { m_company.name = std::move(name); }
    CompanyModel currentCompany() const override { return m_company; }

private:
    CompanyModel m_company;
};

// Wraps a list call as a function without arguments that returns the number of rows, or ends the
// process on an error. The request is moved into the closure, so later changes to the caller's
// copy have no effect. The api is held by reference and must outlive the function.
template <typename T>
std::function<qint64()> through(LocalApi& api, ListReq req) {
    return [&api, req = std::move(req)] {
        const auto res = api.list<T>(req);
        if (res.isErr()) {
            std::fprintf(stderr, "list failed: %s\n", res.errorText().toUtf8().constData());
            std::exit(1);
        }
        return static_cast<qint64>(res.value()->size());
    };
}

// Returns the first column of the first row, or 0 when the statement fails or yields no row.
// Finalizing is harmless after a failed prepare, as the pointer is then still null.
qint64 scalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    qint64 value = 0;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        value = sqlite3_column_int64(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return value;
}

// Needs a loaded company, since it already queries both connections while building the cases. The
// vendor is found by ordering the vendors by invoice count, with the id breaking ties, and
// skipping half of them: with 5 vendors the offset is 2, which gives the third.
std::vector<Case> makeCases(LocalApi& api, sqlite3* raw) {
    std::vector<Case> cases;
    // Facade and raw statement are built from the same request, so both sides of a case ask for
    // the same page. Changing one without the other would make the ratio meaningless.
    const auto add = [&cases](std::string name, EntityKind kind, std::function<qint64()> facade,
                              const ListReq& req) {
        cases.push_back({std::move(name), std::move(facade), RepoGenSql::list(kind, req)});
    };

    ListReq plain{.limit = catalogueRows};
    add("plain", EntityKind::product, through<ProductModel>(api, plain), plain);
    ListReq common{.limit = catalogueRows, .text = BenchGen::commonTerm};
    add("common", EntityKind::product, through<ProductModel>(api, common), common);
    ListReq rare{.limit = catalogueRows, .text = BenchGen::rareTerm};
    add("rare", EntityKind::product, through<ProductModel>(api, rare), rare);

    // Archived invoices of a vendor with a median number of invoices: a link narrows a list to a few records.
    const qint64 vendorId =
        scalar(raw, "SELECT vendor_id FROM invoices WHERE vendor_id IS NOT NULL GROUP BY vendor_id"
                    " ORDER BY COUNT(1), vendor_id LIMIT 1 OFFSET"
                    " (SELECT COUNT(DISTINCT vendor_id) FROM invoices) / 2");
    ListReq filtered{.limit = invoiceRows};
    filtered.filters.push_back(FilterReq{.column = QStringLiteral("arch"), .state = true});
    filtered.links.push_back(
        *LinkReq::of(EntityKind::invoice, EntityKind::vendor, vendorId, QStringLiteral("V")));
    add("filtered", EntityKind::invoice, through<InvoiceModel>(api, filtered), filtered);

    // Walks to the fifth page by handing the last box of each page to after(), which needs that
    // page to be non-empty. With full pages of 6, the four rounds pass 24 boxes and the measured
    // page starts at the 25th. The walk happens here, outside the measured time.
    ListReq page{.limit = catalogueRows};
    for (int shown = 1; shown < 5; ++shown) {
        const auto boxes = api.list<BoxModel>(page);
        if (boxes.isErr() || boxes.value()->empty()) {
            std::fprintf(stderr, "paging boxes failed\n");
            std::exit(1);
        }
        page.after(boxes.value()->back());
    }
    add("page5", EntityKind::box, through<BoxModel>(api, page), page);
    return cases;
}

// Collects the median time per call (CPU time of the running thread: the machine may be shared, and the
// work is single-threaded) of every benchmark, by name.
class MedianReporter final : public benchmark::BenchmarkReporter {
public:
    // Returning true lets the benchmarks run; false would make the library stop before the first
    // one.
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // The library adds a median only when a benchmark is repeated, and single repetitions
            // are skipped here. The benchmarks keep the default unit of nanoseconds, so dividing
            // by 1e6 gives milliseconds: 2,500,000 becomes 2.5.
            if (run.aggregate_name == "median") {
                m_ms[run.run_name.function_name] = run.GetAdjustedCPUTime() / 1e6;
            }
        }
    }
    // Gives -1 for a benchmark without a median, for example one left out by a filter on the
    // command line.
    double ms(const std::string& name) const {
        const auto it = m_ms.find(name);
        return it == m_ms.end() ? -1.0 : it->second;
    }

private:
    std::map<std::string, double> m_ms;
};

// Members are destroyed from last to first, so the api goes before the `current` object it was
// built on. The benchmarks registered in main() point into this object, which therefore has to
// stay alive until they have run.
struct Company final {
    qint64 entities;
    std::unique_ptr<BenchCompany> current;
    std::unique_ptr<LocalApi> api;
    sqlite3* raw = nullptr;
    std::vector<Case> cases;
    std::vector<std::unique_ptr<RawStatement>> statements;
};

} // namespace

int main(int argc, char** argv) {
    LocalTime::pinZone();
    QString cacheDir = QStringLiteral("bench-cache");
    std::vector<qint64> sizes{10'000, 1'000'000};
    std::vector<char*> args{argv[0]};
    for (int i = 1; i < argc; ++i) {
        // Options of this program are taken out and the rest is passed on to the benchmark
        // library. An option given last, without its value, also ends up there.
        if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) {
            cacheDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
            sizes.clear();
            for (const QString& size : QString::fromLatin1(argv[++i]).split(QLatin1Char(','))) {
                sizes.push_back(size.toLongLong());
            }
        } else {
            args.push_back(argv[i]);
        }
    }
    // Repetitions of facade and raw runs alternate at random, so a busy moment of the machine hits both.
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char repetitions[] = "--benchmark_repetitions=15";
    static char minTime[] = "--benchmark_min_time=0.05";
    // The defaults go behind the program name but ahead of the caller's flags. The library reads
    // flags in order, so a repetition count given on the command line replaces the 15 set here.
    args.insert(args.begin() + 1, {interleave, repetitions, minTime});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());

    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    BenchGen::isolateHome(home.path());
    NoPlatform platform;
    // Declared after home and platform, so the companies are destroyed before the folder and the
    // platform object they use.
    std::vector<std::unique_ptr<Company>> companies;
    for (const qint64 n : sizes) {
        const QString path = BenchGen::cachePath(cacheDir, n);
        std::fprintf(stderr, "company of %lld entities: %s\n", static_cast<long long>(n),
                     path.toUtf8().constData());
        if (const ResV made = BenchGen::ensure(path, n); made.isErr()) {
            std::fprintf(stderr, "generation failed: %s\n", made.errorText().toUtf8().constData());
            return 1;
        }
        // The generated database becomes a company of the temporary Documents folder, as the app opens it.
        const QString name = QStringLiteral("bench") + QString::number(n);
        const QString folder = home.path() + QStringLiteral("/Documents/Morvane/") + name;
        auto company = std::make_unique<Company>();
        company->entities = n;
        company->current = std::make_unique<BenchCompany>(name);
        company->api = std::make_unique<LocalApi>(*company->current, platform);
        CompanyModel toLoad;
        toLoad.name = name;
        // The steps depend on each other and stop at the first failure: the folder must exist for
        // the link, and the link for loadCompany. The link target is made absolute because a
        // relative one, such as the default cache folder, would be looked up from the folder of
        // the link. The raw connection opens the same file, read-only.
        if (!QDir().mkpath(folder) ||
            !QFile::link(QFileInfo(path).absoluteFilePath(), folder + QStringLiteral("/database.db")) ||
            company->api->loadCompany(toLoad).isErr() ||
            sqlite3_open_v2(path.toUtf8().constData(), &company->raw, SQLITE_OPEN_READONLY, nullptr) !=
                SQLITE_OK) {
            std::fprintf(stderr, "open failed\n");
            return 1;
        }
        company->cases = makeCases(*company->api, company->raw);
        for (Case& c : company->cases) {
            company->statements.push_back(std::make_unique<RawStatement>(company->raw, c.stmt));
            // The closure below keeps this plain pointer. It stays valid while the vector grows,
            // because only the owning pointers move and not the statements.
            RawStatement* raw = company->statements.back().get();
            // The name, for example "facade/plain/10000", is the key under which the reporter
            // stores the median. The loop after the run builds it again and must spell it the same
            // way.
            const std::string suffix = std::string(1, '/') + std::to_string(n);
            benchmark::RegisterBenchmark(("facade/" + c.name + suffix).c_str(),
                                         [f = c.facade](benchmark::State& state) {
                                             for (auto _ : state) {
                                                 benchmark::DoNotOptimize(f());
                                             }
                                         });
            benchmark::RegisterBenchmark(("raw/" + c.name + suffix).c_str(), [raw](benchmark::State& state) {
                for (auto _ : state) {
                    benchmark::DoNotOptimize(raw->run());
                }
            });
        }
        companies.push_back(std::move(company));
    }

    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::map<std::string, std::map<qint64, double>> firstPages;
    for (const auto& company : companies) {
        for (const Case& c : company->cases) {
            const std::string suffix = std::string(1, '/') + std::to_string(company->entities);
            const double facade = reporter.ms("facade/" + c.name + suffix);
            const double raw = reporter.ms("raw/" + c.name + suffix);
            std::printf("BENCH list_%s n=%lld facade_ms=%.4f raw_ms=%.4f ratio=%.2f\n", c.name.c_str(),
                        static_cast<long long>(company->entities), facade, raw, raw > 0 ? facade / raw : 0.0);
            if (c.name == "plain" || c.name == "common") {
                firstPages[c.name][company->entities] = facade;
            }
        }
        // The prepared statements still exist here and are finalized later, when the companies are
        // destroyed. sqlite3_close_v2 allows this and frees the connection after the last of them;
        // plain sqlite3_close would refuse.
        sqlite3_close_v2(company->raw);
    }
    if (sizes.size() >= 2) {
        const qint64 small = *std::min_element(sizes.begin(), sizes.end());
        const qint64 large = *std::max_element(sizes.begin(), sizes.end());
        // Keeps the worse of the two cases: if plain goes from 0.02 to 0.03 ms and common from
        // 0.05 to 0.06 ms, the growths are 1.5 and 1.2 and 1.50 is printed.
        double growth = 0;
        for (const auto& [name, bySize] : firstPages) {
            growth = std::max(growth, bySize.at(large) / bySize.at(small));
        }
        std::printf("BENCH list_growth ratio=%.2f\n", growth);
    }
    benchmark::Shutdown();
    return 0;
}
