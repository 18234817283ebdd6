#pragma once

#include "core/res.h"

#include <QElapsedTimer>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

/*
 * Builds the database of a large company for the benchmarks, directly with SQL on the real schema: one
 * transaction of prepared inserts. The mix is what a trading company accumulates over the years: catalogue
 * items with stock (products, variants, materials), vendors, people and addresses with their relations,
 * invoices with 3 to 8 lines and some charges, payments, boxes, movements with items, and attachment and code
 * rows. Creation times spread over six years, and some records share a millisecond (boxes created together).
 * Names come from a fixed word list, so `commonTerm` is in about one product name in eight and `rareTerm` in
 * none. The same seed gives the same database.
 */
namespace BenchGen {

inline const QString commonTerm = QStringLiteral("steel");
inline const QString rareTerm = QStringLiteral("quorzle");

// The cached company of `entities` entities in `dir`; its name changes with the creation script and the
// generator, so a stale cache is never reused.
QString cachePath(const QString& dir, qint64 entities);

// Writes a new database of about `entities` entities to `path` (which must not exist yet).
ResV generate(const QString& path, qint64 entities);

// The database at `path`, generated first when missing (a half-written file never stays behind).
ResV ensure(const QString& path, qint64 entities);

// The cached company of `entities` entities in `cacheDir` (generated first when missing) as the database of
// the company folder `folder`, through a link.
ResV linkInto(const QString& cacheDir, qint64 entities, const QString& folder);

// Points HOME at `home` and forgets the configured folders, so a benchmark's companies and settings stay
// in that temporary folder.
void isolateHome(const QString& home);

// The middle of the values (the upper middle for an even count).
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The wall-clock milliseconds the work takes.
inline double timeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace BenchGen
