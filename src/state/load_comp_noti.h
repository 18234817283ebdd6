#pragma once

#include "core/async_state.h"
#include "core/res.h"
#include "model/company_model.h"
#include "state/store.h"

#include <QString>

/*
 * loadCompProv's notifier: entering the company with that name (its folder's), for the dashboard that shows
 * it. It starts loading and, from the event loop, enters the company (enterCompany); its state is then the
 * company's own record or the error. Keyed by the name, the company's identity: the ids of the company list
 * are only list positions. Goes as soon as no view watches it.
 */
class LoadCompNoti final : public Notifier<AsyncState<CompanyModel>, QString> {
protected:
    AsyncState<CompanyModel> build(Ref& ref) override;

private:
    void run(quint64 attempt);

    // Tells an entry started by an earlier build from the current one.
    quint64 m_attempt = 0;
};

inline constexpr Family<LoadCompNoti> loadCompProv{Life::autoDispose};

// Closes every modal, opens the company's database as the current one (closing the one open before), discards
// what belonged to the company open before and, on success, makes the company's record the current company
// (compProv). A failure leaves no company open.
Res<CompanyModel> enterCompany(Scope& scope, const CompanyModel& company);
// "Exit company": closes every modal, closes the company's database and discards what belonged to it.
void exitCompany(Scope& scope);
