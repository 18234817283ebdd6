#include "state/load_comp_noti.h"

#include "state/api_noti.h"
#include "state/company_noti.h"
#include "state/modal_notifier.h"

#include <QTimer>

AsyncState<CompanyModel> LoadCompNoti::build(Ref& ref) {
    // Entering changes other cells, which a build must not do: it runs from the event loop, and not at all
    // once this cell has gone.
    const quint64 attempt = ++m_attempt;
    QTimer::singleShot(0, ref.context(), [this, attempt] { run(attempt); });
    return AsyncState<CompanyModel>::loading();
}

void LoadCompNoti::run(quint64 attempt) {
    if (attempt != m_attempt) {
        return;
    }
    CompanyModel company;
    company.name = arg();
    const Res<CompanyModel> entered = enterCompany(ref(), company);
    if (entered.isErr()) {
        setState(AsyncState<CompanyModel>::error(*entered.error()));
        return;
    }
    setState(AsyncState<CompanyModel>::data(entered.value().value_or(CompanyModel())));
}

Res<CompanyModel> enterCompany(Scope& scope, const CompanyModel& company) {
    closeAllModals(scope);
    Res<CompanyModel> loaded = apiOf(scope).loadCompany(company);
    // After the switch, whatever its outcome: the company open before is closed now, and a cell that rebuilds
    // at once must read the new one.
    invalidateCompanyScope(scope);
    if (loaded.hasValue()) {
        scope.notifier(compProv).set(*loaded.value());
    }
    return loaded;
}

void exitCompany(Scope& scope) {
    closeAllModals(scope);
    apiOf(scope).unloadCompany();
    invalidateCompanyScope(scope);
}
