/*
 * Decides whether a dragged record may be dropped on a module and turns the drop into a link that
 * filters the module's list. The constructor looks up the module and the dragged kind in a fixed
 * table; without a match the handler stays null, hint() is empty and onAccept() does nothing. On a
 * drop, onAccept() checks the record, builds a LinkItem and adds it to the module's request and,
 * if one exists, to the data view's request.
 */
#include "state/module_drop_handler.h"

#include "core/cons.h"
#include "model/address_model.h"
#include "state/modal_notifier.h"
#include "state/req_noti.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ModuleDrops {

namespace {

// The same entry for each catalogue kind.
std::vector<DraggedHandler> catalogue(const QString& hint) {
    // These links go through the inventory, and ReqNoti::addLink keeps one such link at a time: a
    // material dropped after a product takes the product's place.
    std::vector<DraggedHandler> out;
    for (const EntityKind kind : {EntityKind::product, EntityKind::variant, EntityKind::material}) {
        out.push_back({kind, hint, true});
    }
    return out;
}

std::vector<DraggedHandler> joined(std::vector<DraggedHandler> first,
                                   const std::vector<DraggedHandler>& rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

std::vector<DropHandler> makeTable() {
    using K = EntityKind;
    // Flags not given are false. The address entry for boxes sets false, true: not through the
    // inventory, and own addresses only. Each module needs a single row, because the lookup stops
    // at the first match.
    return {
        {K::variant, {{K::product, u"Show variants of this product"_s}}},
        {K::box, joined(catalogue(u"Show available stock for this item"_s),
                        {{K::address, u"Show stock at this address"_s, false, true}})},
        {K::invoice, joined(catalogue(u"Show with linked line items"_s),
                            {{K::vendor, u"Show invoices for this vendor"_s}})},
        {K::payment,
         {{K::invoice, u"Show payments made towards this invoice"_s},
          {K::vendor, u"Show payments linked to this vendor"_s}}},
        {K::movement,
         joined(catalogue(u"Show related stock history"_s), {{K::box, u"Show related stock history"_s, true},
                                                             {K::invoice, u"Show linked to this invoice"_s},
                                                             {K::vendor, u"Show linked to this vendor"_s}})},
        {K::address, {{K::vendor, u"Show vendor addresses"_s}}},
        {K::person, {{K::vendor, u"Show vendor contacts"_s}}},
    };
}

} // namespace

const std::vector<DropHandler>& table() {
    // Built on first use and not changed afterwards, so the m_handler pointers into it stay valid.
    static const std::vector<DropHandler> handlers = makeTable();
    return handlers;
}

QString thirdPartyTitle() {
    return u"Can't search for stock in third party addresses."_s;
}

QString thirdPartyMsg(const QString& name) {
    return u"Address "_s + Cons::wrapName(name).value_or(QString()) +
           u" is not set as user-owned and cannot track stock."_s;
}

} // namespace ModuleDrops

ModuleDropHandler::ModuleDropHandler(EntityKind target, std::optional<EntityKind> dragged)
    : m_target(target) {
    if (!dragged) {
        return;
    }
    const auto& table = ModuleDrops::table();
    const auto module = std::find_if(table.begin(), table.end(),
                                     [target](const DropHandler& h) { return h.target == target; });
    if (module == table.end()) {
        return;
    }
    const auto entry = std::find_if(module->handlers.begin(), module->handlers.end(),
                                    [dragged](const DraggedHandler& h) { return h.dragged == *dragged; });
    if (entry != module->handlers.end()) {
        m_handler = &*entry;
    }
}

QString ModuleDropHandler::hint() const {
    return m_handler ? m_handler->hint : QString();
}

void ModuleDropHandler::onAccept(const Scope& scope, const AnyRecord& record) const {
    // The record arrives separately from the kind this handler was made for, so the two are
    // compared before the entry's flags are applied.
    if (!m_handler || record.kind() != m_handler->dragged) {
        return;
    }
    if (m_handler->ownAddressOnly) {
        const AddressModel* address = record.get<AddressModel>();
        // A record that yields no address model is refused in the same way as an address that is
        // not owned.
        if (!address || !AddressNullExt::isOwned(*address)) {
            scope.notifier(modalProv(ModalKind::alert))
                .showMsg(ModuleDrops::thirdPartyMsg(record.name()), ModuleDrops::thirdPartyTitle());
            return;
        }
    }
    // Gives nothing when the record has no id or no name, or when LinkReq::of has no request for
    // this pair; both requests then stay as they were.
    const std::optional<LinkItem> link =
        LinkItem::ent(m_target, record.entity(), std::nullopt, m_handler->hasInventory);
    if (!link) {
        return;
    }
    scope.notifier(reqProv(m_target)).addLink(*link);
    // A data view not made yet starts from the module's request, link included.
    if (scope.contains(reqDataProv(m_target))) {
        // A data view that already exists no longer follows the module's request, so it needs the
        // link added to its own.
        scope.notifier(reqDataProv(m_target)).addLink(*link);
    }
}
