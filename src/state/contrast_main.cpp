// Developer tool (scripts/contrast): prints the contrast of every text colour of the theme on each background
// it is drawn on, in both brightnesses and for each accent colour the settings offer, as the colour rules
// give it and as the readable theme draws it.
#include "state/app_theme.h"
#include "state/contrast.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// Drops the alpha and pads to six digits: 0xFF329986 becomes #329986, and a pure blue keeps its
// leading zeros.
QString hex(Argb color) {
    return u"#%1"_s.arg(color & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace

// Exits with 0 only when the readable themes have no pair below its ratio, so a script can test
// the result. The ungated colours are printed for comparison and do not count.
int main() {
    QTextStream out(stdout);
    const Argb accents[] = {0xFFA67DE8, 0xFFD67DE8, 0xFF7BA8FF, 0xFFFFAF7A, 0xFF329986};
    int below = 0;
    for (const bool dark : {false, true}) {
        for (const Argb accent : accents) {
            const AppTheme ruled = dark ? AppTheme::dark(accent, false) : AppTheme::light(accent, false);
            const AppTheme readable = dark ? AppTheme::dark(accent) : AppTheme::light(accent);
            const QList<ContrastPair> before = Contrast::pairs(ruled);
            const QList<ContrastPair> after = Contrast::pairs(readable);
            out << "\n" << (dark ? "dark" : "light") << " theme, accent " << hex(accent) << "\n";
            out << u"%1 %2 %3 %4  %5\n"_s.arg(u"text"_s, -36)
                       .arg(u"on"_s, -20)
                       .arg(u"rules"_s, 7)
                       .arg(u"shown"_s, 7)
                       .arg(u"change"_s);
            // Both lists come from Contrast::pairs, which gives the same rows in the same order,
            // so one index names the same text and ground in both.
            for (qsizetype i = 0; i < after.size(); ++i) {
                const ContrastPair& was = before[i];
                const ContrastPair& now = after[i];
                const double need = Contrast::target(now.large);
                const double r0 = Contrast::ratio(was.fg, was.bg);
                const double r1 = Contrast::ratio(now.fg, now.bg);
                // Compares the unrounded ratio: 4.496 prints as 4.50 and is still counted and
                // marked BELOW.
                below += r1 < need ? 1 : 0;
                QString change;
                if (was.fg != now.fg || was.bg != now.bg) {
                    // A changed text colour takes precedence; the ground's change is shown only
                    // when the text colour stayed the same.
                    change = was.fg != now.fg ? QString(hex(was.fg) + u" -> "_s + hex(now.fg))
                                              : QString(u"ground "_s + hex(was.bg) + u" -> "_s + hex(now.bg));
                }
                // Negative widths pad on the right, positive ones on the left, which lines the
                // columns up with the heading.
                out << u"%1 %2 %3 %4  %5%6\n"_s.arg(now.text, -36)
                           .arg(now.ground, -20)
                           .arg(r0, 7, 'f', 2)
                           .arg(r1, 7, 'f', 2)
                           .arg(r1 < need ? u"BELOW "_s : QString(), change);
            }
        }
    }
    out << "\n" << below << " pairs below their ratio (4.5, or 3 for large bold text)\n";
    return below == 0 ? 0 : 1;
}
