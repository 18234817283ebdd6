#include "storage/link_req.h"

using namespace Qt::StringLiterals;

QString LinkReq::toCond(const QString& prefix, const QStringList& joinedTables) const {
    if (!items) {
        return column + u" = ?"_s;
    }
    const QString item = items->table + QLatin1Char('.');
    if (joinedTables.contains(items->table)) {
        return item + column + u" = ?"_s;
    }
    // The owners of the matching items, found through the item column's index: a record with several
    // matching items is listed once, and the cost follows the number of matching items, not of records.
    return prefix + u".id IN (SELECT "_s + item + items->ownerColumn + u" FROM "_s + items->table +
           u" WHERE "_s + item + column + u" = ?)"_s;
}

namespace {

bool isCatalogue(EntityKind kind) {
    return kind == EntityKind::product || kind == EntityKind::variant || kind == EntityKind::material;
}

// The column a record of kind `linked` is tested on in the list of kind `target`.
std::optional<LinkReq> linkFor(EntityKind target, EntityKind linked) {
    const auto plain = [](QString column) { return LinkReq{.column = std::move(column)}; };
    const auto onItems = [](QString column, QString table, QString owner) {
        return LinkReq{.column = std::move(column),
                       .items = LinkItems{.table = std::move(table), .ownerColumn = std::move(owner)}};
    };
    switch (target) {
    case EntityKind::variant:
        if (linked == EntityKind::product) {
            return plain(u"variants.product_id"_s);
        }
        break;
    case EntityKind::box:
        if (isCatalogue(linked)) {
            return plain(u"boxes.inventory_id"_s);
        }
        if (linked == EntityKind::address) {
            return plain(u"boxes.addr_id"_s);
        }
        break;
    case EntityKind::invoice:
        if (isCatalogue(linked)) {
            return onItems(u"inventory_id"_s, u"line_items"_s, u"invoice_id"_s);
        }
        if (linked == EntityKind::vendor) {
            return plain(u"invoices.vendor_id"_s);
        }
        break;
    case EntityKind::payment:
        if (linked == EntityKind::invoice) {
            return plain(u"payments.invoice_id"_s);
        }
        // The payment list already joins the paid invoice.
        if (linked == EntityKind::vendor) {
            return plain(u"invoices.vendor_id"_s);
        }
        break;
    case EntityKind::movement:
        if (isCatalogue(linked)) {
            return onItems(u"inventory_id"_s, u"movement_items"_s, u"movement_id"_s);
        }
        if (linked == EntityKind::box) {
            return onItems(u"box_from_id"_s, u"movement_items"_s, u"movement_id"_s);
        }
        if (linked == EntityKind::invoice) {
            return plain(u"movements.invoice_id"_s);
        }
        // The movement list already joins the origin's relation row.
        if (linked == EntityKind::vendor) {
            return plain(u"addrF_rela.vendor_id"_s);
        }
        break;
    case EntityKind::address:
        if (linked == EntityKind::vendor) {
            return plain(u"addr_rela.vendor_id"_s);
        }
        break;
    case EntityKind::person:
        if (linked == EntityKind::vendor) {
            return plain(u"peop_rela.vendor_id"_s);
        }
        break;
    case EntityKind::entity:
    case EntityKind::company:
    case EntityKind::product:
    case EntityKind::material:
    case EntityKind::vendor:
        break;
    }
    return std::nullopt;
}

} // namespace

std::optional<LinkReq> LinkReq::of(EntityKind target, EntityKind linked, qint64 id, const QString& name) {
    auto link = linkFor(target, linked);
    if (link) {
        link->id = id;
        link->exportName = EntityKindExt::toDisplayName(linked) + u": "_s + name;
    }
    return link;
}
