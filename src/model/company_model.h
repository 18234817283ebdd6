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

    // The seller's details printed on invoices, each optional: the postal address (several lines), the tax,
    // VAT and company registration numbers, how to reach the company, the bank account payments go to and
    // the default payment terms ("Payable within 30 days").
    std::optional<QString> address;
    std::optional<QString> taxNo;
    std::optional<QString> vatNo;
    std::optional<QString> regNo;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> website;
    std::optional<QString> bankHolder;
    std::optional<QString> iban;
    std::optional<QString> bic;
    std::optional<QString> payTerms;

    CompanyModel()
        : EntityModel(entityKind) {}

    static CompanyModel fromMap(const Row& row, const Prefix& prefix = std::nullopt);
    // "id", "curr_mu", "curr_sym", "legal_name", "logo_src" and the details: "address", "tax_no", "vat_no",
    // "reg_no", "email", "phone", "website", "bank_holder", "iban", "bic", "pay_terms".
    ColMap toMap() const;
    CompanyModel merge(const CompanyModel& edit) const;
    CompanyModel strip() const;
};
static_assert(EntityRecord<CompanyModel>);
