/*
 * Runs a CSV export in steps on the event loop, then has the desktop open the file. writeCsv asks
 * for the path, opens the file and writes the description and headers; step then fetches and
 * appends one page and schedules itself again until the list ends. Both work on one shared CsvJob,
 * which holds the file, the request with its moving cursor, the row number and the promise behind
 * the future the caller already has. launchWritten waits on that future and turns a finished path
 * into a Written.
 */
#include "docs/data_export.h"

#include "core/logger.h"
#include "io/files.h"
#include "model/fmt.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QPromise>
#include <QTimer>
#include <memory>

namespace {

QString writeErr(const QString& path) {
    return QStringLiteral("Couldn't write CSV file at path: \"") + path + QStringLiteral("\".");
}

// One export in progress: the open file, the request at its cursor and the promise of the path.
struct CsvJob final {
    QString path;
    QFile file;
    ListReq req;
    std::function<Res<qint64>(ListReq&, QString&, qint64&)> page;
    DataExport::Progress progress;
    // Number given to the last record, running on across pages: it is raised before each row, so
    // the first record is 1 and a second page starts at 401.
    qint64 rowNo = 0;
    QPromise<Res<QString>> promise;

    explicit CsvJob(const QString& out)
        : path(out)
        , file(out) {}

    // Ends the job on success and failure alike. The file is closed before the result is
    // published, because closing flushes QFile's buffer and whoever waits for the path may open
    // the file at once.
    void finish(Res<QString> res) {
        file.close();
        promise.addResult(std::move(res));
        promise.finish();
    }

    ResV append(const QString& text) {
        const QByteArray bytes = text.toUtf8();
        // write may take fewer bytes than given or answer -1; both differ from the size, so a
        // partly written page counts as a failure.
        if (file.write(bytes) != bytes.size()) {
            return resErr(writeErr(path), file.errorString());
        }
        return resOk();
    }
};

// Writes one page, then hands the next one to the event loop, until a page comes back short.
void step(const std::shared_ptr<CsvJob>& job, QObject* context) {
    QString out;
    const Res<qint64> count = job->page(job->req, out, job->rowNo);
    // What the page managed to write is kept, also when its fetch failed.
    const ResV written = job->append(out);
    // When the append failed as well, the fetch's failure is the one reported.
    if (count.isErr()) {
        job->finish(count.upErr<QString>());
        return;
    }
    if (written.isErr()) {
        job->finish(written.upErr<QString>());
        return;
    }
    if (job->progress) {
        job->progress(job->rowNo);
    }
    // A full page can't tell whether more follows, so another is asked for: 850 records come as
    // 400, 400 and 50, while 800 need a third, empty page to end.
    if (*count.value() < DataExport::pageSize) {
        job->finish(resOk(job->path));
        return;
    }
    // The pending timer's copy of job keeps it alive between pages. If context is destroyed, Qt
    // drops the call, the last reference goes, and the promise is destroyed unfinished, which
    // cancels its future.
    QTimer::singleShot(0, context, [job, context]() { step(job, context); });
}

} // namespace

DataExport::DataExport(Api& api, Platform& platform, MoneyFormatState money, QObject* context,
                       Progress progress)
    : m_api(api)
    , m_platform(platform)
    , m_money(std::move(money))
    , m_context(context ? context : QCoreApplication::instance())
    , m_progress(std::move(progress)) {}

FRes<DataExport::Written> DataExport::entity(EntityKind kind, const ListReq& current) const {
    return EntityKindExt::withExport(
        kind, [&]<typename T>(std::type_identity<T>) { return entity(EntExport<T>(m_money), current); },
        [](ResFailure failure) { return FResExt::ready(Res<Written>(std::move(failure))); });
}

QString DataExport::describe(const ListReq& req, const QDateTime& now) {
    QString out;
    Csv::appendRow(out, {QStringLiteral("Exported At:"), Fmt::dte(now)});
    if (req.text && !req.text->isEmpty()) {
        Csv::appendRow(out, {QStringLiteral("Search Query:"), Csv::guard(*req.text)});
    }
    if (req.from) {
        Csv::appendRow(out, {QStringLiteral("From Date (Inclusive):"), Fmt::dts(*req.from)});
    }
    if (req.to) {
        Csv::appendRow(out, {QStringLiteral("Until Date (Non-Inclusive):"), Fmt::dts(*req.to)});
    }
    if (!req.filters.empty()) {
        std::vector<std::optional<QString>> cells{QStringLiteral("Filters:")};
        for (const FilterReq& filter : req.filters) {
            if (!filter.state || !filter.label) {
                continue;
            }
            const QString label = filter.label(filter.state);
            if (!label.isEmpty()) {
                cells.emplace_back(label);
            }
        }
        Csv::appendRow(out, cells);
    }
    if (!req.links.empty()) {
        std::vector<std::optional<QString>> cells{QStringLiteral("Links:")};
        for (const LinkReq& link : req.links) {
            cells.emplace_back(Csv::guard(link.exportName));
        }
        Csv::appendRow(out, cells);
    }
    return out;
}

FRes<QString> DataExport::writeCsv(ListReq request, const QString& docName, const QStringList& headers,
                                   PageWriter page) const {
    const QString proposed =
        docName + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("d-M-yy"));
    const std::optional<QString> path = m_platform.pickForSave(proposed, QStringLiteral("csv"));
    if (!path) {
        return FResExt::ready(Res<QString>(resNull()));
    }
    auto job = std::make_shared<CsvJob>(*path);
    job->promise.start();
    FRes<QString> result = job->promise.future();
    if (!job->file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        job->promise.addResult(resErr(writeErr(*path), job->file.errorString()));
        job->promise.finish();
        return result;
    }

    QString head = describe(request, QDateTime::currentDateTime());
    head += QStringLiteral("\r\n");
    Csv::appendRow(head, std::vector<std::optional<QString>>(headers.cbegin(), headers.cend()));
    const ResV written = job->append(head);
    if (written.isErr()) {
        job->finish(written.upErr<QString>());
        return result;
    }

    // The caller's request is a copy: the data view's own cursor and page size stay as they were.
    request.clearCursor();
    // Must be the same pageSize that step compares the count with: under a smaller limit the first
    // page would already look short and end the export early.
    request.limit = pageSize;
    job->req = std::move(request);
    job->page = std::move(page);
    job->progress = m_progress;
    QObject* context = m_context;
    QTimer::singleShot(0, context, [job, context]() { step(job, context); });
    return result;
}

FRes<DataExport::Written> DataExport::launchWritten(const FRes<QString>& written) const {
    // The callback may run after this short-lived exporter is gone, so it captures the borrowed
    // platform and not `this`; launch is static for the same use.
    Platform* platform = &m_platform;
    return fres_detail::onResult(written, m_context, [platform](const Res<QString>& res) -> Res<Written> {
        // A failure, or nothing written because the dialog was cancelled.
        if (!res.hasValue()) {
            return res.upErr<Written>();
        }
        const QString& path = *res.value();
        logger().info(QStringLiteral("exported: ") + path);
        return resOk(launch(*platform, path));
    });
}

DataExport::Written DataExport::launch(Platform& platform, const QString& path) {
    if (Files::launch(platform, path, false)) {
        return Written{path, noAppMsg()};
    }
    return Written{path, std::nullopt};
}
