#pragma once

#include "model/entity_model.h"

/*
 * The company itself: entity 1 of its own database, with its currency and logo. Table "company", one row.
 * The current company is held by the state layer; this is plain data.
 */
struct CompanyModel final : EntityModel {
    static constexpr EntityKind entityKind = EntityKind::company;

    // Decimals of the currency (its minor unit); 0 is written; absent means 2.
    std::optional<qint64> currMu;
    // Symbol shown before amounts.
    std::optional<QString> currSym;
    std::optional<QString> legalName;
    // File name of the logo inside the company folder.
    std::optional<QString> logoSrc;

    CompanyModel()
        : EntityModel(entityKind) {}

    static CompanyModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "curr_mu", "curr_sym", "legal_name", "logo_src".
    ColMap toMap() const;
    CompanyModel merge(const CompanyModel& edit) const;
    CompanyModel strip() const;
};
static_assert(EntityRecord<CompanyModel>);
