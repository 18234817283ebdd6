#pragma once

#include <QWidget>
#include <functional>

/*
 * Holds one flag, shown at first, and the child its builder makes from (the flag, a toggle callback); each
 * toggle flips the flag and builds the child anew.
 */
class ShowHide final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ShowHide)

public:
    using Builder = std::function<QWidget*(bool shown, const std::function<void()>& toggle)>;

    explicit ShowHide(Builder builder, QWidget* parent = nullptr);

    bool isShownFlag() const { return m_shown; }
    void toggle();

private:
    void rebuild();

    Builder m_builder;
    bool m_shown = true;
    QWidget* m_child = nullptr;
};
