#pragma once

#include "model/enums.h"
#include "state/module_noti.h"
#include "ui/theme_ref.h"

#include <QString>
#include <QWidget>

class BtnBase;
class FldSearch;
class ModuleItems;
class ModuleLinks;
class ModuleDropTarget;
class SearchToggle;

// How a module is set up where it stands.
struct ModuleOpts final {
    // On the dashboard (a 380 × 300 box, three tiles a row, the extra header buttons), else on the home view.
    bool dashboard = true;
    // Records as rows instead of square tiles.
    bool listLayout = false;
    // Records dragged onto the module link its list to them.
    bool dropTarget = true;
    bool hideAdd = false;
};

/*
 * The frame of a module: a box in the module background with rounded corners holding one child that fills it.
 */
class ModuleContainer final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleContainer)

public:
    explicit ModuleContainer(Store& store, QWidget* parent = nullptr);

    // Replaces the child; the old one goes once the event that asked has finished.
    void setChild(QWidget* child);
    QWidget* child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ThemeRef m_theme;
    QWidget* m_child = nullptr;
};

/*
 * The head row of a module: the title, then right-aligned the kind's own actions (the editor of the template
 * its records print through, on the dashboard; "Import CSV" for the kinds a spreadsheet can be imported
 * into), the add button (when the
 * kind's form exists and the module shows one) and, on the dashboard, "Reset results", "Open data view", the
 * kind's filter buttons and the search toggle.
 */
class ModuleHeader final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleHeader)

public:
    static constexpr char16_t templateIcon = 0xF31C;
    static constexpr char16_t resetIcon = 0xF021;
    static constexpr char16_t dataIcon = 0xF065;

    ModuleHeader(Store& store, EntityKind kind, ModuleOpts opts, QWidget* parent = nullptr);

    // Null when not shown.
    BtnBase* addButton() const { return m_add; }
    BtnBase* resetButton() const { return m_reset; }
    BtnBase* dataButton() const { return m_data; }
    // Shown on the dashboard for the kinds a spreadsheet can be imported into.
    BtnBase* importButton() const { return m_import; }
    SearchToggle* searchToggle() const { return m_search; }

private:
    BtnBase* m_add = nullptr;
    BtnBase* m_reset = nullptr;
    BtnBase* m_data = nullptr;
    BtnBase* m_import = nullptr;
    SearchToggle* m_search = nullptr;
};

/*
 * The module of one entity kind: in its box the header, the search bar, the link strip and the records. It
 * builds itself anew whenever the kind's module token (moduleProv) is invalidated, as "Reset results" does.
 */
class EntityModule final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntityModule)

public:
    static constexpr int dashboardWidth = 380;
    static constexpr int dashboardHeight = 300;
    static constexpr int homeHeight = 450;
    static constexpr int edge = 10;

    EntityModule(Store& store, EntityKind kind, ModuleOpts opts, QWidget* parent = nullptr);

    // "Products", "Logistics", ...: the title of a kind's module.
    static QString title(EntityKind kind);
    // "Reset results": the kind's list and its whole request emptied and fetched again, the module rebuilt.
    static void resetResults(Store& store, EntityKind kind);

    EntityKind kind() const { return m_kind; }
    const ModuleOpts& opts() const { return m_opts; }
    ModuleHeader* header() const { return m_header; }
    FldSearch* searchBar() const { return m_searchBar; }
    ModuleLinks* links() const { return m_links; }
    ModuleItems* items() const { return m_items; }
    // Null where records dropped on the module are not taken.
    ModuleDropTarget* dropTarget() const { return m_dropTarget; }

private:
    void build();

    Store& m_store;
    EntityKind m_kind;
    ModuleOpts m_opts;
    ModuleContainer* m_box;
    ModuleDropTarget* m_dropTarget = nullptr;
    ModuleHeader* m_header = nullptr;
    FldSearch* m_searchBar = nullptr;
    ModuleLinks* m_links = nullptr;
    ModuleItems* m_items = nullptr;
    Watch<ModuleNoti> m_token;
};
