#pragma once

#include "ui/info/entity_info.h"
#include "ui/info/info_common.h"

/*
 * The panel of a catalogue item (product, variant, material): the common rows and its stock, "Unit Price",
 * "In Stock" (red while low) and "Warn Stock Level".
 */
template <EntityRecord T>
class InventoryInfo final : public EntityInfo<T> {
public:
    InventoryInfo(Store& store, const T& record, QWidget* parent = nullptr)
        : EntityInfo<T>(store, record, std::nullopt, parent) {
        this->start();
    }

protected:
    QList<InfoItem> itemBuilder(const T& record) override {
        return InfoCommon::inventory(this->m_store, record.inventory);
    }
};

using ProductInfo = InventoryInfo<ProductModel>;
using VariantInfo = InventoryInfo<VariantModel>;
using MaterialInfo = InventoryInfo<MaterialModel>;
