#include "core/local_time.h"
#include "core/logger.h"
#include "state/store.h"
#include "ui/app_shell/licenses.h"
#include "ui/app_shell/main_app.h"
#include "ui/fonts.h"

#include <QApplication>

// Start-up: the toolkit, the bundled fonts, the licences, then the one window over the one store.
int main(int argc, char* argv[]) {
    LocalTime::pinZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    // Without the fonts the window still works, in the system's fonts.
    if (const ResV fonts = Fonts::load(); fonts.isErr()) {
        logger().error(fonts.errorText());
    }
    Licenses::addLicenses();
    Store store;
    MainApp window(store);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
