#pragma once

#include "ui/theme_ref.h"

#include <QImage>
#include <QWidget>

/*
 * A brand image of the assets at a fixed height, its width following the aspect ratio; with `tint`, its white
 * parts take the theme's primary colour, following theme changes.
 */
class BrandView final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BrandView)

public:
    BrandView(Store& store, const QString& asset, int height, bool tint = false, QWidget* parent = nullptr);

    // The image drawn now (tinted when asked).
    const QImage& shown() const { return m_shown; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void restyle();

    ThemeRef m_theme;
    QImage m_image;
    QImage m_shown;
    int m_height;
    bool m_tint;
};
