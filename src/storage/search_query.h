#pragma once

#include "model/db_value.h"
#include "model/enums.h"
#include "storage/list_req.h"

#include <QString>
#include <QStringList>
#include <vector>

/*
 * The WHERE part of one list statement: the conditions a list request puts on the records of one kind, and
 * their arguments in "?" order. The kind's entity row stands under its prefix {p}; conditions are, in order:
 * the kind ("{p}.kind = ?", only without links: it binds the list to the (kind, created, id) index, while a
 * linked list is read through its link's index), the filters that are on, the links, the search text, and the
 * creation range with the paging cursor. Every value is an argument: a quote in the search text is matched as
 * typed, while "%" and "_" act as wildcards.
 */
class SearchQuery final {
public:
    // `joinedTables`: item tables the statement joins itself (see LinkReq::toCond).
    static SearchQuery process(EntityKind kind, const ListReq& req, const QStringList& joinedTables = {});

    // The conditions joined by " AND ".
    const QString& conditions() const { return m_conditions; }
    const std::vector<DbValue>& args() const { return m_args; }
    // A search text is present and not empty.
    bool hasSearch() const { return m_hasSearch; }

private:
    SearchQuery(QString conditions, std::vector<DbValue> args, bool hasSearch);

    QString m_conditions;
    std::vector<DbValue> m_args;
    bool m_hasSearch;
};
