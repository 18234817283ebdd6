#pragma once

#include "model/company_model.h"
#include "state/load_comp_noti.h"
#include "ui/theme_ref.h"

#include <QWidget>
#include <functional>

class CanvasViewer;
class WhenHost;

/*
 * The page of an entered company. It watches the entry of the company (loadCompProv): while the company
 * loads, the waiting bar; when it fails, the error and, 10 below it, the "Exit company" button, centred and
 * at most 360 wide, and nothing else; once loaded, the canvas filling the page with the company header and
 * the module rows 74 apart, the exit button 10 in from the top left and "Fit to window" (also Ctrl+0), "Help"
 * and "Settings" 10 in from the top right. The canvas opens fitted to the page's width. Leaving is the
 * caller's: `onExit` runs on "Exit company".
 */
class DashboardView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardView)

public:
    static constexpr char16_t exitIcon = 0xF060;
    static constexpr char16_t fitIcon = 0xF31E;
    static constexpr char16_t helpIcon = 0xF059;
    static constexpr char16_t settingsIcon = 0xF0AD;
    static constexpr int errorWidth = 360;
    static constexpr int edge = 10;
    static constexpr int rowGap = 74;

    DashboardView(Store& store, const CompanyModel& company, std::function<void()> onExit,
                  QWidget* parent = nullptr);

    QString companyName() const { return m_name; }
    // The canvas once the company is loaded.
    CanvasViewer* canvas() const;

    // "Settings": the modal layer first when nothing shows it, then the panel toggled.
    static void toggleSettings(Store& store);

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
