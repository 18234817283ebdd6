#pragma once

#include <QWidget>

// Takes a view out of sight and out of its parent at once; it is deleted once the event that may have come
// from inside it has finished.
void discard(QWidget* view);

/*
 * Discards a view that `next` (already in its place) replaces. When the view holds the keyboard focus, the
 * control of `next` at the same place among the controls Tab reaches (else its first) takes it first: hidden
 * with the focus, the view would hand it down the window's chain, and the scroll area around both would
 * scroll to wherever it landed.
 */
void discardFor(QWidget* view, QWidget* next);
