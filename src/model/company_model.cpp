/*
 * Maps the company record to and from its row and merges edits field by field. The plain text
 * details share one table of member pointers and column names that fromMap, toMap and merge each
 * walk, so a detail added there is read, written and merged alike. The remaining fields are named
 * one by one in each of the three.
 */
#include "model/company_model.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

namespace {

// The seller's details and their columns.
using Detail = std::optional<QString> CompanyModel::*;
// The count appears in both array types and must grow with the list. Set higher than the number of
// entries, it would leave a null member pointer at the end, which the loops would dereference.
const std::array<std::pair<Detail, QString>, 11>& details() {
    static const std::array<std::pair<Detail, QString>, 11> all{{
        {&CompanyModel::address, u"address"_s},
        {&CompanyModel::taxNo, u"tax_no"_s},
        {&CompanyModel::vatNo, u"vat_no"_s},
        {&CompanyModel::regNo, u"reg_no"_s},
        {&CompanyModel::email, u"email"_s},
        {&CompanyModel::phone, u"phone"_s},
        {&CompanyModel::website, u"website"_s},
        {&CompanyModel::bankHolder, u"bank_holder"_s},
        {&CompanyModel::iban, u"iban"_s},
        {&CompanyModel::bic, u"bic"_s},
        {&CompanyModel::payTerms, u"pay_terms"_s},
    }};
    return all;
}

} // namespace

CompanyModel CompanyModel::fromMap(const Row& row, const Prefix& prefix) {
    CompanyModel out;
    out.readEntity(row, prefix);
    out.currMu = intDb(row, u"curr_mu"_s, prefix);
    out.currSym = strDb(row, u"curr_sym"_s, prefix);
    out.legalName = strDb(row, u"legal_name"_s, prefix);
    out.logoSrc = strDb(row, u"logo_src"_s, prefix);
    for (const auto& [member, column] : details()) {
        out.*member = strDb(row, column, prefix);
    }
    return out;
}

ColMap CompanyModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    // Zero decimals is a real setting. ColPut::integer would store it as NULL, which reads back as
    // absent and so means 2.
    ColPut::integerKeepZero(map, u"curr_mu"_s, currMu);
    ColPut::text(map, u"curr_sym"_s, currSym);
    ColPut::text(map, u"legal_name"_s, legalName);
    ColPut::text(map, u"logo_src"_s, logoSrc);
    for (const auto& [member, column] : details()) {
        ColPut::text(map, column, this->*member);
    }
    return map;
}

CompanyModel CompanyModel::merge(const CompanyModel& edit) const {
    CompanyModel out;
    out.mergeEntity(*this, edit);
    out.currMu = Merge::editOr(edit.currMu, currMu);
    out.currSym = Merge::editOr(edit.currSym, currSym);
    out.legalName = Merge::editOr(edit.legalName, legalName);
    out.logoSrc = Merge::editOr(edit.logoSrc, logoSrc);
    for (const auto& [member, column] : details()) {
        // A detail emptied in the edit is set to "", not absent, so it wins over the stored text
        // and toMap then writes NULL.
        out.*member = Merge::editOr(edit.*member, this->*member);
    }
    return out;
}

CompanyModel CompanyModel::strip() const {
    CompanyModel out = *this;
    out.stripEntity();
    return out;
}
