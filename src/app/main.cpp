#include "core/local_time.h"
#include "core/logger.h"
#include "state/store.h"
#include "ui/app_shell/brand.h"
#include "ui/app_shell/licenses.h"
#include "ui/app_shell/main_app.h"
#include "ui/app_shell/window_placement.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>

namespace {

// The command line as the process received it, for reading before the application object exists.
QStringList givenArguments(int argc, char* argv[]) {
    QStringList out;
    for (int i = 0; i < argc; ++i) {
        out << QString::fromLocal8Bit(argv[i]);
    }
    return out;
}

} // namespace

// Start-up: the command line, the toolkit, the bundled fonts, the licences, then the one window over the one
// store.
int main(int argc, char* argv[]) {
    LocalTime::pinZone();
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Catalogue, stock, invoices and payments for small trading and manufacturing businesses."));
    parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    // "--version" is answered before the toolkit starts, so that it needs no display. A command line with the
    // toolkit's own options ("-platform offscreen") fails this first reading; it is read again below, once
    // the toolkit has taken those out.
    if (parser.parse(givenArguments(argc, argv)) && parser.isSet(version)) {
        parser.showVersion();
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral(MORVANE_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/") + Brand::icon()));
    // Help, the version and an unknown option end the process here, before any window.
    parser.process(app);
    // Without the fonts the window still works, in the system's fonts.
    if (const ResV fonts = Fonts::load(); fonts.isErr()) {
        logger().error(fonts.errorText());
    }
    Licenses::addLicenses();
    Store store;
    MainApp window(store);
    WindowPlacement::restore(window);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &window,
                     [&window] { WindowPlacement::save(window); });
    window.show();
    return QApplication::exec();
}
