#pragma once

#include "io/platform.h"

/*
 * A platform for headless programs (benchmarks, the crash test): every dialog is cancelled and nothing is
 * launched.
 */
class NoPlatform final : public Platform {
public:
    std::optional<QString> pickImage() override { return std::nullopt; }
    std::optional<QStringList> pickForUpload(bool, const QStringList&, const QString&, PickType) override {
        return std::nullopt;
    }
    std::optional<QString> pickForSave(const QString&, const QString&) override { return std::nullopt; }
    bool openUrl(const QUrl&) override { return false; }
};
