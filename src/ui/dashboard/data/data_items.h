#pragma once

#include "docs/docs_prov.h"
#include "model/enums.h"
#include "state/modal_notifier.h"
#include "state/money_format_notifier.h"
#include "state/store.h"

#include <QWidget>
#include <memory>

class BodyViews;
class BtnBase;
class DataItemList;
class FldSearch;
class ModuleAggregate;
class ModuleLinks;
class Txt;
class WhenHost;

// What the data slot shows for a kind: its data view.
struct DataBody final : ModalBody {
    explicit DataBody(EntityKind dataKind)
        : kind(dataKind) {}
    EntityKind kind;
};

/*
 * The data view of one kind, shown in the data slot: the data search bar with the kind's filters, "Reset
 * results" and "Export CSV data"; the link strip; the aggregate line; the rows of the kind's data list (the
 * kind's icon when it has none). It works on the kind's data list and data request, which outlive it, so the
 * view opens again as it was left.
 */
class DataItems final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataItems)

public:
    static constexpr char16_t exportIcon = 0xF56E;
    static constexpr int gap = 10;

    // The kind's data list, whatever its record type.
    class Source;

    DataItems(Store& store, EntityKind kind, QWidget* parent = nullptr);
    ~DataItems() override;

    // Shows the kind's data view in the data slot, titled "{Kind} Data".
    static void open(Store& store, EntityKind kind);
    // Registers the view of DataBody.
    static void registerView(BodyViews& views);

    // Takes the data request back to the module's links and filters, without search text or dates, and
    // fetches the first page again.
    void reset();
    // Writes every record the data request selects to a CSV file the user picks.
    void exportCsv();

    EntityKind kind() const { return m_kind; }
    FldSearch* search() const { return m_search; }
    QList<QWidget*> filters() const { return m_filters; }
    BtnBase* resetButton() const { return m_reset; }
    BtnBase* exportButton() const { return m_export; }
    ModuleLinks* links() const { return m_links; }
    ModuleAggregate* aggregate() const { return m_aggregate; }
    // Null while the list loads, failed or holds no record.
    DataItemList* list() const;

private:
    void follow();
    void followExport();

    Store& m_store;
    EntityKind m_kind;
    std::unique_ptr<Source> m_source;
    Watch<ExportNoti> m_exporting;
    Watch<MoneyFormatNotifier> m_money;
    FldSearch* m_search = nullptr;
    QList<QWidget*> m_filters;
    BtnBase* m_reset = nullptr;
    BtnBase* m_export = nullptr;
    Txt* m_progress = nullptr;
    ModuleLinks* m_links = nullptr;
    ModuleAggregate* m_aggregate = nullptr;
    // Loading, failure and the empty list.
    WhenHost* m_state = nullptr;
    DataItemList* m_list = nullptr;
};
