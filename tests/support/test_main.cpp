#include "support/test_support.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test process runs with a temporary HOME (and so a temporary Documents folder) and a Qt application. A
// test that starts a second process of its own executable hands it its HOME in MORVANE_TEST_HOME.
int main(int argc, char** argv) {
    QTemporaryDir home;
    if (!home.isValid()) {
        return 2;
    }
    const QByteArray shared = qgetenv("MORVANE_TEST_HOME");
    qputenv("HOME", shared.isEmpty() ? home.path().toUtf8() : shared);
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
