#pragma once

#include <QUrl>

// The addresses of the Typst project, settings of the build: its web site, named in the template editor, and
// its documentation, which the editor opens.
namespace TypstSite {
QUrl site();
QUrl docs();
} // namespace TypstSite
