#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

// A page of the window: its name and how its page is made.
struct Route final {
    QString name;
    std::function<QWidget*()> page;
};

/*
 * The routed pages of the window: a stack of routes of which only the top one has a page, filling the
 * navigator. A covered route keeps no page: going back builds its page anew. A route asked for by name comes
 * from the route generator, whatever the name. Owned by the window.
 */
class Navigator final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Navigator)

public:
    using Generate = std::function<Route(const QString& name)>;

    explicit Navigator(Generate generate, QWidget* parent = nullptr);

    void pushNamed(const QString& name);
    void push(Route route);
    // Back to the route below; false (and nothing changes) on the first route.
    bool pop();

    qsizetype depth() const { return m_routes.size(); }
    QString currentName() const { return m_routes.isEmpty() ? QString() : m_routes.last().name; }
    QWidget* page() const { return m_page; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showTop();

    Generate m_generate;
    QList<Route> m_routes;
    QPointer<QWidget> m_page;
};
