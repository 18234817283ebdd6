#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

QString familyOf(IconSet set) {
    return set == IconSet::brands ? u"Font Awesome 6 Brands"_s : u"Font Awesome 6 Free"_s;
}

} // namespace

namespace Fonts {

ResV load() {
    static bool loaded = false;
    if (loaded) {
        return resOk();
    }
    const QStringList files = {u"NunitoSans_400Regular.ttf"_s, u"NunitoSans_400Regular_Italic.ttf"_s,
                               u"NunitoSans_700Bold.ttf"_s,    u"NunitoSans_700Bold_Italic.ttf"_s,
                               u"fa-solid-900.ttf"_s,          u"fa-regular-400.ttf"_s,
                               u"fa-brands-400.ttf"_s};
    for (const QString& file : files) {
        if (QFontDatabase::addApplicationFont(u":/fonts/"_s + file) < 0) {
            return resErr(u"Couldn't load the bundled fonts."_s, u"font not loaded: "_s + file);
        }
    }
    // The theme names the family the code text was designed with; where it is missing, its metrics are
    // closest to this one, which every supported system ships.
    QFont::insertSubstitution(AppTheme::codeFamily(), monoFamily());
    loaded = true;
    return resOk();
}

QFont font(const TextStyle& style) {
    QFont out(style.family);
    if (style.family == AppTheme::codeFamily()) {
        out.setStyleHint(QFont::Monospace);
    }
    out.setPixelSize(qMax(1, qRound(style.size)));
    out.setWeight(static_cast<QFont::Weight>(style.weight));
    out.setItalic(style.italic);
    return out;
}

QFont icon(IconSet set, qreal size) {
    QFont out(familyOf(set));
    out.setPixelSize(qMax(1, qRound(size)));
    // Solid and regular share one family and differ in weight and style name.
    switch (set) {
    case IconSet::solid:
        out.setWeight(QFont::Black);
        out.setStyleName(u"Solid"_s);
        break;
    case IconSet::regular:
    case IconSet::brands:
        out.setWeight(QFont::Normal);
        out.setStyleName(u"Regular"_s);
        break;
    }
    out.setStyleStrategy(QFont::NoFontMerging);
    return out;
}

QString monoFamily() {
    return u"DejaVu Sans Mono"_s;
}

} // namespace Fonts
