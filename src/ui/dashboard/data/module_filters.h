#pragma once

#include "model/enums.h"
#include "state/req_noti.h"
#include "storage/filter_req.h"
#include "ui/base/buttons/btn_toggle.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

/*
 * One filter of a module as its button shows it: the request part (slot, column, conditions, labels), the
 * tooltip, the icon for each status and the colour the status takes (nothing: the button's own default).
 */
struct FilterDef final {
    FilterReq req;
    QString tooltip;
    std::function<Icon(std::optional<bool> status)> icon;
    TripleColorFn color{};
};

/*
 * The three-state filter button of one filter of a kind: shows the filter's status in the kind's module
 * request (or its data request) and toggles it there when pressed. Follows the request while it lives.
 */
class ModuleFilterBtn final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleFilterBtn)

public:
    ModuleFilterBtn(Store& store, EntityKind kind, bool dataView, FilterDef def, QWidget* parent = nullptr);

    // The status shown now: nothing when the filter is off.
    std::optional<bool> status() const;
    BtnTripleToggle* button() const { return m_button; }

private:
    ReqNoti& request() const;
    void follow();

    FilterDef m_def;
    Watch<ReqNoti> m_module;
    Watch<ReqDataNoti> m_data;
    BtnTripleToggle* m_button;
};

namespace ModuleFilters {

// The kind's filters with their buttons' looks, in slot order; empty for kinds without filters.
std::vector<FilterDef> table(EntityKind kind);
// The kind's filters, in slot order.
std::vector<FilterReq> defs(EntityKind kind);
// One button per filter of the kind, acting on its data request when `data`, else on its module request.
QList<QWidget*> buttons(Store& store, EntityKind kind, bool data, QWidget* parent);

} // namespace ModuleFilters
