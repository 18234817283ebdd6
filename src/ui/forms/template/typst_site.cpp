/*
 * Wraps the two addresses the build defines as QUrl values.
 */
#include "ui/forms/template/typst_site.h"

namespace TypstSite {

QUrl site() {
    return QUrl(QStringLiteral(MORVANE_TYPST_SITE));
}

QUrl docs() {
    return QUrl(QStringLiteral(MORVANE_TYPST_DOCS));
}

} // namespace TypstSite
