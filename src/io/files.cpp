#include "io/files.h"

#include "core/logger.h"
#include "io/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Images are decoded on the user-interface thread: refuse sizes that would stall it or exhaust memory before
// a single pixel is allocated.
constexpr int kMaxDecodeSide = 20000;
constexpr int kDecodeAllocationLimitMb = 512;

QString decodeError() {
    return QStringLiteral("Couldn't decode image file.");
}

QString copyError() {
    return QStringLiteral("Could not save copy of attached file.");
}

// The longest name a copy can be written under: the copy is made beside it as "{name}.XXXXXX" first.
constexpr qsizetype maxCopyNameBytes = Paths::maxNameBytes - 7;

QString quoted(const QString& path) {
    return QLatin1Char('"') + path + QLatin1Char('"');
}

// A stored copy is plain data: readable and writable by its owner, readable by others, never executable,
// whatever the source or an earlier file of that name allowed.
constexpr QFileDevice::Permissions kCopyPermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                      QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Opens the save file with the stored copy's permissions (QSaveFile would keep a replaced file's).
bool openCopy(QSaveFile& out) {
    return out.open(QIODevice::WriteOnly) && out.setPermissions(kCopyPermissions);
}

// Copies through a temporary file that replaces the destination only when complete, so that a failed copy
// onto an existing file (a replaced logo) leaves the old one intact.
// Why the copy failed, after copyError(): the picked file could not be read, or the copy not be written.
ResFailure copyFailure(const QFileDevice& in, const QFileDevice& out) {
    const QString why =
        in.error() != QFileDevice::NoError
            ? QStringLiteral("The picked file can't be read: ") + in.errorString() + QLatin1Char('.')
        : out.error() == QFileDevice::ResourceError
            ? QStringLiteral("The disk is full: free some space on it and try again.")
            : QStringLiteral("The company's Files folder can't be written: ") + out.errorString() +
                  QLatin1Char('.');
    return resErr(copyError() + QLatin1Char(' ') + why);
}

ResV copyFile(const QString& source, const QString& destination) {
    QFile in(source);
    QSaveFile out(destination);
    if (!in.open(QIODevice::ReadOnly) || !openCopy(out)) {
        return copyFailure(in, out);
    }
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(chunk.data(), chunk.size());
        if (read < 0) {
            return copyFailure(in, out);
        }
        if (read == 0) {
            break;
        }
        if (out.write(chunk.constData(), read) != read) {
            return copyFailure(in, out);
        }
    }
    if (!out.commit()) {
        return copyFailure(in, out);
    }
    return resOk();
}

QSize scaledSize(QSize size) {
    const qint64 w = size.width();
    const qint64 h = size.height();
    const qint64 side = Files::maxImageSide;
    if (w >= h) {
        return {Files::maxImageSide, static_cast<int>(std::max<qint64>(1, h * side / w))};
    }
    return {static_cast<int>(std::max<qint64>(1, w * side / h)), Files::maxImageSide};
}

// Runs on a worker: no logging here. Returns what went wrong, or nothing.
QString scaleAndWrite(const QImage& image, const QString& destination, const QByteArray& format) {
    const QImage scaled =
        image.scaled(scaledSize(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) {
        return QStringLiteral("scaling failed");
    }
    QSaveFile out(destination);
    if (!openCopy(out)) {
        return out.errorString();
    }
    QImageWriter writer(&out, format);
    if (!writer.write(scaled)) {
        return writer.errorString();
    }
    if (!out.commit()) {
        return out.errorString();
    }
    return {};
}

// What upload checks before copying: a source it can copy, the destination's folder, and no file there
// unless overwriting.
std::optional<ResV> uploadRefusal(const QString& source, const QString& destination, bool overwrite) {
    if (const ResV readable = Files::checkSource(source); readable.isErr()) {
        return readable;
    }
    const ResV dir = Files::ensureDir(QFileInfo(destination).path());
    if (dir.isErr()) {
        return dir;
    }
    if (!overwrite && QFileInfo::exists(destination)) {
        return ResV(resErr(QStringLiteral("File already exists at path ") + quoted(destination)));
    }
    return std::nullopt;
}

// An image upload either settles on the calling thread (done) or hands the scaling to a worker (work, whose
// result is the failure text, empty on success).
struct ImageJob final {
    std::optional<ResV> done;
    QFuture<QString> work;
};

QString resizeError() {
    return QStringLiteral("Error while resizing image.");
}

ImageJob startImageJob(const QString& source, const QString& destination) {
    QImageReader::setAllocationLimit(kDecodeAllocationLimitMb);
    QImageReader reader(source);
    const QSize declared = reader.size();
    if (declared.width() > kMaxDecodeSide || declared.height() > kMaxDecodeSide) {
        return {ResV(resErr(
                    decodeError(),
                    QStringLiteral("image too large: %1x%2").arg(declared.width()).arg(declared.height()))),
                {}};
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return {ResV(resErr(decodeError(), reader.errorString())), {}};
    }
    if (image.width() <= Files::maxImageSide && image.height() <= Files::maxImageSide) {
        return {copyFile(source, destination), {}};
    }
    const QByteArray format = QFileInfo(destination).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) {
        return {copyFile(source, destination), {}};
    }
    return {std::nullopt, QtConcurrent::run(scaleAndWrite, image, destination, format)};
}

ResV fromFailureText(const QString& failure) {
    if (!failure.isEmpty()) {
        return resErr(resizeError(), failure);
    }
    return resOk();
}

} // namespace

Res<QDir> Files::docsDir() {
    const Res<QString> docs = Paths::docs();
    if (docs.isErr()) {
        return docs.upErr<QDir>();
    }
    if (!QDir().mkpath(*docs.value())) {
        return resErr(QStringLiteral("Couldn't create app directory."), *docs.value());
    }
    return resOk(QDir(*docs.value()));
}

QString Files::takenErr(const QString& dir) {
    return QStringLiteral("Company directory already exists at path: ") + dir;
}

Res<QDir> Files::companyDir(const std::optional<QString>& name, bool isNew) {
    const Res<QString> path = Paths::companyDir(name.value_or(QString()));
    if (path.isErr()) {
        return path.upErr<QDir>();
    }
    const QString& dir = *path.value();
    const bool exists = QFileInfo(dir).isDir();
    if (isNew && exists) {
        return resErr(takenErr(dir));
    }
    if (!isNew && !exists) {
        return resErr(QStringLiteral("Company directoy doesn't exist at path: ") + dir);
    }
    return resOk(QDir(dir));
}

Res<QDir> Files::templatesDir(const CompanyModel& company) {
    return Paths::templatesDir(company.name.value_or(QString())).up([](const QString& dir) {
        return QDir(dir);
    });
}

ResV Files::checkSource(const QString& path) {
    const QFileInfo info(path);
    const QString shown = quoted(QDir::toNativeSeparators(path));
    // A missing file is the copy's to report.
    if (!info.exists()) {
        return resOk();
    }
    if (info.isDir()) {
        return resErr(shown + QStringLiteral(" is a folder, not a file."));
    }
    // Sockets, pipes and devices: reading one could block or never end.
    if (!info.isFile()) {
        return resErr(shown + QStringLiteral(" is not a regular file."));
    }
    if (!info.isReadable()) {
        return resErr(shown + QStringLiteral(" can't be read."));
    }
    return resOk();
}

ResV Files::ensureDir(const QString& path) {
    if (!QDir().mkpath(path)) {
        return resErr(QStringLiteral("Could not create directory at path ") + quoted(path) +
                      QLatin1Char('.'));
    }
    return resOk();
}

Res<QString> Files::reserveFreeName(const QString& dir, const QString& name,
                                    const std::function<bool(const QString&)>& taken) {
    if (!Paths::isPlainName(name)) {
        return resErr(Paths::fileNameErr(), QStringLiteral("refused file name: ") + name);
    }
    if (const ResV made = ensureDir(dir); made.isErr()) {
        return made.upErr<QString>();
    }
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden file's name, not an extension.
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString base = name.left(name.size() - extension.size());
    // Enough for every name a folder of attachments really holds; beyond it something else is wrong.
    constexpr int maxTries = 10000;
    for (int n = 1; n <= maxTries; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral(" (%1)").arg(n);
        QString stem = base;
        while (!stem.isEmpty() && (stem + suffix + extension).toUtf8().size() > maxCopyNameBytes) {
            stem.chop(stem.size() > 1 && stem.back().isLowSurrogate() ? 2 : 1);
        }
        const QString candidate = stem + suffix + extension;
        const Res<QString> path = Paths::joinStored(dir, candidate);
        if (path.isErr() || taken(candidate)) {
            continue;
        }
        QFile reserved(*path.value());
        if (reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return resOk(candidate);
        }
        if (!reserved.exists()) {
            return resErr(copyError(), reserved.errorString());
        }
    }
    return resErr(copyError(), QStringLiteral("no free name for ") + name + QStringLiteral(" in ") + dir);
}

FResV Files::upload(const QString& source, const QString& destination, bool resize, bool overwrite) {
    if (auto refused = uploadRefusal(source, destination, overwrite)) {
        return FResExt::ready(*refused);
    }
    if (resize) {
        return processImg(source, destination);
    }
    return FResExt::ready(copyFile(source, destination));
}

ResV Files::uploadNow(const QString& source, const QString& destination, bool resize, bool overwrite) {
    if (auto refused = uploadRefusal(source, destination, overwrite)) {
        return *refused;
    }
    if (!resize) {
        return copyFile(source, destination);
    }
    ImageJob job = startImageJob(source, destination);
    if (job.done) {
        return *job.done;
    }
    // The worker's own future completes on the worker, so this wait needs no event loop.
    const Res<QString> failure = resFromFunc(
        [&job]() -> QString {
            job.work.waitForFinished();
            if (job.work.isCanceled() || job.work.resultCount() == 0) {
                return QStringLiteral("computation canceled");
            }
            return job.work.result();
        },
        resizeError());
    return failure.match([](const QString& message) -> ResV { return resErr(message); }, fromFailureText);
}

FResV Files::processImg(const QString& source, const QString& destination) {
    ImageJob job = startImageJob(source, destination);
    if (job.done) {
        return FResExt::ready(*job.done);
    }
    return FResExt::match(
        FutureExt::asRes(job.work, resizeError()), nullptr,
        [](const QString& message) -> ResV { return resErr(message); }, fromFailureText);
}

Res<QString> Files::getRenamePath(const QString& path, const QString& newName) {
    const Res<QString> name = Paths::fileName(newName);
    if (name.isErr()) {
        return name;
    }
    qsizetype cut = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    cut = std::max(cut, path.lastIndexOf(QLatin1Char('\\')));
#endif
    const QString fileName = path.mid(cut + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A leading dot starts a hidden file's name, not an extension.
    const QString extension = dot > 0 ? fileName.mid(dot) : QString();
    // The extension is kept, so the name must stay a valid file name (255 bytes at most) with it.
    const QString renamed = *name.value() + extension;
    if (!Paths::isPortableName(renamed)) {
        return resErr(Paths::fileNameErr(), QStringLiteral("refused file name: ") + renamed);
    }
    return resOk(QString(path.left(cut + 1) + renamed));
}

ResV Files::canRename(const QString& oldPath, const QString& newPath) {
    if (!QFileInfo::exists(oldPath)) {
        return resErr(QStringLiteral("Uploaded file doesn't exist at path ") + quoted(oldPath) +
                      QStringLiteral(" anymore."));
    }
    if (QFileInfo::exists(newPath)) {
        return resErr(QStringLiteral("File already exists at path ") + quoted(newPath) + QLatin1Char('.'));
    }
    return resOk();
}

ResV Files::rename(const QString& oldPath, const QString& newPath) {
    const ResV possible = canRename(oldPath, newPath);
    if (possible.isErr()) {
        return possible;
    }
    QFile file(oldPath);
    if (!file.rename(newPath)) {
        return resErr(QStringLiteral("Couldn't rename file."), file.errorString());
    }
    return resOk();
}

ResV Files::deleteFile(const QString& path) {
    logger().info(QStringLiteral("deleting file: ") + path);
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink()) {
        logger().warning(QStringLiteral("File doesn't exist at path ") + quoted(path) + QLatin1Char('.'));
        return resOk();
    }
    QFile file(path);
    if (!file.remove()) {
        return resErr(QStringLiteral("Could not delete file at path: ") + path, file.errorString());
    }
    return resOk();
}

std::optional<QString> Files::launch(Platform& platform, const QString& path, bool isFolder) {
    QString target = path;
    if (isFolder && !target.endsWith(QLatin1Char('/'))) {
        target += QLatin1Char('/');
    }
    const QUrl url = QUrl::fromLocalFile(target);
    logger().info(QStringLiteral("path: ") + path);
    logger().info(QStringLiteral("launching with uri: ") + url.toString());
    if (!QFileInfo::exists(path)) {
        logger().error(QStringLiteral("File doesn't exist with uri: ") + url.toString());
    } else if (!platform.openUrl(url)) {
        logger().error(QStringLiteral("Couldn't launch file with uri: ") + url.toString());
    } else {
        return std::nullopt;
    }
    return QStringLiteral("Coulnd't open file at path ") + quoted(path) +
           QStringLiteral(
               ". It may have been deleted or renamed, or launching it from an external application may "
               "not be supported.");
}

QStringList Files::imageExtensions() {
    return {QStringLiteral(".png"), QStringLiteral(".jpeg"), QStringLiteral(".jpg"), QStringLiteral(".webp"),
            QStringLiteral(".gif"), QStringLiteral(".tif"),  QStringLiteral(".bmp")};
}

bool Files::isImagePath(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && imageExtensions().contains(fileName.mid(dot).toLower());
}
