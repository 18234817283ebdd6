#pragma once

#include "api/api.h"
#include "core/fres.h"
#include "docs/csv.h"
#include "docs/ent_export.h"
#include "io/platform.h"
#include "model/money_format_state.h"
#include "storage/list_req.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

/*
 * The CSV export service: writes every record a list request selects to a file the user picks, with a short
 * description of the request at the top, one header row and one row per record, and opens it. A light value
 * made for each export (exportProv makes it); the facade and the desktop it borrows outlive it.
 *
 * The records are read in pages of pageSize rows on a copy of the request, by the (created, id) cursor, until
 * the list is exhausted; each page is written and the next one is read from the event loop, on `context`, so
 * the window stays live during a long export and a file never holds more than one page in memory. When
 * `context` goes, the export stops where it is.
 */
class DataExport final {
public:
    // A written file: where it is, and why the desktop could not open it when it could not.
    struct Written final {
        QString path;
        std::optional<QString> openFailure;
    };
    // Opens a file just written with its default program; when none opens it, the failure is
    // noAppMsg(): the file is there, only no application took it.
    static Written launch(Platform& platform, const QString& path);
    static QString noAppMsg() { return QStringLiteral("No application could open it."); }

    // Told the number of records written so far after every page.
    using Progress = std::function<void(qint64 rows)>;
    template <typename T>
    using Fetch = std::function<Res<std::vector<T>>(const ListReq& req)>;
    // The cells of one record in header order, ready to be written (typed texts already guarded).
    template <typename T>
    using ToRow = std::function<std::vector<std::optional<QString>>(qint64 rowNo, const T& record)>;

    // Rows read at once. The file's content does not depend on it.
    static constexpr qint64 pageSize = 400;

    DataExport(Api& api, Platform& platform, MoneyFormatState money, QObject* context,
               Progress progress = {});

    // Exports the records of the kind that the request selects and opens the file. The written file, or
    // nothing when the user cancelled the dialog; a file that was written but could not be opened is no
    // failure.
    FRes<Written> entity(EntityKind kind, const ListReq& current) const;

    template <EntityRecord T>
    FRes<Written> entity(const EntExport<T>& kindExport, const ListReq& current) const {
        const FRes<QString> written = csvList<T>(
            current, [api = &m_api](const ListReq& req) { return api->list<T>(req); }, kindExport.docName(),
            kindExport.headers(),
            [kindExport](qint64 rowNo, const T& record) { return kindExport.row(rowNo, record); });
        return launchWritten(written);
    }

    // Asks for the file (proposing "{docName} {d-M-yy}.csv"), then writes the description rows, an empty
    // line, the header row and one row per record that the request (a copy: its cursor and limit are
    // replaced) selects. The path, or nothing when cancelled. A failing fetch keeps what was written and
    // fails.
    template <typename T>
    FRes<QString> csvList(ListReq request, Fetch<T> fetch, const QString& docName, const QStringList& headers,
                          ToRow<T> toRow) const {
        return writeCsv(std::move(request), docName, headers,
                        [fetch = std::move(fetch), toRow = std::move(toRow)](ListReq& req, QString& out,
                                                                             qint64& rowNo) -> Res<qint64> {
                            const Res<std::vector<T>> page = fetch(req);
                            if (page.isErr()) {
                                return page.template upErr<qint64>();
                            }
                            const std::vector<T>& records = *page.value();
                            for (const T& record : records) {
                                Csv::appendRow(out, toRow(++rowNo, record));
                            }
                            if (!records.empty()) {
                                req.after(records.back());
                            }
                            return resOk(static_cast<qint64>(records.size()));
                        });
    }

    // The rows that describe the request, each ending in CR LF.
    static QString describe(const ListReq& req, const QDateTime& now);

private:
    // Writes the page at the request's cursor into `out`, numbering from rowNo, and moves the cursor on.
    // Answers how many records the page had.
    using PageWriter = std::function<Res<qint64>(ListReq& req, QString& out, qint64& rowNo)>;

    FRes<QString> writeCsv(ListReq request, const QString& docName, const QStringList& headers,
                           PageWriter page) const;
    // Opens a written file with its default program; a failure to open it goes with the written file.
    FRes<Written> launchWritten(const FRes<QString>& written) const;

    Api& m_api;
    Platform& m_platform;
    MoneyFormatState m_money;
    QObject* m_context;
    Progress m_progress;
};
