#pragma once

#include "api/api.h"
#include "core/fres.h"
#include "docs/data_export.h"
#include "docs/doc_map.h"
#include "io/platform.h"
#include "model/money_format_state.h"
#include "model/records.h"

#include <QObject>
#include <QString>
#include <optional>

// Where the documents of the open company live.
struct CommonPaths final {
    CompanyModel company;
    // The company folder: Typst's root, so that "/Files/..." in a template names the company's files.
    QString companyDir;
    // The kind's template in the company's Templates folder.
    QString templatePath;
};

/*
 * The document service: renders an invoice to a PDF through the company's Typst template, and previews any
 * template text against the sample data among the assets. A light value made for each use from the current
 * company and money format (docsProv makes it); the facade and the desktop it borrows outlive it, and the
 * continuations of its asynchronous work run on `context`, so they are dropped when that object goes. The
 * exports open a modal save dialog, which runs the event loop before they return: `context` must outlive
 * that call too.
 *
 * Typst runs as a child process watched from the event loop, never waited for, so the window stays live
 * while a document renders.
 */
class Docs final {
public:
    Docs(Api& api, Platform& platform, CompanyModel company, MoneyFormatState money, QObject* context);

    // Asks for the output file, renders the invoice into it and opens it: the file written, with why it did
    // not open when no application could open it. Cancelling the dialog is a success without a value that
    // starts nothing. The invoice is the one an info panel holds: read whole, with its items.
    FRes<DataExport::Written> exportInvoice(const InvoiceModel& invoice) const;
    // As exportInvoice, for a movement (read whole, with its items) and the delivery note template, which is
    // written from the default first when the company has none yet. The note of a pending movement is
    // marked as a draft.
    FRes<DataExport::Written> exportDeliveryNote(const MovementModel& movement) const;
    // Asks for the output file and writes the invoice's lines into it as CSV (invoiceCsv).
    FResV exportInvoiceCsv(const InvoiceModel& invoice) const;
    // The invoice's lines as CSV, quoted and guarded as the list export: a header, one row per line item
    // (No., Name, Qty, Unit Price, Line Total), one per charge (its name and amount), then Subtotal and
    // Total.
    static Res<QString> invoiceCsv(const InvoiceModel& invoice, const MoneyFormatState& money);
    // The path of the PNG of the template's first page, rendered against the kind's sample data.
    FRes<QString> previewDoc(const std::optional<QString>& content, DocKind kind) const;
    // Every page of the preview whose first page is at `firstPage`, in page order.
    static QStringList previewPages(const QString& firstPage);
    // The company, its folder and the kind's template file.
    Res<CommonPaths> getCommonPaths(DocKind kind = DocKind::invoice) const;

    // The data map of an invoice: the company's keys, then the invoice's with its first code.
    Res<DocMap> invoiceMap(const InvoiceModel& invoice, const std::optional<FileModel>& code) const;

    // The name proposed for a saved document: the record's name with every character that a file name cannot
    // hold replaced by "_"; the fallback when nothing usable is left.
    static QString proposedName(const std::optional<QString>& name, const QString& fallback);
    // The application's private temporary folder, readable by its owner only, made once per run.
    static Res<QString> privateTempDir();

private:
    // The invoice with its subtotal, total and the amounts of its rate charges worked out (a rate charge
    // stores only its rate).
    static Res<InvoiceModel> withFigures(InvoiceModel invoice);
    // Writes the data map beside the template, renders it into the output and opens that.
    FRes<DataExport::Written> render(const CommonPaths& paths, const DocMap& map,
                                     const QString& output) const;

    Api& m_api;
    Platform& m_platform;
    CompanyModel m_company;
    MoneyFormatState m_money;
    QObject* m_context;
};
