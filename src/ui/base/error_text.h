#pragma once

#include "ui/theme_ref.h"

#include <QWidget>

class Txt;

/*
 * An error shown where it happened: the message, selectable, in the label style and the background colour on
 * a box of the error colour with the layout's corner radius and a margin of 5. The full form puts a warning
 * triangle before the text (panels and asynchronous views); the compact one is for form fields.
 */
class ErrorText final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ErrorText)

public:
    ErrorText(Store& store, const QString& error, bool compact = false, QWidget* parent = nullptr);

    void setError(const QString& error);
    Txt* txt() const { return m_txt; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    Txt* m_txt;
};
