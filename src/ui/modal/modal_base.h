#pragma once

#include "model/enums.h"
#include "ui/theme_ref.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class BtnBase;
class ErrorText;
class FitScroll;
class IconView;
class QHBoxLayout;
class QVBoxLayout;
class Txt;
class TxtMsg;

/*
 * The frame of every panel (the modal slots, the settings panel, the drop dialog): a box in the theme's
 * background with a border, margin 10, holding top to bottom the header row (icon, title, the minimise button
 * when offered, the close button), the body (hidden but kept while the panel is minimised), a message and an
 * error, each 10 apart. The body, message and error may shrink below their height when the panel is capped;
 * the message and the error then scroll.
 */
class ModalBase : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalBase)

public:
    static constexpr char16_t closeIcon = 0xF00D;
    static constexpr char16_t minimizeIcon = 0xF078;
    static constexpr char16_t maximizeIcon = 0xF077;

    // A wrapping title takes as many lines as it needs (an alert's question); any other ends in "…".
    explicit ModalBase(Store& store, QWidget* parent = nullptr, bool wrapTitle = false);

    void setHeader(Icon icon, const QString& title);
    // Nothing: no minimise button; false: "Minimize"; true: "Show contents".
    void setMinimizeButton(std::optional<bool> minimized, std::function<void()> onMinimize = {},
                           std::function<void()> onMaximize = {});
    // The standard close button (xmark, "Close") running this action.
    void setCloseAction(std::function<void()> close);
    // The caller's own close button instead of the standard one; the frame owns it.
    void setCloseButton(QWidget* button);
    // Shows this body (the frame owns it); the previous one is taken out and deleted once control returns
    // to the event loop, since the press that replaced it may still be running inside it.
    void setBody(QWidget* body);
    void setBodyShown(bool shown);
    void setMessage(const std::optional<QString>& message);
    void setError(const std::optional<QString>& error);

    QWidget* body() const { return m_body; }
    Txt* titleTxt() const { return m_title; }
    BtnBase* minimizeButton() const { return m_minimize; }
    BtnBase* closeButton() const { return m_close; }
    ErrorText* errorText() const { return m_error; }
    TxtMsg* messageText() const { return m_message; }
    QColor background() const;

protected:
    Store& store() const { return m_theme.store(); }
    void paintEvent(QPaintEvent* event) override;

private:
    ThemeRef m_theme;
    QVBoxLayout* m_column;
    QHBoxLayout* m_header;
    IconView* m_icon;
    Txt* m_title;
    BtnBase* m_minimize = nullptr;
    std::optional<bool> m_minimized;
    BtnBase* m_close = nullptr;
    QWidget* m_ownClose = nullptr;
    QWidget* m_body = nullptr;
    bool m_bodyShown = true;
    TxtMsg* m_message = nullptr;
    FitScroll* m_messageScroll = nullptr;
    ErrorText* m_error = nullptr;
    FitScroll* m_errorScroll = nullptr;
};
