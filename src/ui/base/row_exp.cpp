/*
 * Lines children up in a row and evens out their widths by overriding their horizontal size
 * policies.
 */
#include "ui/base/row_exp.h"

#include <QHBoxLayout>

RowExp::RowExp(const QList<QWidget*>& children, bool firstKeepsWidth, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Three children in a width of 320 share 300 after two gaps, 100 each; if the first keeps 80,
    // the others get 110 each.
    for (qsizetype i = 0; i < children.size(); ++i) {
        QWidget* child = children[i];
        const bool keeps = firstKeepsWidth && i == 0;
        if (!keeps) {
            // Equal shares whatever the children's own sizes.
            QSizePolicy policy = child->sizePolicy();
            policy.setHorizontalPolicy(QSizePolicy::Ignored);
            policy.setHorizontalStretch(1);
            child->setSizePolicy(policy);
        }
        row->addWidget(child, keeps ? 0 : 1, Qt::AlignTop);
    }
}
