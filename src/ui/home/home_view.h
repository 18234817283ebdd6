#pragma once

#include "model/company_model.h"
#include "ui/app_shell/version_check.h"
#include "ui/theme_ref.h"

#include <QWidget>
#include <functional>

class CompanyModule;
class QScrollArea;
class WhenHost;

// What the home view asks of the window.
struct HomeActions final {
    // Enters the company (the window changes page).
    std::function<void(const CompanyModel&)> enter;
    // Opens the licence page.
    std::function<void()> licenses;
};

/*
 * The first page: centred, at most 700 by 700 and 10 from the sides and 30 from the top and bottom, a column
 * 30 apart, vertically centred, of the brand (the icon and the word
 * "morvane" in the primary colour), the company list, and a bottom row with the version check, help, the web
 * site and the open-source licences. A window too low for the column scrolls it instead of squeezing it.
 */
class HomeView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HomeView)

public:
    static constexpr int maxSide = 700;
    static constexpr char16_t helpIcon = 0xF059;
    static constexpr char16_t webIcon = 0xF0AC;
    static constexpr char16_t licenseIcon = 0xF573;
    static constexpr char16_t updateIcon = 0xF0AA;

    HomeView(Store& store, HomeActions actions, QWidget* parent = nullptr);

    CompanyModule* companies() const { return m_companies; }
    // The version block as it shows now.
    QWidget* versionView() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void followVersion();
    QWidget* versionRow(const AppVersion& version);

    ThemeRef m_theme;
    HomeActions m_actions;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_content = nullptr;
    CompanyModule* m_companies;
    WhenHost* m_version;
    Watch<AppVersionNoti> m_versionState;
};
