#pragma once

#include <QScrollArea>

/*
 * A frameless vertical scroll area as tall as its content, which may be squeezed below that, scrolling then.
 * For the messages and errors of panels and for bodies that may outgrow the panel. Owns the content.
 */
class FitScroll final : public QScrollArea {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FitScroll)

public:
    explicit FitScroll(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
