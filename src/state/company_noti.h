#pragma once

#include "model/company_model.h"
#include "state/store.h"
#include "storage/current_company.h"

#include <QtGlobal>

/*
 * compProv's notifier: the company whose dashboard is open, as the state layer knows it. It starts as an
 * empty company and is set when a company is entered; edits of the company and a new logo are merged in. The
 * money format and the settings follow it. It is also the CurrentCompany the data facade and the file service
 * read the company's folder name from. Lives as long as the store, across companies.
 */
class CompanyNoti final : public Notifier<CompanyModel>, public CurrentCompany {
public:
    void set(const CompanyModel& company);
    // The held company merged with the edit (the edit's fields win where set).
    void merge(const CompanyModel& edit);

    CompanyModel currentCompany() const override { return state(); }

protected:
    CompanyModel build(Ref& ref) override;
};

inline constexpr Prov<CompanyNoti> compProv{Life::keepAlive};

/*
 * The open company's session: a counter that moves on whenever a company is entered or left. Every cell whose
 * state belongs to one company's database (data lists and their requests, aggregates, record, info and form
 * cells) watches it in its build, so that it is discarded then and rebuilt from the next company when next
 * used: ids and lists of one company must never show in another. A cell rebuilt while no company is open is
 * discarded again when the next one is entered. Lives as long as the store.
 */
class CompanyScopeNoti final : public Notifier<quint64> {
public:
    void discard();

protected:
    quint64 build(Ref& ref) override;
};

inline constexpr Prov<CompanyScopeNoti> companyScopeProv{Life::keepAlive};

// Discards every cell that belongs to the open company (see CompanyScopeNoti).
void invalidateCompanyScope(const Scope& scope);
