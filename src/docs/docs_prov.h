#pragma once

#include "core/async_state.h"
#include "core/fres.h"
#include "docs/data_export.h"
#include "docs/docs.h"
#include "state/store.h"

#include <QHashFunctions>
#include <QString>
#include <optional>

// How many documents or exports are running; views show a busy state while any is.
struct DocsBusy final {
    int running = 0;
    // Records written so far by the latest CSV export.
    qint64 rows = 0;

    bool busy() const { return running > 0; }
    friend bool operator==(const DocsBusy&, const DocsBusy&) = default;
};

// Counts the running jobs of a cell and keeps the cell alive while there are any, so that a job outlives the
// view that started it.
class RunningJobs final {
public:
    int count() const { return m_count; }
    // A job started (1) or ended (-1).
    void change(Ref& ref, int delta);

private:
    int m_count = 0;
    KeepAlive m_hold;
};

/*
 * docsProv's notifier: the document service of the open company (Docs, made afresh for each call from the
 * facade, the current company and its money format) and whether an export is running. Shown while the invoice
 * info panel watches it; an export in progress keeps it alive until it is done, so that the PDF still opens
 * after the panel closed.
 */
class DocsNoti final : public Notifier<DocsBusy> {
public:
    // Renders the invoice to a PDF the user picks and opens it (Docs::exportInvoice). A failure is also shown
    // in the alert slot, so that it reaches the user after the panel that asked has closed; so is a PDF that
    // was written but that no application could open, as saved, with where it is.
    FResV exportInvoice(const InvoiceModel& invoice);
    // The invoice's lines as CSV (Docs::exportInvoiceCsv) and a movement's delivery note
    // (Docs::exportDeliveryNote), their outcomes shown as above.
    FResV exportInvoiceCsv(const InvoiceModel& invoice);
    FResV exportDeliveryNote(const MovementModel& movement);
    FRes<QString> previewDoc(const std::optional<QString>& content, DocKind kind);
    Res<CommonPaths> getCommonPaths();

    // Heads a saved PDF, titled as the CSV export (ExportNoti::exportedTitle).
    static QString exportedMsg() { return QStringLiteral("PDF saved to:"); }

protected:
    DocsBusy build(Ref& ref) override;

private:
    void setRunning(int delta);
    // Counts the job as running from before it starts until it ends, and shows its failure. The job's save
    // dialog runs the event loop, whose sweep would otherwise dispose of this cell, and with it the context
    // the job continues on, while the dialog is open.
    FResV track(const std::function<FResV(const Docs&)>& job);
    // The PDF written, shown as saved when it did not open.
    FResV shown(const FRes<DataExport::Written>& pdf);

    RunningJobs m_jobs;
};

inline constexpr Prov<DocsNoti> docsProv{Life::autoDispose};

// The argument of one preview. Every argument made is a new one, equal only to its own copies, so that each
// request computes a fresh preview even for the same text.
class DocArg final {
public:
    DocArg(DocKind kind, QString content);

    DocKind kind() const { return m_kind; }
    const QString& content() const { return m_content; }

    friend bool operator==(const DocArg& a, const DocArg& b) { return a.m_serial == b.m_serial; }
    friend size_t qHash(const DocArg& arg, size_t seed = 0) { return qHash(arg.m_serial, seed); }

private:
    DocKind m_kind;
    QString m_content;
    quint64 m_serial;
};

/*
 * prevDocProv's notifier: the preview of a template text, loading until Typst has rendered it; then the path
 * of the PNG, or the failure. Goes with the last view that watches it.
 */
class PrevDocNoti final : public Notifier<AsyncState<QString>, DocArg> {
protected:
    AsyncState<QString> build(Ref& ref) override;

private:
    // Tells the preview of the current build from one started by an earlier build.
    quint64 m_attempt = 0;
};

inline constexpr Family<PrevDocNoti> prevDocProv{Life::autoDispose};

/*
 * exportProv's notifier: the CSV export of a kind's data view (DataExport), with its progress. Failures are
 * shown in the error alert. An export in progress keeps the cell alive until it is done.
 */
class ExportNoti final : public Notifier<DocsBusy> {
public:
    // Exports every record of the kind that its data view's current request selects, then opens the file.
    // The returned future only tells when that is done; failures are shown, not returned. A file that was
    // written but could not be opened is shown as exported, with where it is and why it did not open.
    QFuture<void> entity(EntityKind kind);

    static QString exportedTitle() { return QStringLiteral("Export Complete"); }
    static QString exportedMsg() { return QStringLiteral("CSV data saved to:"); }

protected:
    DocsBusy build(Ref& ref) override;

private:
    void setRunning(int delta, std::optional<qint64> rows = std::nullopt);

    RunningJobs m_jobs;
    qint64 m_rows = 0;
};

inline constexpr Prov<ExportNoti> exportProv{Life::autoDispose};
