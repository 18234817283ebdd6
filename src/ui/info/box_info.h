#pragma once

#include "ui/info/entity_info.h"

/*
 * The panel of a storage box, its name row labelled "Content": how much it holds, how many pieces, where it
 * is ("Not Tracked" without an address) and the catalogue item it holds.
 */
class BoxInfo final : public EntityInfo<BoxModel> {
public:
    BoxInfo(Store& store, const BoxModel& record, QWidget* parent = nullptr);

protected:
    QList<InfoItem> itemBuilder(const BoxModel& record) override;
};
