#include "storage/search_query.h"

#include "core/logger.h"
#include "storage/sql.h"

using namespace Qt::StringLiterals;

SearchQuery::SearchQuery(QString conditions, std::vector<DbValue> args, bool hasSearch)
    : m_conditions(std::move(conditions))
    , m_args(std::move(args))
    , m_hasSearch(hasSearch) {}

SearchQuery SearchQuery::process(EntityKind kind, const ListReq& req, const QStringList& joinedTables) {
    const QString p = EntityKindExt::toPrefix(kind);
    const QString created = p + u".created"_s;
    QStringList conds;
    std::vector<DbValue> args;
    // Unlinked lists walk the (kind, created, id) index in list order and stop at the limit. A link narrows
    // the list to the records tied to one record, found through the link column's index: testing the kind
    // there would let the walk win, which reads the whole kind when few records are linked.
    if (req.links.empty()) {
        conds << p + u".kind = ?"_s;
        args.emplace_back(enumPos(kind));
    }

    for (const FilterReq& filter : req.filters) {
        if (auto cond = filter.toCond()) {
            conds << *cond;
        }
    }
    for (const LinkReq& link : req.links) {
        conds << link.toCond(p, joinedTables);
        args.emplace_back(link.id);
    }
    const bool hasSearch = req.text && !req.text->isEmpty();
    if (hasSearch) {
        conds << Sql::like(p + u".name"_s);
        args.emplace_back(*req.text);
    }
    if (req.from) {
        conds << created + u" >= ?"_s;
        args.emplace_back(req.from->toMSecsSinceEpoch());
    }
    // Without a cursor or an end there is no upper bound: records dated in the future are listed too.
    if (req.before) {
        const qint64 before = req.before->toMSecsSinceEpoch();
        if (req.beforeId) {
            // As a row value the cursor bounds the (kind, created, id) index walk, so a page starts at the
            // cursor instead of skipping every newer row; an OR of the two cases would not bound it.
            conds << u"("_s + created + u", "_s + p + u".id) < (?, ?)"_s;
            args.insert(args.end(), {before, *req.beforeId});
        } else {
            conds << created + u" < ?"_s;
            args.emplace_back(before);
        }
    } else if (req.beforeId) {
        // The last row shown had no creation time: those without one come last, by id.
        conds << created + u" IS NULL AND "_s + p + u".id < ?"_s;
        args.emplace_back(*req.beforeId);
    } else if (req.to) {
        conds << created + u" < ?"_s;
        args.emplace_back(req.to->toMSecsSinceEpoch());
    }

    QStringList shown;
    shown.reserve(static_cast<qsizetype>(args.size()));
    for (const DbValue& arg : args) {
        shown << dbValueText(arg);
    }
    logger().info(u"search query args: ["_s + shown.join(u", "_s) + u"]"_s);
    return SearchQuery(conds.join(u" AND "_s), std::move(args), hasSearch);
}
