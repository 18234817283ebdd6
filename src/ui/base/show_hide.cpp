#include "ui/base/show_hide.h"

#include <QVBoxLayout>

ShowHide::ShowHide(Builder builder, QWidget* parent)
    : QWidget(parent)
    , m_builder(std::move(builder)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void ShowHide::toggle() {
    m_shown = !m_shown;
    rebuild();
}

void ShowHide::rebuild() {
    if (m_child) {
        // The toggle may come from inside the old child: it goes once the event that asked has finished.
        layout()->removeWidget(m_child);
        m_child->hide();
        m_child->deleteLater();
    }
    m_child = m_builder(m_shown, [this] { toggle(); });
    if (m_child) {
        layout()->addWidget(m_child);
    }
}
