#pragma once

#include "model/enums.h"
#include "state/req_noti.h"
#include "state/store.h"
#include "ui/dashboard/search/fld_search.h"

#include <QList>
#include <QWidget>
#include <vector>

class BtnBase;
class QScrollArea;
class QHBoxLayout;

/*
 * The records a module list (or, in data mode, a data list) is filtered by: one large filled secondary
 * button per link of the kind's request, with the link's icon and the record's name, 10 apart on a strip 26
 * high that scrolls sideways by dragging. Pressing a button takes its link off the request, so the list is no
 * longer filtered by that record; a drag along the strip scrolls it instead, so the buttons act on a
 * completed tap. Shows nothing while there is no link. Owned by the module or data view that places it.
 */
class ModuleLinks final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleLinks)

public:
    static constexpr int stripHeight = 26;
    static constexpr int gap = 10;

    ModuleLinks(Store& store, EntityKind kind, bool dataMode, QWidget* parent = nullptr);

    // In the order of the request's links.
    QList<BtnBase*> buttons() const { return m_buttons; }
    QScrollArea* strip() const { return m_scroll; }

private:
    void follow();
    void removeLink(EntityKind linkKind);

    Store& m_store;
    ReqHold m_req;
    QScrollArea* m_scroll = nullptr;
    QHBoxLayout* m_row = nullptr;
    // Scrolls the strip while the pointer drags along it.
    QObject* m_drag = nullptr;
    QList<BtnBase*> m_buttons;
    // What the buttons show: links compare by kind alone, so the shown ones are kept to spot a new record.
    std::vector<LinkItem> m_shown;
};
