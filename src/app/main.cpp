#include <QApplication>
#include <QLabel>
#include <QMainWindow>

// Start-up: one window titled "Morvane". The home view replaces the placeholder page when the shell is built.
int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Morvane"));
    auto* page = new QLabel(QStringLiteral("Morvane"), &window);
    page->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(page);
    window.resize(1280, 800);
    window.show();
    return QApplication::exec();
}
