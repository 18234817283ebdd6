#pragma once

#include "ui/dashboard/module/entity_module.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class BtnBase;
class ShowHide;

/*
 * One titled row of the dashboard: the title button (with a caret that says whether the row is open) and,
 * while open, the row's modules 30 below it, side by side 74 apart. Rows start open; closing one lets its
 * modules go, and opening it makes them anew.
 */
class ModuleRow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleRow)

public:
    static constexpr int modulesTop = 30;
    static constexpr int modulesGap = 74;
    static constexpr char16_t caretUp = 0xF0D8;
    static constexpr char16_t caretDown = 0xF0D7;

    // Makes the row's modules each time it opens.
    using Modules = std::function<QList<QWidget*>()>;

    ModuleRow(Store& store, const QString& title, Modules modules, QWidget* parent = nullptr);

    bool isOpen() const;
    BtnBase* titleButton() const { return m_title; }
    void toggle();

private:
    QWidget* make(bool open, const std::function<void()>& toggle);

    Store& m_store;
    QString m_titleText;
    Modules m_modules;
    BtnBase* m_title = nullptr;
    ShowHide* m_showHide;
};

/*
 * Products with, on demand, Variants: the Products module, the "Show related" button that opens and closes
 * the Variants module beside it, 10 apart. Starts closed.
 */
class ModuleDual final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleDual)

public:
    static constexpr char16_t caretRight = 0xF0DA;
    static constexpr char16_t caretLeft = 0xF0D9;

    explicit ModuleDual(Store& store, QWidget* parent = nullptr);

    bool isOpen() const { return m_variants != nullptr; }
    void toggle();
    BtnBase* toggleButton() const { return m_toggle; }
    EntityModule* products() const { return m_products; }
    // Null while closed.
    EntityModule* variants() const { return m_variants; }

private:
    Store& m_store;
    EntityModule* m_products;
    BtnBase* m_toggle;
    EntityModule* m_variants = nullptr;
};

/*
 * The three rows of the dashboard, 74 apart: "Catalogue & Inventory" (Products with Variants, Materials,
 * Boxes without an add button), "Accounting & Procurement" (Invoices, Payments, Logistics, as lists) and
 * "Address Book" (Vendors, Addresses, People).
 */
class ModuleRows final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModuleRows)

public:
    static constexpr int rowGap = 74;

    explicit ModuleRows(Store& store, QWidget* parent = nullptr);

    QList<ModuleRow*> rows() const { return m_rows; }
    // The module of the kind while its row (and, for Variants, the dual) is open; null otherwise.
    EntityModule* module(EntityKind kind) const;

private:
    QList<ModuleRow*> m_rows;
};
