/*
 * Turns requests for files into native dialogs and their answers into optionals. Qt reports a
 * cancelled dialog as an empty path or list, and the pickers pass that on as nullopt. They share
 * one start folder and one filter builder, and each call blocks until the user closes the dialog.
 */
#include "ui/app_shell/qt_platform.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

QtPlatform::QtPlatform(QWidget* window)
    : m_window(window) {}

QStringList QtPlatform::imageExtensions() {
    return {QStringLiteral("png"),  QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("webp"), QStringLiteral("gif"), QStringLiteral("bmp")};
}

// Title "Images" with png and jpg gives "Images (*.png *.jpg)". Entries such as "tar.gz" or "*"
// are dropped.
QString QtPlatform::filterFor(const QString& title, const QStringList& extensions) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]+$"));
    QStringList patterns;
    for (const QString& extension : extensions) {
        if (plain.match(extension).hasMatch()) {
            patterns << QStringLiteral("*.") + extension;
        }
    }
    // An empty filter makes the dialog offer all files, where a title with empty brackets would
    // match none.
    if (patterns.isEmpty()) {
        return {};
    }
    return title + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

QString QtPlatform::startFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::optional<QString> QtPlatform::pickImage() {
    const QString path = QFileDialog::getOpenFileName(m_window, pickImageTitle(), startFolder(),
                                                      filterFor(QStringLiteral("Images"), imageExtensions()));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

std::optional<QStringList> QtPlatform::pickForUpload(bool allowMany, const QStringList& allowedExtensions,
                                                     const QString& title, PickType type) {
    // Stays empty for the other pick types, which leaves the choice of files open.
    QString filter;
    if (type == PickType::image) {
        filter = filterFor(QStringLiteral("Images"), imageExtensions());
    } else if (type == PickType::custom) {
        filter = filterFor(QStringLiteral("Files"), allowedExtensions);
    }
    QStringList paths;
    if (allowMany) {
        paths = QFileDialog::getOpenFileNames(m_window, title, startFolder(), filter);
    } else if (const QString path = QFileDialog::getOpenFileName(m_window, title, startFolder(), filter);
               !path.isEmpty()) {
        // A single choice is wrapped in a list, so both modes share the cancel check below.
        paths << path;
    }
    if (paths.isEmpty()) {
        return std::nullopt;
    }
    return paths;
}

std::optional<QString> QtPlatform::pickForSave(const QString& name, const QString& extension) {
    const QString suggested = QDir(startFolder()).filePath(name + QLatin1Char('.') + extension);
    QString path = QFileDialog::getSaveFileName(m_window, saveTitle(), suggested,
                                                filterFor(extension.toUpper(), {extension}));
    if (path.isEmpty()) {
        return std::nullopt;
    }
    // Some dialogs hand back what was typed without the offered extension.
    if (QFileInfo(path).suffix().compare(extension, Qt::CaseInsensitive) != 0) {
        // With "pdf", "report" becomes "report.pdf" and "report.v2" becomes "report.v2.pdf", while
        // "report.PDF" is kept.
        path += QLatin1Char('.') + extension;
    }
    return path;
}

bool QtPlatform::openUrl(const QUrl& url) {
    // A default-constructed QUrl counts as invalid too.
    if (!url.isValid()) {
        return false;
    }
    return QDesktopServices::openUrl(url);
}
