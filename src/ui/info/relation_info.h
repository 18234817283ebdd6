#pragma once

#include "ui/info/entity_info.h"
#include "ui/info/info_common.h"

/*
 * The panel of a person or an address: who owns it ("Relation"), the vendor it belongs to, and its "Info"
 * text (contact details, address lines).
 */
template <EntityRecord T>
class RelationInfo final : public EntityInfo<T> {
public:
    RelationInfo(Store& store, const T& record, QWidget* parent = nullptr)
        : EntityInfo<T>(store, record, std::nullopt, parent) {
        this->start();
    }

protected:
    QList<InfoItem> itemBuilder(const T& record) override {
        Store& store = this->m_store;
        return {InfoCommon::relation(store, record.relation),
                InfoCommon::vendor(store, record.relation ? record.relation->vendor : std::nullopt),
                InfoItem::str(store, QStringLiteral("Info"), record.info)};
    }
};

using PersonInfo = RelationInfo<PersonModel>;
using AddressInfo = RelationInfo<AddressModel>;
