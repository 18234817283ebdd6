// Starting the application, offscreen: from the start of a new process to the first complete paint of the
// home view listing 20 companies, as main() starts it (time zone, toolkit, bundled fonts, licences, store,
// window). Against the floor of the same binary starting the toolkit and painting the smallest window with
// text (a label), which is what any window pays for the toolkit and the system's fonts. Each
// start is a fresh process (this program run again with --child), timed from the parent's clock reading just
// before it starts the child to the child's reading at the paint. Medians of many starts.
#include "bench/generate.h"
#include "core/local_time.h"
#include "core/logger.h"
#include "model/company_model.h"
#include "state/store.h"
#include "storage/company_repo.h"
#include "ui/app_shell/licenses.h"
#include "ui/app_shell/main_app.h"
#include "ui/fonts.h"
#include "ui/home/company_module.h"
#include "ui/home/home_view.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

constexpr int companies = 20;
constexpr int runs = 15;

[[noreturn]] void fail(const QString& what) {
    std::fprintf(stderr, "startup_bench: %s\n", what.toUtf8().constData());
    std::exit(1);
}

qint64 nowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Reports the time since `startNs` once `done` holds at a paint of the window, then ends the process.
class PaintProbe final : public QObject {
public:
    PaintProbe(qint64 startNs, std::function<bool()> done)
        : m_start(startNs)
        , m_done(std::move(done)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_reported && m_done()) {
            m_reported = true;
            // After this paint event is handled: the frame is complete.
            QTimer::singleShot(0, [this] {
                std::printf("%.3f\n", double(nowNs() - m_start) / 1e6);
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    qint64 m_start;
    std::function<bool()> m_done;
    bool m_reported = false;
};

int child(int argc, char** argv, bool full, qint64 startNs) {
    if (!full) {
        // The smallest window that shows text, as every window of an application does.
        QApplication app(argc, argv);
        QLabel window(QStringLiteral("Hello"));
        window.resize(1280, 800);
        PaintProbe probe(startNs, [] { return true; });
        window.installEventFilter(&probe);
        window.show();
        return QApplication::exec();
    }
    // What main() does.
    LocalTime::pinZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvane"));
    QApplication::setApplicationVersion(QStringLiteral(MORVANE_VERSION));
    if (const ResV fonts = Fonts::load(); fonts.isErr()) {
        logger().error(fonts.errorText());
    }
    Licenses::addLicenses();
    Store store;
    MainApp window(store);
    window.resize(1280, 800);
    PaintProbe probe(startNs, [&window] {
        const auto* home = window.findChild<HomeView*>();
        return home && home->isVisible() && home->companies()->tiles().size() == companies;
    });
    app.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}

double start(const QString& self, bool full) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 begin = nowNs();
    process.start(self, {QStringLiteral("--child"), full ? QStringLiteral("app") : QStringLiteral("plain"),
                         QString::number(begin)});
    if (!process.waitForFinished(60'000) || process.exitCode() != 0) {
        fail(QStringLiteral("a start failed: ") + QString::fromUtf8(process.readAllStandardError()));
    }
    bool ok = false;
    // The time is the last line; the application's log lines may come before it.
    const QString said = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const double ms = said.section(QLatin1Char('\n'), -1).toDouble(&ok);
    if (!ok) {
        fail(QStringLiteral("a start printed no time: ") + said);
    }
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        return child(argc, argv, std::strcmp(argv[2], "app") == 0, std::strtoll(argv[3], nullptr, 10));
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        fail(QStringLiteral("no temporary folder"));
    }
    BenchGen::isolateHome(home.path());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    for (int i = 0; i < companies; ++i) {
        CompanyModel company;
        company.name = QStringLiteral("Company %1").arg(i + 1, 2, 10, QLatin1Char('0'));
        if (const Res<CompanyModel> added = CompanyRepo::add(company); added.isErr()) {
            fail(added.errorText());
        }
    }
    const QString self = QCoreApplication::applicationFilePath();
    std::vector<double> full;
    std::vector<double> plain;
    // Alternating, so that a busy moment of the machine weighs on both.
    for (int i = 0; i < runs; ++i) {
        full.push_back(start(self, true));
        plain.push_back(start(self, false));
    }
    const double ms = BenchGen::median(full);
    std::printf("BENCH startup companies=%d ms=%.1f floor_ms=%.1f ratio=%.2f\n", companies, ms,
                BenchGen::median(plain), ms / BenchGen::median(plain));
    return 0;
}
