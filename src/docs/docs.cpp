/*
 * Turns an invoice or a movement into a PDF through the Typst program, writes an invoice's lines
 * as CSV, and renders template text to PNG pages for a preview. A PDF export asks for the output
 * path, finds the template, flattens company and record into one map, writes that as JSON beside
 * the template and then starts Typst. Previews do the same with sample data in a private temporary
 * folder, one after another, because they share file names there. A failing step ends the work and
 * its error becomes the result, while a cancelled save dialog counts as success.
 */
#include "docs/docs.h"

#include "core/logger.h"
#include "docs/csv.h"
#include "docs/ent_export.h"
#include "io/assets.h"
#include "io/paths.h"
#include "io/proc.h"
#include "model/display_ext.h"
#include "model/double_ext.h"
#include "rules/invoice_ext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <map>
#include <memory>

namespace {

// Exports and previews both use this name, and with a Typst that has no inputs the template opens
// it by name. Changing it here therefore means changing the templates too.
QString dataFile() {
    return QStringLiteral("temp.json");
}
QString previewTypst() {
    return QStringLiteral("preview.typ");
}
QString previewLogo() {
    return QStringLiteral("preview_logo.png");
}
QString previewQr() {
    return QStringLiteral("preview_qr.png");
}
// Typst renders one PNG per page and, for more than one page, needs the page number in the output name: "{n}"
// becomes the number, zero-padded to the width of the page count ("preview-1.png", "preview-01.png").
QString previewOutStem() {
    // The hyphen keeps the pages apart from "preview_logo.png" and "preview_qr.png": the pattern
    // "preview-*.png" matches neither, so clearing old pages leaves the samples in place.
    return QStringLiteral("preview-");
}

QString join(const QString& dir, const QString& name) {
    return dir + QLatin1Char('/') + name;
}

// Creates or truncates the file. Typst reads these files only once they are written: the previews wait for
// each other, and an export runs Typst after writing its data.
ResV writeFile(const QString& path, const QByteArray& bytes, const QString& failure) {
    QFile file(path);
    // A short write counts as a failure. The flush matters because QFile buffers: an error such as
    // a full disk may appear only when the buffer goes out, and closing the file in the destructor
    // would not report it.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        return resErr(failure, path + QStringLiteral(": ") + file.errorString());
    }
    return resOk();
}

// Loads an asset and writes it into the folder under the name.
ResV copyAsset(const QString& asset, const QString& path, const QString& readFailure,
               const QString& writeFailure) {
    const Res<QByteArray> bytes = Assets::load(asset);
    if (bytes.isErr()) {
        // Only the caller's text is passed on here; the details of the load error are dropped.
        return resErr(readFailure);
    }
    return writeFile(path, *bytes.value(), writeFailure);
}

// Typst's version, asked once per run: it decides whether the data file can be named by an input.
FRes<TypstVersion> typstVersion(QObject* context) {
    static std::optional<TypstVersion> known;
    if (known) {
        // Once known, the version comes back as an already finished result, without starting a
        // process.
        return FResExt::ready(resOk(*known));
    }
    return FResExt::up(Proc::typstVersion(), context, [](const TypstVersion& version) {
        // Stored only when an answer has arrived, so a failed query is not remembered and the next
        // export asks again.
        known = version;
        return version;
    });
}

// The previews wait for each other: they share their files, which one must not rewrite while Typst reads
// them for another.
QFuture<void>& lastPreview() {
    // Starts out finished, so the first preview has nothing to wait for.
    static QFuture<void> last = QtFuture::makeReadyFuture();
    return last;
}

// The rendered pages by number (Typst pads the numbers of a long document with zeros).
std::map<int, QString> renderedPages(const QString& dir) {
    // Keyed by number so that iteration follows page order: by name alone "preview-10.png" would
    // sort before "preview-2.png".
    std::map<int, QString> out;
    for (const QString& page :
         QDir(dir).entryList({previewOutStem() + QStringLiteral("*.png")}, QDir::Files)) {
        bool ok = false;
        // Cuts off the stem and the four characters of ".png": "preview-01.png" leaves "01", which
        // reads as 1. A name with anything but a positive number between the two is skipped.
        const int number = page.mid(previewOutStem().size()).chopped(4).toInt(&ok);
        if (ok && number > 0) {
            out.emplace(number, join(dir, page));
        }
    }
    return out;
}

// The rendered first page, or nothing.
std::optional<QString> firstPage(const QString& dir) {
    const std::map<int, QString> pages = renderedPages(dir);
    // The map is sorted, so its first entry has the lowest number. If that is not 1, the first
    // page is missing and a later one must not stand in for it.
    if (pages.empty() || pages.begin()->first != 1) {
        return std::nullopt;
    }
    return pages.begin()->second;
}

// Stops at the first page that cannot be deleted, since a page left behind could later be taken
// for part of the new preview.
ResV removeOldPages(const QString& dir) {
    for (const QString& page :
         QDir(dir).entryList({previewOutStem() + QStringLiteral("*.png")}, QDir::Files)) {
        QFile file(join(dir, page));
        if (!file.remove()) {
            return resErr(QStringLiteral("Error while writing template preview to temporary file."),
                          file.fileName() + QStringLiteral(": ") + file.errorString());
        }
    }
    return resOk();
}

// Writes the template and its samples into the private folder and renders it.
FRes<QString> renderPreview(const QString& content, DocKind kind, QObject* context) {
    // The steps before Typst run one after another on the calling thread, and the first failure
    // returns at once as a finished result. Only the Typst run itself is asynchronous.
    const Res<QString> dir = Docs::privateTempDir();
    if (dir.isErr()) {
        return FResExt::ready(dir);
    }
    const Res<QString> sampleName = DocKindExt::toPreviewJsonFilename(kind);
    if (sampleName.isErr()) {
        return FResExt::ready(sampleName);
    }
    const Res<QByteArray> sample = Assets::load(QStringLiteral("assets/typst/") + *sampleName.value());
    if (sample.isErr()) {
        return FResExt::ready(Res<QString>(resErr(QStringLiteral("Couldn't read preview data file."))));
    }
    const QString sampleFailure =
        QStringLiteral("Error while writing template sample data to temporary file.");
    // Typst 0.10 cannot be told which file holds the data: the template reads temp.json beside itself.
    for (const QString& name : {*sampleName.value(), dataFile()}) {
        // The same sample goes out twice, under the kind's own file name and as temp.json. The
        // second copy is overwritten by each preview, so it always belongs to the kind being
        // rendered.
        const ResV written = writeFile(join(*dir.value(), name), *sample.value(), sampleFailure);
        if (written.isErr()) {
            return FResExt::ready(written.upErr<QString>());
        }
    }
    const ResV tmpl = writeFile(join(*dir.value(), previewTypst()), content.toUtf8(),
                                QStringLiteral("Error while writing template preview to temporary file."));
    if (tmpl.isErr()) {
        return FResExt::ready(tmpl.upErr<QString>());
    }
    const ResV logo =
        copyAsset(QStringLiteral("assets/brand/full@128.png"), join(*dir.value(), previewLogo()),
                  QStringLiteral("Couldn't read sample logo file."),
                  QStringLiteral("Error while writing sample logo to temporary file."));
    if (logo.isErr()) {
        return FResExt::ready(logo.upErr<QString>());
    }
    // Only the invoice preview gets the QR sample.
    if (kind == DocKind::invoice) {
        const ResV qr =
            copyAsset(QStringLiteral("assets/typst/preview_qr.png"), join(*dir.value(), previewQr()),
                      QStringLiteral("Couldn't read sample image file."),
                      QStringLiteral("Error while writing sample image to temporary file."));
        if (qr.isErr()) {
            return FResExt::ready(qr.upErr<QString>());
        }
    }
    // Must come before Typst runs, because Typst only overwrites the pages it produces. After a
    // three-page preview, a one-page template would otherwise still show the old pages 2 and 3.
    const ResV cleared = removeOldPages(*dir.value());
    if (cleared.isErr()) {
        return FResExt::ready(cleared.upErr<QString>());
    }
    const QString folder = *dir.value();
    // The private folder is Typst's root, so the template and the files it reads have to lie
    // inside it.
    const QStringList args{QStringLiteral("compile"), QStringLiteral("--root"), folder,
                           join(folder, previewTypst()),
                           join(folder, previewOutStem() + QStringLiteral("{n}.png"))};
    return FResExt::match(
        Proc::run(args), context, [](const QString& message) -> Res<QString> { return resErr(message); },
        [folder](const ProcResult&) -> Res<QString> {
            // Typst finishing without an error is not enough: the page is looked up on disk, which
            // also finds its name whatever the zero padding.
            const std::optional<QString> page = firstPage(folder);
            if (!page) {
                return resErr(QStringLiteral("Error while writing template preview to temporary file."),
                              QStringLiteral("Typst left no first page in ") + folder);
            }
            return resOk(*page);
        });
}

} // namespace

Docs::Docs(Api& api, Platform& platform, CompanyModel company, MoneyFormatState money, QObject* context)
    : m_api(api)
    , m_platform(platform)
    , m_company(std::move(company))
    , m_money(std::move(money))
    , m_context(context) {}

// The dialog comes first, so cancelling it costs no lookup and writes nothing. Codes, figures and
// map are then worked out before the render starts, and an error in any of them leaves the chosen
// output file untouched.
FRes<DataExport::Written> Docs::exportInvoice(const InvoiceModel& invoice) const {
    using Out = Res<DataExport::Written>;
    const std::optional<QString> out =
        m_platform.pickForSave(proposedName(invoice.name, QStringLiteral("Invoice")), QStringLiteral("pdf"));
    if (!out) {
        return FResExt::ready(Out(resNull()));
    }
    const Res<CommonPaths> paths = getCommonPaths(DocKind::invoice);
    if (paths.isErr()) {
        return FResExt::ready(paths.upErr<DataExport::Written>());
    }
    ListReq codesReq;
    codesReq.id = invoice.id;
    // One code is enough, as the document shows only the first; an invoice without codes goes on
    // with none.
    codesReq.limit = 1;
    const Res<std::vector<FileModel>> codes = m_api.getCodes(codesReq);
    if (codes.isErr()) {
        return FResExt::ready(codes.upErr<DataExport::Written>());
    }
    std::optional<FileModel> code;
    if (!codes.value()->empty()) {
        code = codes.value()->front();
    }
    const Res<DocMap> map = invoiceMap(invoice, code);
    if (map.isErr()) {
        return FResExt::ready(map.upErr<DataExport::Written>());
    }
    return render(*paths.value(), *map.value(), *out);
}

FRes<DataExport::Written> Docs::exportDeliveryNote(const MovementModel& movement) const {
    using Out = Res<DataExport::Written>;
    const std::optional<QString> out = m_platform.pickForSave(
        proposedName(movement.name, QStringLiteral("Delivery Note")), QStringLiteral("pdf"));
    if (!out) {
        return FResExt::ready(Out(resNull()));
    }
    // Made now for a company that predates the kind.
    const Res<TemplateModel> tmpl = m_api.getTemplate(DocKind::deliveryNote);
    // Only success matters here. The template itself is read by Typst from the path worked out
    // below, so this call has to come before the render.
    if (tmpl.isErr()) {
        return FResExt::ready(tmpl.upErr<DataExport::Written>());
    }
    const Res<CommonPaths> paths = getCommonPaths(DocKind::deliveryNote);
    if (paths.isErr()) {
        return FResExt::ready(paths.upErr<DataExport::Written>());
    }
    // Company keys go first, then the movement's, the same layout as for an invoice.
    DocMap map = CompanyDocExt::toDocMap(m_company);
    for (DocField& field : MovementDocExt::toDocMap(movement)) {
        map.push_back(std::move(field));
    }
    return render(*paths.value(), map, *out);
}

FResV Docs::exportInvoiceCsv(const InvoiceModel& invoice) const {
    const std::optional<QString> out =
        m_platform.pickForSave(proposedName(invoice.name, QStringLiteral("Invoice")), QStringLiteral("csv"));
    if (!out) {
        return FResExt::ready(resOk());
    }
    const Res<QString> text = invoiceCsv(invoice, m_money);
    if (text.isErr()) {
        return FResExt::ready(text.upErr<Unit>());
    }
    // QSaveFile writes to a temporary file and puts it in place of the target only on commit. If a
    // step fails, a file already at that path keeps its old content.
    QSaveFile file(*out);
    const QByteArray bytes = text.value()->toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return FResExt::ready(ResV(resErr(
            QStringLiteral("Couldn't write the file ") + *out + QLatin1Char('.'), file.errorString())));
    }
    return FResExt::ready(resOk());
}

Res<QString> Docs::invoiceCsv(const InvoiceModel& stored, const MoneyFormatState& money) {
    // The figures are worked out first because a rate charge has no stored amount, and its row as
    // well as the two totals below need one.
    Res<InvoiceModel> figured = withFigures(stored);
    if (figured.isErr()) {
        return figured.upErr<QString>();
    }
    const InvoiceModel& invoice = *figured.value();
    // Amounts without the symbol, which the headers name, as in the list export.
    const auto amount = [&money](const std::optional<qint64>& value) {
        return money.fmt(value, false, true);
    };
    QString out;
    Csv::appendRow(out, {QStringLiteral("No."), QStringLiteral("Name"), QStringLiteral("Qty"),
                         ExportText::moneyHeader(QStringLiteral("Unit Price"), money),
                         ExportText::moneyHeader(QStringLiteral("Line Total"), money)});
    const std::vector<LineItemModel> lines = invoice.items.value_or(std::vector<LineItemModel>());
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineItemModel& line = lines[i];
        // Worked out per line rather than read from the record; a total that cannot be calculated
        // fails the whole CSV instead of leaving a gap.
        const Res<qint64> total = LineItemExt::calcLineTotal(line);
        if (total.isErr()) {
            return total.upErr<QString>();
        }
        Csv::appendRow(out, {QString::number(i + 1), Csv::guard(line.name),
                             line.qty ? std::optional(DoubleExt::toStringTrimmed(*line.qty)) : std::nullopt,
                             amount(line.price), amount(*total.value())});
    }
    for (const ChargeItemModel& charge : invoice.charges.value_or(std::vector<ChargeItemModel>())) {
        // Charges and totals keep the five columns of the header: the label sits under Name, the
        // amount under Line Total, and the other three cells stay empty.
        Csv::appendRow(out, {std::nullopt, Csv::guard(ChargeItemExt::toName(charge)), std::nullopt,
                             std::nullopt, amount(charge.amt)});
    }
    for (const auto& [label, value] : {std::pair{QStringLiteral("Subtotal"), invoice.subtotal},
                                       std::pair{QStringLiteral("Total"), invoice.total}}) {
        Csv::appendRow(out, {std::nullopt, label, std::nullopt, std::nullopt, amount(value.value_or(0))});
    }
    return resOk(out);
}

// Takes the invoice by value, so the amounts are filled into a copy and the caller's record stays
// as stored.
Res<InvoiceModel> Docs::withFigures(InvoiceModel invoice) {
    const ResV figured = InvoiceExt::calc(invoice);
    if (figured.isErr()) {
        return figured.upErr<InvoiceModel>();
    }
    return resOk(std::move(invoice));
}

FRes<DataExport::Written> Docs::render(const CommonPaths& paths, const DocMap& map,
                                       const QString& output) const {
    using Out = Res<DataExport::Written>;
    const QByteArray json = DocMapExt::toJson(map);
    logger().info(QStringLiteral("document data: ") + QString::fromUtf8(json));
    const QString templatePath = paths.templatePath;
    // The data file goes into the template's own folder, where the plain name temp.json finds it
    // both through json_path and without inputs. It has to be complete before Typst starts.
    const ResV written = writeFile(join(QFileInfo(templatePath).path(), dataFile()), json,
                                   QStringLiteral("Error while writing document data to temporary file."));
    if (written.isErr()) {
        return FResExt::ready(written.upErr<DataExport::Written>());
    }

    // The continuations below copy these locals instead of holding on to this object, which may be
    // gone by the time Typst finishes. The platform is captured as a pointer and so has to live
    // until then.
    const QString companyDir = paths.companyDir;
    Platform* platform = &m_platform;
    QObject* context = m_context;
    return FResExt::match(
        typstVersion(context), context,
        [](const QString& message) { return FResExt::ready(Out(resErr(message))); },
        [=](const TypstVersion& version) {
            QStringList args{QStringLiteral("compile"), QStringLiteral("--root"), companyDir};
            // Before 0.11 Typst has no inputs; the template then reads temp.json beside itself.
            if (version.supportsInputs()) {
                args << QStringLiteral("--input") << QStringLiteral("json_path=") + dataFile();
            }
            args << templatePath << output;
            return FResExt::match(
                Proc::run(args), context, [](const QString& message) -> Out { return resErr(message); },
                [platform, output](const ProcResult&) -> Out {
                    // Reached only after a successful run, so a failed render opens nothing.
                    return resOk(DataExport::launch(*platform, output));
                });
        });
}

FRes<QString> Docs::previewDoc(const std::optional<QString>& content, DocKind kind) const {
    if (!content || content->isEmpty()) {
        return FResExt::ready(Res<QString>(resErr(QStringLiteral("Template content is empty."))));
    }
    QObject* context = m_context;
    // Queues this render behind the previous preview, whose outcome is ignored, so a broken
    // template does not block the next one. The text is copied because the render may start long
    // after this call has returned.
    FRes<QString> preview = fres_detail::onFinished(lastPreview(), context,
                                                    [text = *content, kind, context](const QFuture<void>&) {
                                                        return renderPreview(text, kind, context);
                                                    });
    // Makes this preview the one the next call waits for: with A running, B waits for A and C
    // waits for B.
    lastPreview() = QFuture<void>(preview);
    return preview;
}

// Reads the folder at the time of the call. The next preview replaces the pages there, so the list
// holds only until that one starts.
QStringList Docs::previewPages(const QString& firstPage) {
    QStringList out;
    for (const auto& [number, path] : renderedPages(QFileInfo(firstPage).path())) {
        out << path;
    }
    return out;
}

Res<CommonPaths> Docs::getCommonPaths(DocKind kind) const {
    const Res<QString> name = DocKindExt::toTmpl(kind);
    if (name.isErr()) {
        return name.upErr<CommonPaths>();
    }
    const QString company = m_company.name.value_or(QString());
    const Res<QString> dir = Paths::companyDir(company);
    if (dir.isErr()) {
        return dir.upErr<CommonPaths>();
    }
    const Res<QString> tmpl = Paths::templatesDir(company, *name.value());
    if (tmpl.isErr()) {
        return tmpl.upErr<CommonPaths>();
    }
    return resOk(CommonPaths{m_company, *dir.value(), *tmpl.value()});
}

Res<DocMap> Docs::invoiceMap(const InvoiceModel& invoice, const std::optional<FileModel>& code) const {
    // Figures come before the map, which takes the totals and charge amounts from the record it is
    // given.
    const Res<InvoiceModel> figured = withFigures(invoice);
    if (figured.isErr()) {
        return figured.upErr<DocMap>();
    }
    Res<DocMap> invoiceKeys = InvoiceDocExt::toDocMap(*figured.value(), code, m_money);
    if (invoiceKeys.isErr()) {
        return invoiceKeys;
    }
    DocMap map = CompanyDocExt::toDocMap(m_company);
    for (DocField& field : *std::move(invoiceKeys).value()) {
        map.push_back(std::move(field));
    }
    return resOk(std::move(map));
}

QString Docs::proposedName(const std::optional<QString>& name, const QString& fallback) {
    // Leaves room for the extension within the longest name a file system takes.
    constexpr qsizetype maxChars = 200;
    static const QString forbidden = QStringLiteral("<>:\"/\\|?*");
    QString out;
    for (const QChar ch : name.value_or(QString()).trimmed().left(maxChars)) {
        // A character outside the basic plane, such as an emoji, is two surrogates in a QString
        // and becomes "__". This also keeps the cut at 200 from leaving half a pair in the name.
        const bool bad = ch.category() == QChar::Other_Control || ch.isSurrogate() || forbidden.contains(ch);
        out += bad ? QChar(u'_') : ch;
    }
    // Windows does not keep dots or spaces at the end of a file name. "INV 12/24." has become "INV
    // 12_24." by now and ends up as "INV 12_24".
    while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))) {
        out.chop(1);
    }
    if (!out.isEmpty() && !Paths::isPortableName(out)) {
        // A device name such as CON.
        out.prepend(QLatin1Char('_'));
    }
    return Paths::isPortableName(out) ? out : fallback;
}

Res<QString> Docs::privateTempDir() {
    // Static, so that previews share one folder for the whole run; QTemporaryDir deletes it with
    // its contents when it is destroyed at exit.
    static std::unique_ptr<QTemporaryDir> dir;
    // The folder may have been removed while the program runs, for instance by a cleanup of
    // temporary files; a new one is then made.
    if (dir && QFileInfo(dir->path()).isDir()) {
        return resOk(dir->path());
    }
    const Res<QString> base = Paths::tempDir();
    if (base.isErr()) {
        return base;
    }
    auto made = std::make_unique<QTemporaryDir>(join(*base.value(), QStringLiteral("morvane-XXXXXX")));
    const QString failure = QStringLiteral("Couldn't resolve temporary directory path.");
    if (!made->isValid()) {
        return resErr(failure, made->errorString());
    }
    // Created for the owner only already on most systems; said explicitly so that it holds everywhere.
    if (!QFile::setPermissions(made->path(),
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        return resErr(failure, QStringLiteral("couldn't restrict ") + made->path());
    }
    // Kept only once the permissions are set. On the error returns above, the new folder is
    // removed again by its own destructor and the next call starts afresh.
    dir = std::move(made);
    return resOk(dir->path());
}
