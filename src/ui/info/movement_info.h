#pragma once

#include "ui/info/entity_info.h"

/*
 * The panel of a stock movement: its status (in the status colour), when it shipped and was procured, its
 * Origin and Destination, and in a framed box its items. Until procured it offers the statuses it is not in
 * ("Pending", "Ship"), "Procure" and "Export" (the delivery note, a draft while pending); procured, it is an
 * immutable log entry: no Edit, only "Export".
 */
class MovementInfo final : public EntityInfo<MovementModel> {
public:
    static constexpr char16_t pendingIcon = 0xF4DE;
    static constexpr char16_t shipIcon = 0xF48B;
    static constexpr char16_t procureIcon = 0xF772;
    static constexpr char16_t exportIcon = 0xF56E;

    MovementInfo(Store& store, const MovementModel& record, QWidget* parent = nullptr);

protected:
    bool canEdit(const MovementModel& record) const override;
    QList<QWidget*> actionBuilder(const MovementModel& record) override;
    QList<InfoItem> itemBuilder(const MovementModel& record) override;
};
