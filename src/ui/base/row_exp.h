#pragma once

#include <QList>
#include <QWidget>

/*
 * A row of children 10 apart, top-aligned, sharing the width equally; with `firstKeepsWidth` the first child
 * keeps its natural width and the others share the rest. Owns the children.
 */
class RowExp final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RowExp)

public:
    explicit RowExp(const QList<QWidget*>& children, bool firstKeepsWidth = false, QWidget* parent = nullptr);
};
