#pragma once

#include "model/company_model.h"
#include "state/load_comp_noti.h"
#include "ui/theme_ref.h"

#include <QWidget>
#include <functional>

class WhenHost;

/*
 * The page of an entered company. It watches the entry of the company (loadCompProv): while the company
 * loads, the waiting bar; when it fails, the error and, 10 below, the "Exit company" button, centred and at
 * most 360 wide; once loaded, the company's page with the exit button at the top left and help at the top
 * right. Leaving is the caller's: `onExit` runs on "Exit company".
 */
class DashboardView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardView)

public:
    static constexpr char16_t exitIcon = 0xF060;
    static constexpr char16_t helpIcon = 0xF059;
    static constexpr int errorWidth = 360;

    DashboardView(Store& store, const CompanyModel& company, std::function<void()> onExit,
                  QWidget* parent = nullptr);

    QString companyName() const { return m_name; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    QWidget* errorPage(const QString& message);
    QWidget* loadedPage(const CompanyModel& company);

    ThemeRef m_theme;
    QString m_name;
    std::function<void()> m_exit;
    Watch<LoadCompNoti> m_load;
    WhenHost* m_host;
};
