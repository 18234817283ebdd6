/*
 * Stacks the docked panels at the bottom of a column and divides its height among them. arrange
 * first tells the panels whether the drop dialog shows, then collects the visible ones, measures
 * them, shares out the free height and places them from the bottom up. Requests for a new layout
 * from below are passed to the owner through the callback, and the owner calls arrange again.
 */
#include "ui/modal/modal_manager.h"

#include "ui/modal/modal.h"

#include <QEvent>
#include <algorithm>
#include <vector>

// The width has to be settled first, because wrapped text gets taller as it gets narrower.
int ModalManager::naturalHeight(const QWidget* widget, int width) {
    return widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
}

ModalManager::ModalManager(Store& store, const BodyViews& views, std::function<void()> changed,
                           QWidget* parent)
    : QWidget(parent)
    , m_store(&store)
    , m_changed(changed)
    , m_data(new Modal(store, ModalKind::data, views, changed, this))
    , m_info(new Modal(store, ModalKind::info, views, changed, this))
    , m_form(new Modal(store, ModalKind::form, views, changed, this)) {}

Modal* ModalManager::panel(ModalKind kind) const {
    switch (kind) {
    case ModalKind::data:
        return m_data;
    case ModalKind::info:
        return m_info;
    case ModalKind::form:
        return m_form;
    default:
        return nullptr;
    }
}

void ModalManager::setDropDialog(QWidget* dialog) {
    if (m_drop) {
        m_drop->deleteLater();
    }
    m_drop = dialog;
    if (dialog) {
        // Qt hides a widget when it gets a new parent, so the dialog stays out of the layout until
        // it is shown.
        dialog->setParent(this);
    }
}

bool ModalManager::event(QEvent* event) {
    // A panel's size changed, or the drop dialog came or went.
    if (event->type() == QEvent::LayoutRequest && m_changed) {
        m_changed();
    }
    return QWidget::event(event);
}

bool ModalManager::dropShown() const {
    // isHidden tells whether the dialog itself was hidden; isVisible would also be false whenever
    // the layer around it is hidden.
    return m_drop && !m_drop->isHidden();
}

// The column must have its geometry before the call: widths and free height come from it, and
// windowHeight serves just for the cap. The region returned is in the column's own coordinates.
QRegion ModalManager::arrange(int windowHeight) {
    const bool drop = dropShown();
    // Has to come before wantsVisible is asked, which depends on it.
    for (Modal* panel : {m_data, m_info, m_form}) {
        panel->setDropShown(drop);
    }
    const ShownState shown = m_store->read(shownProv);
    const int width = this->width();
    const int cap = qFloor(windowHeight * maxHeightShare);

    struct Entry {
        QWidget* widget;
        DockFlex flex;
        int height = 0;
    };
    // Top to bottom.
    std::vector<Entry> entries;
    if (drop) {
        entries.push_back({m_drop, DockFlex{}});
    }
    for (Modal* panel : {m_data, m_info, m_form}) {
        if (panel->wantsVisible()) {
            entries.push_back({panel, dockFlex(panel->kind(), shown)});
        }
    }
    int fixed = 0;
    int flexSum = 0;
    for (Entry& entry : entries) {
        entry.height = std::min(naturalHeight(entry.widget, width), cap);
        if (entry.flex.flex == 0) {
            fixed += entry.height;
        } else {
            flexSum += entry.flex.flex;
        }
    }
    const int gaps = gap * static_cast<int>(entries.size());
    // One gap for each entry, the lowest included. The floor of 0 covers a column too short for
    // its fixed panels.
    const int free = std::max(0, height() - fixed - gaps);
    for (Entry& entry : entries) {
        if (entry.flex.flex == 0) {
            continue;
        }
        // With a column of 900, a window of 1000 and three panels of flex 1, the gaps take 30, the
        // free height is 870 and each share is 290, under the cap of 690. Entries with flex 0 were
        // skipped, so flexSum is not zero here.
        const int share = std::min(free * entry.flex.flex / flexSum, cap);
        // A tight panel fills its share even when its content is shorter; the others take no more
        // than they ask for.
        entry.height = entry.flex.tight ? share : std::min(entry.height, share);
    }
    QRegion covered;
    int bottom = height();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // Working upwards leaves unused height at the top. In a column of 600 a single panel of
        // 200 gets its gap first and then spans 390 to 590.
        bottom -= gap;
        const QRect box(0, bottom - it->height, width, it->height);
        it->widget->setGeometry(box);
        it->widget->show();
        covered += box;
        bottom -= it->height;
    }
    for (Modal* panel : {m_data, m_info, m_form}) {
        if (!panel->wantsVisible()) {
            panel->hide();
        }
    }
    return covered;
}
