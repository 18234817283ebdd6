/*
 * Connects the data facade to the desktop and the company state. The facade gets the platform
 * notifier rather than the window's platform, and each call looks up the current one through
 * state(), so a platform set or withdrawn later takes effect on the next call without rebuilding
 * the facade.
 */
#include "state/api_noti.h"

#include "api/local_api.h"
#include "state/company_noti.h"

void PlatformNoti::set(Platform* platform) {
    setState(platform);
}

std::optional<QString> PlatformNoti::pickImage() {
    Platform* platform = state();
    return platform ? platform->pickImage() : std::nullopt;
}

std::optional<QStringList> PlatformNoti::pickForUpload(bool allowMany, const QStringList& allowedExtensions,
                                                       const QString& title, PickType type) {
    Platform* platform = state();
    return platform ? platform->pickForUpload(allowMany, allowedExtensions, title, type) : std::nullopt;
}

std::optional<QString> PlatformNoti::pickForSave(const QString& name, const QString& extension) {
    Platform* platform = state();
    return platform ? platform->pickForSave(name, extension) : std::nullopt;
}

bool PlatformNoti::openUrl(const QUrl& url) {
    Platform* platform = state();
    return platform && platform->openUrl(url);
}

Platform* PlatformNoti::build(Ref&) {
    // Starts without a platform; set() supplies it later.
    return nullptr;
}

ApiNoti::ApiNoti() = default;

ApiNoti::~ApiNoti() = default;

Api* ApiNoti::build(Ref& ref) {
    if (!m_api) {
        // Both are kept alive by the store for as long as this cell, which owns the facade.
        m_api = std::make_unique<LocalApi>(ref.notifier(compProv), ref.notifier(platformProv));
    }
    return m_api.get();
}

Api& apiOf(const Scope& scope) {
    // Dereferenced without a check because ApiNoti::build() makes the facade before returning it,
    // so the state isn't null.
    return *scope.read(apiProv);
}

const FileProv& fileProv(const Scope& scope) {
    return apiOf(scope).fileProv();
}
