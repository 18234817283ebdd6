#pragma once

#include "state/store.h"

#include <QImage>
#include <QString>
#include <functional>

class QWidget;

namespace Screens {

// Writes the picture of a view under a name; false when it could not.
using Save = std::function<bool(QWidget* view, const QString& name)>;

// Delivers the pending events (deferred deletes too) for at least ms milliseconds.
void settle(int ms = 0);

// The application's window over a demo Documents folder of its own: the home view, the company forms, the
// delete confirmation, the help modal, the licence page, and the dashboard of a demo company with a few
// records of every kind, its invoice data view, its record forms, the settings panel and the date picker, all
// in the brightness the store's theme has now; and the pictures of the help entries that show these views, as
// help-{i}, through savePicture.
void shootApp(Store& store, const Save& save,
              const std::function<bool(const QImage&, const QString&)>& savePicture);

} // namespace Screens
