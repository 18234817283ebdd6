#pragma once

#include "model/records.h"

#include <QString>
#include <concepts>
#include <type_traits>

/*
 * What a form of each record type starts from: FormRecord<T>::create() is the fresh record of an add form and
 * the base of every form's result. Nested records a form's fields write into are present and empty, and
 * nested entity records carry their own kind, so that a field can tell which kind it refers to.
 */

// The record types a form edits: the entity records, attached files and document templates.
template <typename T>
concept FormRecordType = EntityRecord<T> || std::same_as<T, FileModel> || std::same_as<T, TemplateModel>;

template <FormRecordType T>
struct FormRecord final {
    static T create() {
        T out{};
        if constexpr (std::same_as<T, ProductModel> || std::same_as<T, MaterialModel>) {
            out.inventory = InventoryModel{};
        } else if constexpr (std::same_as<T, VariantModel>) {
            out.product = ProductModel{};
            out.inventory = InventoryModel{};
        } else if constexpr (std::same_as<T, PersonModel> || std::same_as<T, AddressModel>) {
            out.relation = RelationModel{};
        } else if constexpr (std::same_as<T, InvoiceModel>) {
            out.vendor = VendorModel{};
            out.addrBill = AddressModel{};
            out.addrShip = AddressModel{};
            out.contactBill = PersonModel{};
            out.contactShip = PersonModel{};
        } else if constexpr (std::same_as<T, PaymentModel>) {
            out.invoice = InvoiceModel{};
        } else if constexpr (std::same_as<T, BoxModel>) {
            out.addr = AddressModel{};
            out.inventory = InventoryModel{};
            out.batch = BoxModel{};
        } else if constexpr (std::same_as<T, MovementModel>) {
            out.addrFrom = AddressModel{};
            out.addrTo = AddressModel{};
            out.invoice = InvoiceModel{};
        } else if constexpr (std::same_as<T, FileModel>) {
            out.entity = EntityModel{};
        } else if constexpr (std::same_as<T, TemplateModel>) {
            out.kind = DocKind::none;
        }
        return out;
    }

    // The fresh record that stands for `stored` in a result: it carries only the stored record's identity.
    static T identifying(const T& stored) {
        T out = create();
        if constexpr (std::same_as<T, TemplateModel>) {
            out.kind = stored.kind;
        } else {
            out.id = stored.id;
        }
        return out;
    }

    // The record in log lines.
    static QString text(const T& record) {
        if constexpr (std::same_as<T, TemplateModel>) {
            return QStringLiteral("template: ") + enumText(record.kind);
        } else {
            return record.toText();
        }
    }
};
