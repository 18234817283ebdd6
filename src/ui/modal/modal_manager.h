#pragma once

#include "state/modal_notifier.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>

class BodyViews;
class Modal;

/*
 * The docked column of the modal layer: from top to bottom the drop dialog, the data, info and form panels,
 * stretched to the column's width and packed at its bottom, 10 below each. They share the height by the flex
 * rules of dockFlex: the data list takes the free height, a form may grow into it, three shown panels get a
 * third each; no panel is taller than 69% of the window. Owned by the ModalOverlay, which places the column.
 */
class ModalManager final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalManager)

public:
    static constexpr int gap = 10;
    static constexpr qreal maxHeightShare = 0.69;

    ModalManager(Store& store, const BodyViews& views, std::function<void()> changed,
                 QWidget* parent = nullptr);

    // The height a widget asks for at a width.
    static int naturalHeight(const QWidget* widget, int width);

    Modal* panel(ModalKind kind) const;
    // The drop dialog (owned from now on); while it is visible the data and form panels step aside.
    void setDropDialog(QWidget* dialog);
    QWidget* dropDialog() const { return m_drop; }
    bool dropShown() const;

    // Places the panels in the column for a window of this height; returns the region they cover.
    QRegion arrange(int windowHeight);

protected:
    bool event(QEvent* event) override;

private:
    Store* m_store;
    std::function<void()> m_changed;
    Modal* m_data;
    Modal* m_info;
    Modal* m_form;
    QPointer<QWidget> m_drop;
};
