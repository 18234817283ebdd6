#pragma once

#include "model/enums.h"
#include "state/modal_notifier.h"
#include "state/store.h"

#include <QWidget>

class BodyViews;

// What the data slot shows for a kind: its data view.
struct DataBody final : ModalBody {
    explicit DataBody(EntityKind dataKind)
        : kind(dataKind) {}
    EntityKind kind;
};

/*
 * The data view of one kind, shown in the data slot: the data search bar with the kind's filters, reset and
 * CSV export, the link strip, the aggregate line and the rows of the kind's data list.
 */
class DataItems final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DataItems)

public:
    DataItems(Store& store, EntityKind kind, QWidget* parent = nullptr);

    // Shows the kind's data view in the data slot, titled "{Kind} Data".
    static void open(Store& store, EntityKind kind);
    // Registers the view of DataBody.
    static void registerView(BodyViews& views);

    EntityKind kind() const { return m_kind; }

private:
    Store& m_store;
    EntityKind m_kind;
};
