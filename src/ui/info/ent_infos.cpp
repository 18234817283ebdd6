/*
 * Connects record types to their info panels in two steps. setInfo() stores, per type, a factory
 * that wraps a record in an InfoBody, and the view registered for InfoBody later calls the body's
 * make() to build the panel.
 */
#include "ui/info/ent_infos.h"

#include "state/view_factories.h"
#include "ui/info/box_info.h"
#include "ui/info/entity_info.h"
#include "ui/info/inventory_info.h"
#include "ui/info/invoice_info.h"
#include "ui/info/movement_info.h"
#include "ui/info/payment_info.h"
#include "ui/info/relation_info.h"
#include "ui/modal/body_views.h"

namespace EntInfos {

namespace {

// The type's panel P, keeping its other views.
template <typename P, FormRecordType T>
void setInfo(Store& store) {
    KindViews<T> views = store.read(viewsProv<T>);
    // The record is copied into the body, so the panel can be built later without the caller's
    // record still being there.
    views.info = [](const T& record) -> BodyPtr {
        return std::make_shared<InfoBody>([record](Store& s) { return new P(s, record); });
    };
    store.notifier(viewsProv<T>).set(std::move(views));
}

} // namespace

void registerViews(Store& store, BodyViews& views) {
    views.add<InfoBody>([](Store& s, const std::shared_ptr<const InfoBody>& body) {
        QWidget* view = body->make(s);
        // The panel gets its own body so that it can name the slot entry when it changes the
        // title. Other widgets are returned as they are.
        if (auto* info = qobject_cast<EntityInfoBase*>(view)) {
            info->setSlotBody(body);
        }
        return view;
    });
    setInfo<ProductInfo, ProductModel>(store);
    setInfo<VariantInfo, VariantModel>(store);
    setInfo<MaterialInfo, MaterialModel>(store);
    setInfo<InfoGen<VendorModel>, VendorModel>(store);
    setInfo<PersonInfo, PersonModel>(store);
    setInfo<AddressInfo, AddressModel>(store);
    setInfo<InvoiceInfo, InvoiceModel>(store);
    setInfo<PaymentInfo, PaymentModel>(store);
    setInfo<BoxInfo, BoxModel>(store);
    setInfo<MovementInfo, MovementModel>(store);
}

} // namespace EntInfos
