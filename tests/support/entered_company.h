#pragma once

#include "model/company_model.h"
#include "state/api_noti.h"
#include "state/load_comp_noti.h"

#include <QString>
#include <optional>

namespace test {

inline CompanyModel named(const QString& name, std::optional<qint64> currMu = std::nullopt) {
    CompanyModel company;
    company.name = name;
    company.currMu = currMu;
    return company;
}

/*
 * A new company added through the facade of a store and entered; left and deleted again when this goes. The
 * store has its platform already and outlives this. `prefix` and a running number name the company, so a test
 * never meets the company of an earlier one.
 */
class EnteredCompany final {
public:
    EnteredCompany(Store& store, const QString& prefix, std::optional<qint64> currMu = std::nullopt)
        : m_store(store)
        , m_name(prefix + QLatin1Char(' ') + QString::number(++next())) {
        const CompanyModel company = named(m_name, currMu);
        const Res<CompanyModel> added = apiOf(m_store).addCompany(company);
        m_entered = added.isOk() ? enterCompany(m_store, company) : Res<CompanyModel>(added);
    }
    ~EnteredCompany() {
        exitCompany(m_store);
        apiOf(m_store).deleteCompany(named(m_name));
    }
    EnteredCompany(const EnteredCompany&) = delete;
    EnteredCompany& operator=(const EnteredCompany&) = delete;

    const QString& name() const { return m_name; }
    // The record entered, or why adding or entering failed.
    const Res<CompanyModel>& entered() const { return m_entered; }

private:
    static int& next() {
        static int count = 0;
        return count;
    }

    Store& m_store;
    QString m_name;
    Res<CompanyModel> m_entered = resNull();
};

} // namespace test
