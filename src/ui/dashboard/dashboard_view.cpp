#include "ui/dashboard/dashboard_view.h"

#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/error_text.h"
#include "ui/base/txt.h"
#include "ui/help/help_modal.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

DashboardView::DashboardView(Store& store, const CompanyModel& company, std::function<void()> onExit,
                             QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_name(company.name.value_or(QString()))
    , m_exit(std::move(onExit))
    , m_host(new WhenHost) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host);
    m_load = store.watch(loadCompProv(m_name), [this] { follow(); });
    follow();
}

void DashboardView::follow() {
    Store& store = m_theme.store();
    const AsyncState<CompanyModel>& state = m_load.value();
    if (const AsyncError* error = state.errorPtr()) {
        m_host->setView(errorPage(error->message), false, false);
        return;
    }
    m_host->show(store, state, [this](const CompanyModel& company) { return loadedPage(company); });
}

QWidget* DashboardView::errorPage(const QString& message) {
    Store& store = m_theme.store();
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->addStretch(1);
    auto* box = new QWidget;
    box->setMaximumWidth(errorWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new ErrorText(store, message));
    column->addWidget(BtnStd::prim(store, exitIcon, QStringLiteral("Exit company"), [this] { m_exit(); }), 0,
                      Qt::AlignHCenter);
    outer->addWidget(box, 0, Qt::AlignHCenter);
    outer->addStretch(1);
    return page;
}

QWidget* DashboardView::loadedPage(const CompanyModel& company) {
    Store& store = m_theme.store();
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(BtnIcon::bg(
                        store, exitIcon, [this] { m_exit(); }, QStringLiteral("Exit company")),
                    0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(BtnIcon::bg(
                        store, helpIcon, [&store] { HelpModal::toggle(store); }, QStringLiteral("Help")),
                    0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Txt::display(store, company.name.value_or(QString()), Qt::AlignHCenter), 1, 1,
                    Qt::AlignCenter);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    return page;
}

void DashboardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_theme->canvas));
}
