/*
 * Runs the PDF, CSV and preview work that views ask for and turns its progress and outcome into
 * watched state and alerts. An export raises its cell's job count before the work starts and
 * lowers it when the result arrives, and each change publishes a new DocsBusy. Export errors go to
 * the alert slot, while a file that was written but did not open is shown there with its path. A
 * template preview is not counted: it starts as loading and is replaced by its latest result.
 */
#include "docs/docs_prov.h"

#include "state/api_noti.h"
#include "state/company_noti.h"
#include "state/kind_dispatch.h"
#include "state/modal_notifier.h"
#include "state/money_format_notifier.h"

#include <QDir>

namespace {

// The document service over the store's facade, desktop, current company and money format. Its asynchronous
// work ends with the cell whose context it runs on.
Docs docsOf(Ref& ref) {
    return Docs(apiOf(ref), ref.notifier(platformProv), ref.read(compProv), ref.read(moneyProv),
                ref.context());
}

} // namespace

// Touches the hold only when the count leaves or reaches zero. Two overlapping jobs move it 0, 1,
// 2, 1, 0: the hold is taken at the first step and released at the last. Every 1 needs its -1, or
// the cell stays alive for good.
void RunningJobs::change(Ref& ref, int delta) {
    const bool wasRunning = m_count > 0;
    m_count += delta;
    if (!wasRunning && m_count > 0) {
        m_hold = ref.keepAlive();
    } else if (wasRunning && m_count == 0) {
        m_hold.release();
    }
}

DocsBusy DocsNoti::build(Ref&) {
    return DocsBusy{m_jobs.count(), 0};
}

FResV DocsNoti::exportInvoice(const InvoiceModel& invoice) {
    return track([this, invoice](const Docs& docs) { return shown(docs.exportInvoice(invoice)); });
}

FResV DocsNoti::exportInvoiceCsv(const InvoiceModel& invoice) {
    return track([invoice](const Docs& docs) { return docs.exportInvoiceCsv(invoice); });
}

FResV DocsNoti::exportDeliveryNote(const MovementModel& movement) {
    return track([this, movement](const Docs& docs) { return shown(docs.exportDeliveryNote(movement)); });
}

FResV DocsNoti::track(const std::function<FResV(const Docs&)>& job) {
    setRunning(1);
    return fres_detail::onResult(job(docsOf(ref())), ref().context(), [this](const ResV& res) {
        if (res.isErr()) {
            ref().notifier(modalProv(ModalKind::alert)).showErr(res.errorText());
        }
        // Comes after the alert, because ending the last job releases the hold that keeps this
        // cell alive.
        setRunning(-1);
        return res;
    });
}

FResV DocsNoti::shown(const FRes<DataExport::Written>& pdf) {
    return fres_detail::onResult(pdf, ref().context(), [this](const Res<DataExport::Written>& res) -> ResV {
        // A failure is only passed on; track() shows it, so an alert here would show it twice.
        if (res.isErr()) {
            return res.upErr<Unit>();
        }
        // A file that did not open still counts as success, since it was written. A success
        // without a value shows nothing.
        if (res.hasValue() && res.value()->openFailure) {
            ref()
                .notifier(modalProv(ModalKind::alert))
                .showPath(exportedMsg(), QDir::toNativeSeparators(res.value()->path),
                          res.value()->openFailure, ExportNoti::exportedTitle(), ModalIcons::circleCheck);
        }
        return resOk();
    });
}

FRes<QString> DocsNoti::previewDoc(const std::optional<QString>& content, DocKind kind) {
    return docsOf(ref()).previewDoc(content, kind);
}

Res<CommonPaths> DocsNoti::getCommonPaths() {
    return docsOf(ref()).getCommonPaths();
}

void DocsNoti::setRunning(int delta) {
    m_jobs.change(ref(), delta);
    setState(DocsBusy{m_jobs.count(), 0});
}

DocArg::DocArg(DocKind kind, QString content)
    : m_kind(kind)
    , m_content(std::move(content)) {
    // Made and compared on the user-interface thread only.
    static quint64 next = 0;
    // Two arguments made with the same text get, say, 1 and 2 and differ; a copy keeps its serial
    // and stays equal.
    m_serial = ++next;
}

AsyncState<QString> PrevDocNoti::build(Ref& ref) {
    const quint64 attempt = ++m_attempt;
    const FRes<QString> preview = docsOf(ref).previewDoc(arg().content(), arg().kind());
    fres_detail::onResult(preview, ref.context(), [this, attempt](const Res<QString>& res) {
        // If build ran again meanwhile, attempt is 1 but m_attempt is 2, and the outdated result
        // is dropped instead of replacing the newer one.
        if (attempt == m_attempt) {
            setState(matchState(res, [](const QString& path) { return path; }));
        }
    });
    return AsyncState<QString>::loading();
}

DocsBusy ExportNoti::build(Ref&) {
    return DocsBusy{m_jobs.count(), m_rows};
}

QFuture<void> ExportNoti::entity(EntityKind kind) {
    const auto showErr = [this](const QString& message) {
        ref().notifier(modalProv(ModalKind::alert)).showErr(message);
    };
    const Res<ListOps*> list = toDataListProv(ref(), kind);
    if (list.isErr()) {
        showErr(*list.error());
        return QtFuture::makeReadyFuture();
    }
    // A copy, so a later change to the view's request does not alter the running export.
    const ListReq current = (*list.value())->req();
    setRunning(1, 0);
    // Progress reports pass a delta of 0: the rows change, the job count does not.
    const DataExport exporter(apiOf(ref()), ref().notifier(platformProv), ref().read(moneyProv),
                              ref().context(), [this](qint64 rows) { setRunning(0, rows); });
    return FResExt::when(
        exporter.entity(kind, current), ref().context(),
        [this, showErr](const QString& message) {
            setRunning(-1);
            showErr(message);
        },
        [this](const std::optional<DataExport::Written>& written) {
            setRunning(-1);
            if (written && written->openFailure) {
                ref()
                    .notifier(modalProv(ModalKind::alert))
                    .showPath(exportedMsg(), QDir::toNativeSeparators(written->path), written->openFailure,
                              exportedTitle(), ModalIcons::circleCheck);
            }
        });
}

void ExportNoti::setRunning(int delta, std::optional<qint64> rows) {
    m_jobs.change(ref(), delta);
    // Without rows the last figure stays, so the total remains in the state after an export ends,
    // until the next one resets it to 0.
    if (rows) {
        m_rows = *rows;
    }
    setState(DocsBusy{m_jobs.count(), m_rows});
}
