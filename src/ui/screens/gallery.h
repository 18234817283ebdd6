#pragma once

#include "state/store.h"

class QWidget;

namespace Screens {

// Every basic widget and button variant on one page, for looking at the theme's look.
QWidget* gallery(Store& store);

// A stand-in page with some content, for what lies beneath the panels.
QWidget* samplePage(Store& store);

} // namespace Screens
