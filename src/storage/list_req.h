#pragma once

#include "model/entity_model.h"
#include "storage/filter_req.h"
#include "storage/link_req.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

/*
 * One request for a page of a list: links, filters, search text, creation-time range and the paging cursor.
 * Plain data held by the state layer; the list queries turn it into one statement (SearchQuery).
 *
 * Lists are ordered newest first by (created, id), rows without a creation time last by id. The cursor is
 * the last row already shown: its creation time in `before` and its id in `beforeId`, so rows sharing that
 * millisecond are neither skipped nor repeated on the next page; a cursor with an id and no time stands on a
 * row without a creation time.
 */
struct ListReq final {
    // All must hold.
    std::vector<LinkReq> links{};
    // Those that are on contribute a condition.
    std::vector<FilterReq> filters{};
    // The owner of lists that belong to one record (its files).
    std::optional<qint64> id{};
    // 0: no limit; nothing: 6 rows.
    std::optional<qint64> limit{};
    std::optional<QString> text{};
    // Inclusive.
    std::optional<QDateTime> from{};
    // Exclusive; ignored while paging (the cursor is the upper bound).
    std::optional<QDateTime> to{};
    // The creation time of the last row shown.
    std::optional<QDateTime> before{};
    // The id of the last row shown; without it the next page starts strictly before `before`, and alone it
    // pages the rows without a creation time.
    std::optional<qint64> beforeId{};

    // The module's data list starts from a copy of the module's request.
    ListReq copy() const { return *this; }
    // Sets the cursor to the last row shown, for the next page.
    void after(const EntityModel& last);
    // Back to the first page.
    void clearCursor();
};
