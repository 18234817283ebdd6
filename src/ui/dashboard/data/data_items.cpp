#include "ui/dashboard/data/data_items.h"

#include "core/logger.h"
#include "state/ent_acts.h"
#include "ui/modal/body_views.h"

#include <QVBoxLayout>

DataItems::DataItems(Store& store, EntityKind kind, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_kind(kind) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
}

void DataItems::open(Store& store, EntityKind kind) {
    Res<std::unique_ptr<KindActs>> acts = toActs(store, kind);
    if (acts.isErr()) {
        return;
    }
    (*acts.value())->data(std::make_shared<DataBody>(kind));
}

void DataItems::registerView(BodyViews& views) {
    views.add<DataBody>([](Store& store, const std::shared_ptr<const DataBody>& body) {
        return new DataItems(store, body->kind);
    });
}
