#pragma once

#include "ui/app_fixture.h"

#include <QAbstractButton>
#include <QString>
#include <functional>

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
    // The shown widget with that accessible name (a record's tile: "Oak board, Product"), the last one shown.
    QWidget* named(const QString& name) const;
    // The shown text box labelled `label` (its accessible name), in the topmost panel that has one.
    QWidget* box(const QString& label) const;
    // Clicks into the box, selects what it holds and types `text` over it, key by key.
    void type(const QString& label, const QString& text);
    // Types into `target`: one key press per character, those
    // without a key of their own ("€") as the text an input method sends.
    static void keys(QWidget* target, const QString& text);
    // The texts of the shown error messages, in the form, the alert and the panels.
    QStringList errors() const;
    // Waits until the slot is closed (or shown); false after two seconds.
    bool waitStatus(ModalKind kind, ModalStatus wanted);
    // The audit of the open company's database; empty when it holds.
    QStringList audit(const QString& company);
};
