#include "model/company_model.h"

using namespace Qt::StringLiterals;
using namespace SqlMapExt;

CompanyModel CompanyModel::fromMap(const Row& row, const Prefix& prefix) {
    CompanyModel out;
    out.readEntity(row, prefix);
    out.currMu = intDb(row, u"curr_mu"_s, prefix);
    out.currSym = strDb(row, u"curr_sym"_s, prefix);
    out.legalName = strDb(row, u"legal_name"_s, prefix);
    out.logoSrc = strDb(row, u"logo_src"_s, prefix);
    return out;
}

ColMap CompanyModel::toMap() const {
    ColMap map;
    ColPut::integer(map, u"id"_s, id);
    ColPut::integerKeepZero(map, u"curr_mu"_s, currMu);
    ColPut::text(map, u"curr_sym"_s, currSym);
    ColPut::text(map, u"legal_name"_s, legalName);
    ColPut::text(map, u"logo_src"_s, logoSrc);
    return map;
}

CompanyModel CompanyModel::merge(const CompanyModel& edit) const {
    CompanyModel out;
    out.mergeEntity(*this, edit);
    out.currMu = Merge::editOr(edit.currMu, currMu);
    out.currSym = Merge::editOr(edit.currSym, currSym);
    out.legalName = Merge::editOr(edit.legalName, legalName);
    out.logoSrc = Merge::editOr(edit.logoSrc, logoSrc);
    return out;
}

CompanyModel CompanyModel::strip() const {
    CompanyModel out = *this;
    out.stripEntity();
    return out;
}
