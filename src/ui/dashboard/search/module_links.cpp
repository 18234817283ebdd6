/*
 * Keeps a strip of buttons in step with the links of a request. A change to the request runs
 * follow(), which rebuilds the whole row if the links differ from those last shown. A tap runs
 * removeLink(), which edits only the request, so the button itself disappears through follow() as
 * well.
 */
#include "ui/dashboard/search/module_links.h"

#include "ui/base/buttons/btn_base.h"
#include "ui/base/drag_scroll.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Order and length count too: the same links in another order, or one more at the end, make the
// lists differ.
bool sameLinks(const std::vector<LinkItem>& a, const std::vector<LinkItem>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const LinkItem& x, const LinkItem& y) {
        return x.kind == y.kind && x.id == y.id && x.name == y.name && x.icon == y.icon;
    });
}

} // namespace

ModuleLinks::ModuleLinks(Store& store, EntityKind kind, bool dataMode, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_req(store, kind, dataMode, [this] { follow(); }) {
    auto* content = new QWidget;
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(gap);
    m_row->addStretch(1);

    DragScroll* drag = nullptr;
    m_scroll = dragStrip(content, &drag);
    m_scroll->setFixedHeight(stripHeight);
    m_drag = drag;

    const int side = dataMode ? 0 : gap;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(side, 0, side, gap);
    column->addWidget(m_scroll);
    // Builds the buttons for links the request already holds.
    follow();
}

void ModuleLinks::follow() {
    if (!m_row) {
        return;
    }
    const std::vector<LinkItem>& links = m_req.state().links;
    // Must come before the early return: a new strip without links equals the empty m_shown and
    // would otherwise return without being hidden.
    setVisible(!links.empty());
    if (sameLinks(links, m_shown)) {
        return;
    }
    m_shown = links;
    // A button may be the one whose tap removed its link: it goes once its handler returned.
    for (BtnBase* button : std::as_const(m_buttons)) {
        // deleteLater() leaves the old button alive for now, so it is taken out of the row and
        // hidden at once to make way for the new ones.
        m_row->removeWidget(button);
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    QWidget* content = m_scroll->widget();
    for (const LinkItem& link : links) {
        const EntityKind linkKind = link.kind;
        auto* button = new BtnBase(m_store,
                                   BtnSpec{.onTap = [this, linkKind] { removeLink(linkKind); },
                                           .icon = link.icon,
                                           .text = link.name,
                                           .bg = [](const AppTheme& t) { return t.secondary; },
                                           .fg = [](const AppTheme& t) { return t.bg; },
                                           .lg = true,
                                           .tooltip = link.exportName()},
                                   content);
        // Lets the drag handler see mouse events that land on a button, not just those on the
        // gaps.
        button->installEventFilter(m_drag);
        // The count so far is the insert position: the first button goes to 0, the second to 1,
        // and the stretch stays last, keeping the buttons to the left.
        m_row->insertWidget(static_cast<int>(m_buttons.size()), button);
        m_buttons << button;
    }
}

// The request removes by index, so the link's current position is looked up at the tap; a kind no
// longer present is ignored.
void ModuleLinks::removeLink(EntityKind linkKind) {
    const std::vector<LinkItem>& links = m_req.state().links;
    const auto found = std::find_if(links.begin(), links.end(),
                                    [linkKind](const LinkItem& l) { return l.kind == linkKind; });
    if (found != links.end()) {
        m_req.noti().removeLink(static_cast<int>(found - links.begin()));
    }
}
