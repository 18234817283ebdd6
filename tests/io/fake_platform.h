#pragma once

#include "io/platform.h"

#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <QUrl>

namespace test {

// Records what the file operations ask of the desktop and answers as told. Its dialogs are modal as the real
// ones are: each runs an event loop of its own before it answers, so that whatever the caller left queued
// (a store's sweep of unused cells, a deferred deletion) happens while the dialog is open.
class FakePlatform final : public Platform {
public:
    std::optional<QString> pickImage() override { return answer(m_image); }
    std::optional<QStringList> pickForUpload(bool, const QStringList&, const QString&, PickType) override {
        return answer(m_upload);
    }
    std::optional<QString> pickForSave(const QString&, const QString&) override { return answer(m_save); }
    bool openUrl(const QUrl& url) override {
        m_opened << url;
        return m_canOpen;
    }

    std::optional<QString> m_image;
    std::optional<QStringList> m_upload;
    std::optional<QString> m_save;
    bool m_canOpen = true;
    QList<QUrl> m_opened;

private:
    template <typename T>
    static T answer(const T& value) {
        QEventLoop dialog;
        QTimer::singleShot(0, &dialog, &QEventLoop::quit);
        dialog.exec();
        return value;
    }
};

} // namespace test
