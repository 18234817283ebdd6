/*
 * Builds the widgets that stand for a loading, failed or empty asynchronous state, and swaps such
 * widgets inside a host. The functions hand back parentless views for the caller to own, and
 * errorShown settles what becomes of an error view that the options replace. WhenHost::setView
 * then takes a view over, gives it a parent through its layout and retires the one before.
 */
#include "ui/base/base_when.h"

#include "ui/base/error_text.h"
#include "ui/base/icon_view.h"
#include "ui/base/tip.h"
#include "ui/base/waiting_bar.h"

#include <QVBoxLayout>

namespace {

constexpr char16_t loadingIcon = 0xF837;
constexpr char16_t warningIcon = 0xF071;
constexpr int compactIconSize = 12;

// Lines a view up with the rows of a module: 10 in from either side.
QWidget* inset(QWidget* view) {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->addWidget(view);
    return box;
}

} // namespace

namespace when_detail {

QWidget* loadingView(Store& store, bool compact, bool module) {
    // The icon is returned before the module flag is looked at, so the compact form gets no inset.
    if (compact) {
        return new IconView(
            store, loadingIcon, compactIconSize, [](const AppTheme& t) { return t.textLight; },
            IconSet::brands);
    }
    QWidget* bar = new WaitingBar(store);
    return module ? inset(bar) : bar;
}

QWidget* errorView(Store& store, const QString& message, bool compact, bool module) {
    if (compact) {
        auto* icon =
            new IconView(store, warningIcon, compactIconSize, [](const AppTheme& t) { return t.error; });
        icon->setToolTip(Tip::plain(message));
        return icon;
    }
    QWidget* error = new ErrorText(store, message);
    return module ? inset(error) : error;
}

QWidget* emptyView() {
    auto* empty = new QWidget;
    empty->setFixedSize(0, 0);
    return empty;
}

QWidget* errorShown(QWidget* errorView, const WhenOpts& opts) {
    if (!opts.errBuilder) {
        return errorView;
    }
    QWidget* instead = opts.errBuilder(errorView);
    if (!instead) {
        return errorView;
    }
    // A builder that wrapped the error view has given it a parent, and it lives on inside the
    // replacement. Still parentless, it belongs to nobody and would leak.
    if (instead != errorView && !errorView->parent()) {
        delete errorView;
    }
    return instead;
}

} // namespace when_detail

WhenHost::WhenHost(bool keepWhileLoading, QWidget* parent)
    : QWidget(parent)
    , m_keep(keepWhileLoading) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WhenHost::setView(QWidget* view, bool loading, bool value) {
    // The view came with its ownership, so a busy view that is not wanted is deleted here.
    // m_showsValue stays true, so further loading states are skipped too, until a value or an
    // error arrives.
    if (loading && m_keep && m_showsValue) {
        delete view;
        return;
    }
    if (m_view) {
        // The old view may be the one whose event led here.
        layout()->removeWidget(m_view);
        // deleteLater waits for the event loop; without hiding, the old view would stay visible
        // beside the new one until then.
        m_view->hide();
        m_view->deleteLater();
    }
    m_view = view;
    m_showsValue = value;
    if (m_view) {
        layout()->addWidget(m_view);
    }
}
