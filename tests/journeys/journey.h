#pragma once

#include "io/fake_platform.h"
#include "ui/app_fixture.h"

#include <QString>
#include <functional>

class FldBase;

/*
 * A person's day in the window: the application over a fresh Documents folder, driven only through mouse and
 * keyboard events on what a person sees. Widgets are found the way a person finds them: buttons by their
 * text, tooltip or accessible name, text boxes by their label. After each journey the company's database is
 * audited (DbAudit).
 */
class Journey : public AppTest {
protected:
    // The shown button whose text, tooltip or accessible name is `label`; the last one shown when several are
    // (the newest panel's).
    BtnBase* button(const QString& label) const;
    // Presses it as the pointer does; fails the test when there is none.
    void press(const QString& label);
    // Clicks the widget where it shows: on the dashboard's canvas through the canvas's viewport, as the
    // pointer does, elsewhere on the widget itself.
    static void tap(QWidget* widget, Qt::MouseButton mouse = Qt::LeftButton);
    // Turns the mouse wheel over the canvas's empty right edge (zooming it) until the widget on it shows
    // whole.
    static void reveal(QWidget* widget);
    // The names of the records the module shows.
    QStringList shownNames(const QString& title) const;
    // The module titled `title` on the dashboard, and a button of its own (its header's).
    QWidget* module(const QString& title) const;
    BtnBase* moduleButton(const QString& title, const QString& label) const;
    // Drags the widget (a tile on the canvas) with the pointer and lets go over `target`.
    void drag(QWidget* widget, QWidget* target);
    // The open drop dialog's zone ("Drop a {Kind} here").
    QWidget* dropZone() const;
    // The widgets of type W in the window and on the dashboard's canvas (whose content lies in its scene).
    template <typename W>
    QList<W*> all() const {
        QList<W*> out = app->findChildren<W*>();
        if (QWidget* content = canvasContent()) {
            out << content->findChildren<W*>();
        }
        return out;
    }
    QWidget* canvasContent() const;
    // The field of the open form labelled `label`, and a button inside it.
    FldBase* field(const QString& label) const;
    BtnBase* fieldButton(const QString& label, const QString& button) const;
    // The shown text boxes labelled `label`, top to bottom (the cells of a list's rows).
    QList<QWidget*> boxes(const QString& label) const;
    // The shown text boxes labelled `label` inside the field labelled `fieldLabel`, top to bottom.
    QList<QWidget*> boxesIn(const QString& fieldLabel, const QString& label) const;
    // Types into the box over what it holds.
    static void typeInto(QWidget* box, const QString& text);
    // Adds a record through the module's "Create new": the boxes typed, then the buttons pressed, in order;
    // the form must close.
    void create(const QString& module, const QList<std::pair<QString, QString>>& typed,
                const QStringList& pressed = {});
    // Picks through the field's pick button, dragging the tile named `tile` into the drop dialog.
    void pick(const QString& fieldLabel, const QString& pickLabel, const QString& tile);
    // Opens a movement form from Logistics with its name, origin and destination picked from their tiles.
    void startMovement(const QString& name, const QString& origin, const QString& destination);
    // Drags the tiles into the form's "Add from Catalogue" dialog and types the quantities in their order.
    void addItems(const QStringList& tiles, const QStringList& quantities);
    // Opens the movement's panel from its tile, ships it and procures it.
    void shipAndProcure(const QString& tile);
    // What the buying journey starts from: the catalogue and the address book of the earlier journeys.
    void seedByHand();
    // Makes the company from the home view (two minor units) and opens it.
    void createAndOpen(const QString& name);
    // With MORVANE_JOURNEY_SHOTS set to a folder, saves the window there as "{test}-{nn}-{name}.png", nn
    // counting the steps of the test; otherwise nothing.
    void step(const QString& name);
    // Puts the stand-in desktop (its save dialog answers desktop.m_save) in place of the window's.
    void fakeDesktop() { store.notifier(platformProv).set(&desktop); }

    test::FakePlatform desktop;
    int stepCount = 0;
    // The shown widget with that accessible name (a record's tile: "Oak board, Product"), the last one shown.
    QWidget* named(const QString& name) const;
    // The shown text box labelled `label` (its accessible name), in the topmost panel that has one.
    QWidget* box(const QString& label) const;
    // Clicks into the box, selects what it holds and types `text` over it, key by key.
    void type(const QString& label, const QString& text);
    // Types into `target`: one key press per character, those
    // without a key of their own ("€") as the text an input method sends.
    static void keys(QWidget* target, const QString& text);
    // Whether a text reading exactly that is shown.
    bool showsText(const QString& text) const;
    // The texts of the shown error messages, in the form, the alert and the panels.
    QStringList errors() const;
    // Waits until the slot is closed (or shown); false after two seconds.
    bool waitStatus(ModalKind kind, ModalStatus wanted);
    // The audit of the open company's database; empty when it holds.
    QStringList audit(const QString& company);
};
