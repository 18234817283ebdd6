#pragma once

#include "io/platform.h"

#include <QList>
#include <QUrl>

namespace test {

// Records what the file operations ask of the desktop and answers as told.
class FakePlatform final : public Platform {
public:
    std::optional<QString> pickImage() override { return m_image; }
    std::optional<QStringList> pickForUpload(bool, const QStringList&, const QString&, PickType) override {
        return m_upload;
    }
    std::optional<QString> pickForSave(const QString&, const QString&) override { return m_save; }
    bool openUrl(const QUrl& url) override {
        m_opened << url;
        return m_canOpen;
    }

    std::optional<QString> m_image;
    std::optional<QStringList> m_upload;
    std::optional<QString> m_save;
    bool m_canOpen = true;
    QList<QUrl> m_opened;
};

} // namespace test
