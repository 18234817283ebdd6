#pragma once

#include "state/modal_notifier.h"
#include "state/settings_noti.h"
#include "ui/modal/body_views.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class Barrier;
class Modal;
class ModalFixed;
class ModalManager;

/*
 * The modal layer: a child of the main window above the routed pages, always as large as the window, shown
 * while overlayProv is. Bottom to top it holds the docked column (ModalManager) below the window's 36-pixel
 * header row, the settings panel at the top right, the help panel at the bottom centre, the blurred, tinted
 * barrier while the alert or the calendar is up, the calendar and the alert, both centred. Where it shows
 * nothing, presses reach the page beneath.
 *
 * Escape anywhere in the window drops the focus of a text field that has it, or else closes the topmost panel
 * (alert, calendar, help, settings, the drop dialog, then the docked panel opened last); a field bound with
 * DisAction keeps the key to itself. The alert and the calendar take the keyboard focus when they show, so
 * Escape closes them rather than leaving a field beneath, and hand it back to where it was when they go. A panel
 * that hides with the focus in it (saved, closed, stepping aside for the drop dialog) hands it back to the
 * control of the page that had it before the layer took it, or to none, never on to the next control of the
 * window.
 *
 * Panel bodies are shown through bodyViews(), where the views register the body classes they draw.
 */
class ModalOverlay final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalOverlay)

public:
    static constexpr int headerRow = 36;
    static constexpr int edge = 10;
    static constexpr int fixedTop = 46;
    static constexpr int columnWidth = 732;
    static constexpr int settingsWidth = 366;
    static constexpr int dateWidth = 366;
    static constexpr qreal alertWidth = 468.48;

    ModalOverlay(Store& store, QWidget* window);

    BodyViews& bodyViews() { return m_views; }
    // The settings panel (owned from now on), placed while settingsModalProv says it is shown.
    void setSettingsPanel(QWidget* panel);
    // The drop dialog (owned from now on), at the top of the docked column while it is visible.
    void setDropDialog(QWidget* dialog);

    Modal* modal(ModalKind kind) const;
    ModalManager* manager() const { return m_manager; }
    Barrier* barrier() const { return m_barrier; }

    // Escape outside a field: closes the topmost panel; false when there was none.
    bool closeTop();
    // Places every panel again.
    void relayout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void trackDocked();
    void placeCentred(QWidget* panel, int maxWidth, int cap);
    // Shows or hides the centred panel, moving the keyboard focus into it and back.
    void showCentred(Modal* panel, bool visible, int maxWidth, int cap);
    void refreshBackdrop();
    QImage contentBeneath();

    Store* m_store;
    BodyViews m_views;
    bool m_ready = false;
    bool m_laying = false;
    ModalManager* m_manager = nullptr;
    QPointer<QWidget> m_settings;
    ModalFixed* m_help = nullptr;
    Barrier* m_barrier = nullptr;
    Modal* m_date = nullptr;
    Modal* m_alert = nullptr;
    // The docked slots open now, in the order they opened: Escape closes the last.
    QList<ModalKind> m_docked;
    // Where the keyboard focus was before the alert or the calendar took it.
    QPointer<QWidget> m_focusBefore;
    // The control outside this layer that had the focus before a control of the layer took it.
    QPointer<QWidget> m_pageFocus;
    Watch<OverlayNotifier> m_shown;
    Watch<SettingsModalNoti> m_settingsShown;
    Watch<AppThemeNoti> m_theme;
};
