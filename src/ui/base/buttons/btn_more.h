#pragma once

#include "ui/base/buttons/btn_base.h"

class WaitingCircle;

/*
 * The load-more button at the end of long lists: a filled circle 38 high in the primary colour with a 2-wide
 * ring in the background colour, showing an ellipsis, or a busy circle while the next page loads.
 */
class BtnMore final : public BtnBase {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BtnMore)

public:
    static constexpr int side = 38;

    BtnMore(Store& store, bool loading, Action action, QWidget* parent = nullptr);

    void setLoading(bool loading);
    bool isLoading() const { return m_loading; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_loading;
    WaitingCircle* m_circle;
};
