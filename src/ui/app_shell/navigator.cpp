/*
 * Keeps a stack of routes and shows the page of the top one. A push or pop changes the stack
 * first, then showTop swaps the page widget.
 */
#include "ui/app_shell/navigator.h"

Navigator::Navigator(Generate generate, QWidget* parent)
    : QWidget(parent)
    , m_generate(std::move(generate)) {}

void Navigator::pushNamed(const QString& name) {
    push(m_generate(name));
}

void Navigator::push(Route route) {
    m_routes.append(std::move(route));
    showTop();
}

bool Navigator::pop() {
    // The first route stays, since showTop calls last(), which needs a non-empty list.
    if (m_routes.size() < 2) {
        return false;
    }
    m_routes.removeLast();
    showTop();
    return true;
}

void Navigator::showTop() {
    if (m_page) {
        // The press that changed the route may still be running inside the old page.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = m_routes.last().page();
    m_page->setParent(this);
    m_page->setGeometry(rect());
    m_page->show();
}

void Navigator::resizeEvent(QResizeEvent*) {
    if (m_page) {
        m_page->setGeometry(rect());
    }
}
