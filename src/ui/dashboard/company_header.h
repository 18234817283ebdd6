#pragma once

#include "core/res.h"
#include "state/company_noti.h"
#include "ui/theme_ref.h"

#include <QImage>
#include <QString>
#include <QWidget>

class Txt;

namespace CompanyLogo {
// The logo file of the current company; nothing when it has none.
Res<QString> path(Ref& ref);
} // namespace CompanyLogo

// The current company's logo path, computed again whenever the current company changes.
inline constexpr Prov<Computed<Res<QString>, &CompanyLogo::path>> logoProv{Life::autoDispose};

/*
 * What the header's buttons do with the open company. Failures show in the alert slot and change nothing.
 */
namespace CompanyHeaderActs {
// Lets the user pick an image, stores it as "logo" with the picked file's extension in the company's Files
// folder and makes it the logo.
void pickLogo(Store& store);
// The company form on the record as stored now, the name and the currency's minor units fixed; a save is
// merged into the current company and sets the money format.
void edit(Store& store);
} // namespace CompanyHeaderActs

/*
 * The logo of the current company, fitted into 54 high and at most 200 wide. The file is read anew whenever
 * logoProv changes, so a new picture under the same name shows; nothing shows when there is no readable
 * file.
 */
class LogoView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LogoView)

public:
    static constexpr int logoHeight = 54;
    static constexpr int maxWidth = 200;

    explicit LogoView(Store& store, QWidget* parent = nullptr);

    // The picture as read, null when none shows.
    const QImage& image() const { return m_image; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void reload();

    Watch<Computed<Res<QString>, &CompanyLogo::path>> m_path;
    QImage m_image;
    QSize m_size;
};

/*
 * The top of the dashboard canvas: a row, 10 apart, of the company logo, the company name in header style,
 * and the buttons "Pick company logo", "Edit company details", "Open company folder in file system" and "Back
 * up this company". Follows the current company (compProv).
 */
class CompanyHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CompanyHeader)

public:
    static constexpr char16_t logoIcon = 0xF03E;
    static constexpr char16_t editIcon = 0xF303;
    static constexpr char16_t folderIcon = 0xF07B;
    static constexpr char16_t backupIcon = 0xF187;

    explicit CompanyHeader(Store& store, QWidget* parent = nullptr);

    LogoView* logo() const { return m_logo; }
    Txt* nameText() const { return m_name; }

private:
    Watch<CompanyNoti> m_company;
    LogoView* m_logo;
    Txt* m_name;
};
