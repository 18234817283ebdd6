#pragma once

#include "api/api.h"
#include "io/platform.h"
#include "state/store.h"

#include <memory>

/*
 * platformProv's notifier: the desktop services (file dialogs, opening addresses) that the window layer
 * supplies once it is set up (set()). It is itself the Platform handed to the data facade and forwards every
 * call to the supplied one; before one is supplied, or after it is withdrawn (set(nullptr)), dialogs answer
 * nothing and nothing opens. So the facade can be made before the window exists, and the window can go
 * before the store. Lives as long as the store.
 */
class PlatformNoti final : public Notifier<Platform*>, public Platform {
public:
    // The platform is not owned and must stay alive until it is withdrawn.
    void set(Platform* platform);

    std::optional<QString> pickImage() override;
    std::optional<QStringList> pickForUpload(bool allowMany, const QStringList& allowedExtensions,
                                             const QString& title, PickType type) override;
    std::optional<QString> pickForSave(const QString& name, const QString& extension) override;
    bool openUrl(const QUrl& url) override;

protected:
    Platform* build(Ref& ref) override;
};

inline constexpr Prov<PlatformNoti> platformProv{Life::keepAlive};

/*
 * apiProv's notifier: the one data facade of the store, made on first use and kept for the store's life
 * (an invalidation hands out the same facade, with the same open company). It reads the current company from
 * compProv and reaches the desktop through platformProv. The state is the facade itself; it stays valid as
 * long as the store.
 */
class ApiNoti final : public Notifier<Api*> {
public:
    ApiNoti();
    ~ApiNoti() override;

protected:
    Api* build(Ref& ref) override;

private:
    std::unique_ptr<Api> m_api;
};

inline constexpr Prov<ApiNoti> apiProv{Life::keepAlive};

// The store's data facade.
Api& apiOf(const Scope& scope);
// The file service of the open company.
const FileProv& fileProv(const Scope& scope);
