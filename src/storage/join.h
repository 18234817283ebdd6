#pragma once

#include "model/enums.h"

#include <QString>
#include <QStringList>
#include <optional>

/*
 * One joined table of a select: its keyword, table, alias, the condition that ties it to the main side, and
 * the columns it contributes. Plain data filled by the join catalogue; Sql::select writes its column list and
 * its clause. Joined columns are labelled "{alias}_{column}" so that readers find them by that label.
 */
struct Join final {
    JoinKind kind = JoinKind::inner;
    // The joined table.
    QString joinTbl{};
    // The name the joined table stands under in the statement; the table's own name when absent.
    std::optional<QString> alias{};
    // The other side of the condition; the statement's main table when absent.
    std::optional<QString> mainTbl{};
    // Bare column names when prefixed, else complete column expressions.
    QStringList cols{};
    QString colOnJoin = QStringLiteral("id");
    QString colOnMain = QStringLiteral("id");
    bool prefixed = false;
    bool labelled = false;

    // "INNER JOIN inventory inve ON inve.id = products.id"
    QString getJoinStatement(const QString& mainTable) const;
    // The join column's full name: "inve.id".
    QString getColName() const;
    // The column expressions as the select list writes them.
    QStringList getColList() const;
    // "inve.qty", or "inve.qty AS inve_qty" when labelled.
    QString applyPrefix(const QString& column) const;

private:
    QString name() const { return alias.value_or(joinTbl); }
};
