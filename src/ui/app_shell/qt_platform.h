#pragma once

#include "io/platform.h"

#include <QPointer>
#include <QWidget>

/*
 * The desktop services of the running window: the native open and save dialogs, parented to the window so
 * that they stay in front of it, and opening addresses with their default handler. The application makes one
 * and hands it to platformProv for as long as the window lives.
 */
class QtPlatform final : public Platform {
public:
    explicit QtPlatform(QWidget* window = nullptr);

    std::optional<QString> pickImage() override;
    std::optional<QStringList> pickForUpload(bool allowMany, const QStringList& allowedExtensions,
                                             const QString& title, PickType type) override;
    std::optional<QString> pickForSave(const QString& name, const QString& extension) override;
    bool openUrl(const QUrl& url) override;

    // The dialog filter offering the extensions (without dots); an extension that is not plain letters and
    // digits is left out, so a filter never carries more than its patterns.
    static QString filterFor(const QString& title, const QStringList& extensions);
    // The image files the logo and image pickers offer.
    static QStringList imageExtensions();

private:
    QString startFolder() const;

    QPointer<QWidget> m_window;
};
