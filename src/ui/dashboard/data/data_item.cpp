/*
 * Builds one row as a horizontal strip whose middle part takes all the width the fixed parts
 * leave, and paints a rounded background behind it when its index is odd. The index is set once in
 * the constructor and decides both the printed number and the stripe, so a row that moves to
 * another position has to be built anew.
 */
#include "ui/dashboard/data/data_item.h"

#include "ui/app_shell/layout.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/dashboard/data/data_col.h"
#include "ui/modal/menu_portal.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

DataItem::DataItem(Store& store, int index, DataRow* row, std::function<QList<MenuItem>()> menu,
                   QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_index(index)
    , m_row(row) {
    setFixedHeight(rowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin, 0, margin, 0);
    layout->setSpacing(spacing);

    m_handle =
        new IconView(store, Icon(handleGlyph), handleIcon, [](const AppTheme& t) { return t.primaryLight; });
    m_handle->setObjectName(u"dragHandle"_s);
    m_handle->setFixedWidth(handleWidth);
    m_handle->setCursor(Qt::OpenHandCursor);
    layout->addWidget(m_handle);

    // Indexes count from 0 and the shown number from 1, so index 0 prints "1".
    m_number = new Txt(store, TxtRole::code, QString::number(index + 1),
                       TxtOpts{.maxLines = 1, .align = Qt::AlignLeading, .sel = true});
    m_number->setFixedWidth(numberWidth);
    layout->addWidget(m_number);

    // Ignoring the width hint keeps long cells from pushing the menu button out of the row.
    m_row->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(m_row, 1);

    // The cast is unchecked, so the builder has to make a BtnBase.
    m_menu = static_cast<BtnBase*>(MenuPortal::btn(
        store,
        [&store](MenuPortal::Show show) {
            return BtnIcon::prim(store, Icon(menuGlyph), {}, u"Row menu"_s, true, std::move(show));
        },
        std::move(menu)));
    m_menu->setObjectName(u"rowMenu"_s);
    layout->addWidget(m_menu);
}

void DataItem::paintEvent(QPaintEvent*) {
    if (!striped()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(m_theme->hover));
    painter.drawRoundedRect(QRectF(rect()), Layout::borderRadius, Layout::borderRadius);
}
