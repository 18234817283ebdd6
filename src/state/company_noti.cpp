/*
 * Keeps the open company and a session counter whose changes make the cells watching it start
 * over.
 */
#include "state/company_noti.h"

void CompanyNoti::set(const CompanyModel& company) {
    setState(company);
}

void CompanyNoti::merge(const CompanyModel& edit) {
    setState(state().merge(edit));
}

CompanyModel CompanyNoti::build(Ref&) {
    return CompanyModel();
}

void CompanyScopeNoti::discard() {
    // Only the change counts, say 3 to 4; the number itself carries nothing.
    setState(state() + 1);
}

quint64 CompanyScopeNoti::build(Ref&) {
    return 0;
}

void invalidateCompanyScope(const Scope& scope) {
    scope.notifier(companyScopeProv).discard();
}
