#pragma once

#include "ui/theme_ref.h"

#include <QImage>
#include <QWidget>

/*
 * What lies behind the alert and the calendar: a picture of the content beneath, blurred (Gaussian, sigma 2)
 * and tinted with the primary colour at alpha 90 of 255. It takes every press: one closes the calendar when
 * the calendar is up; behind an alert a press does nothing. The modal layer hands it the picture.
 */
class Barrier final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Barrier)

public:
    static constexpr qreal sigma = 2;
    static constexpr int tintAlpha = 90;

    explicit Barrier(Store& store, QWidget* parent = nullptr);

    // The content beneath, unblurred; blurred here.
    void setBackdrop(const QImage& content);
    const QImage& backdrop() const { return m_blurred; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ThemeRef m_theme;
    QImage m_blurred;
};
