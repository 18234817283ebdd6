#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Which files an open-file dialog offers.
enum class PickType { any, image, custom };

/*
 * Platform is what the file operations need from the desktop: the open and save dialogs and opening an
 * address with its default handler. The window layer owns the one Qt implementation and hands it to whoever
 * needs it; tests substitute their own. All calls happen on the user-interface thread.
 */
class Platform {
public:
    virtual ~Platform() = default;

    // An open-file dialog for one image file, titled pickImageTitle(); the chosen path or nothing.
    virtual std::optional<QString> pickImage() = 0;
    // An open-file dialog with the given title; for PickType::custom only the allowed extensions (without
    // dots) are offered. The chosen paths in the dialog's order, or nothing when cancelled.
    virtual std::optional<QStringList> pickForUpload(bool allowMany, const QStringList& allowedExtensions,
                                                     const QString& title, PickType type) = 0;
    // A save-file dialog titled saveTitle(), suggesting "{name}.{extension}" and allowing only that
    // extension. The chosen path, or nothing when cancelled; nothing is written.
    virtual std::optional<QString> pickForSave(const QString& name, const QString& extension) = 0;
    // Opens the address with its default handler (the file's application, the file manager for a folder, the
    // browser for a web address). False when it cannot be opened.
    virtual bool openUrl(const QUrl& url) = 0;

    static QString pickImageTitle() { return QStringLiteral("Pick your logo image"); }
    static QString uploadTitle() { return QStringLiteral("Pick files to attach:"); }
    static QString saveTitle() { return QStringLiteral("Please select a save path:"); }

protected:
    Platform() = default;
    Platform(const Platform&) = default;
    Platform& operator=(const Platform&) = default;
};
