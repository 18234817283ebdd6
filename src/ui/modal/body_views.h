#pragma once

#include "state/modal_notifier.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

/*
 * Which view shows which kind of panel body. The state layer and the views put bodies into the modal slots as
 * ModalBody objects; the modal layer asks this registry for the view of each new body, by the body's class.
 * The message and confirmation bodies of the alert slot are registered from the start; every other body class
 * (forms, info panels, data lists, help, the calendar) is registered by the code that defines its view, once,
 * when the window is built:
 *
 *     overlay->bodyViews().add<HelpBody>([](Store& store, std::shared_ptr<const HelpBody> body) {
 *         return new HelpModal(store, std::move(body));
 *     });
 *
 * The view made for a body lives as long as the slot shows that body object, so minimising and restoring a
 * panel shows the same, untouched view.
 */
class BodyViews final {
public:
    using Factory = std::function<QWidget*(Store&, const BodyPtr&)>;

    BodyViews();

    // Registers (or replaces) the view of body class B; make(store, body) returns a new view without parent.
    template <typename B, typename F>
    void add(F make) {
        static_assert(std::is_base_of_v<ModalBody, B>, "a panel body derives from ModalBody");
        m_factories[std::type_index(typeid(B))] = [make = std::move(make)](Store& store,
                                                                           const BodyPtr& body) {
            return static_cast<QWidget*>(make(store, std::static_pointer_cast<const B>(body)));
        };
    }

    bool has(const ModalBody& body) const;
    // A new view of the body, or nothing (logged) when its class has no view.
    QWidget* make(Store& store, const BodyPtr& body) const;

private:
    std::unordered_map<std::type_index, Factory> m_factories;
};
