/*
 * Writes one join as SQL text: its clause and its select columns, both under the alias, or the
 * table name without one.
 */
#include "storage/join.h"

QString Join::getJoinStatement(const QString& mainTable) const {
    const QString keyword =
        kind == JoinKind::inner ? QStringLiteral("INNER JOIN") : QStringLiteral("LEFT JOIN");
    QString text = keyword + QLatin1Char(' ') + joinTbl;
    if (alias) {
        text += QLatin1Char(' ') + *alias;
    }
    // Table "entities", alias "prod", mainTbl "variants" and colOnMain "product_id" give "LEFT
    // JOIN entities prod ON prod.id = variants.product_id".
    return text + QStringLiteral(" ON ") + getColName() + QStringLiteral(" = ") +
           mainTbl.value_or(mainTable) + QLatin1Char('.') + colOnMain;
}

QString Join::getColName() const {
    return name() + QLatin1Char('.') + colOnJoin;
}

QStringList Join::getColList() const {
    if (!prefixed) {
        return cols;
    }
    QStringList out;
    out.reserve(cols.size());
    for (const QString& col : cols) {
        out << applyPrefix(col);
    }
    return out;
}

QString Join::applyPrefix(const QString& column) const {
    QString text = name() + QLatin1Char('.') + column;
    if (labelled) {
        text += QStringLiteral(" AS ") + name() + QLatin1Char('_') + column;
    }
    return text;
}
