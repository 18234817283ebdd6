// Opening a company's dashboard, offscreen: from entering the company to the first complete paint of the page
// with every module's first page, Variants opened beside Products. The generated company of 1,000,000
// entities against one of 10,000; the dashboard reads first pages only, so the two should cost about the
// same. Prints that line, then what one frame of panning and of zooming the opened canvas costs, then what
// one pointer move of a product dragged across it costs (the modules that take it lit, the one under the
// pointer hovered) against a frame of panning.
#include "bench/generate.h"
#include "core/local_time.h"
#include "io/paths.h"
#include "state/drag_noti.h"
#include "state/ent_list_notifier.h"
#include "state/kind_dispatch.h"
#include "state/load_comp_noti.h"
#include "state/store.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/dashboard_view.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_rows.h"
#include "ui/dnd/drag_session.h"
#include "ui/fonts.h"
#include "ui/theme_applier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr qint64 largeSize = 1'000'000;
constexpr qint64 smallSize = 10'000;
constexpr int runs = 7;
constexpr int timeoutMs = 60'000;

// Every kind the dashboard shows a module of.
constexpr EntityKind shownKinds[] = {
    EntityKind::product, EntityKind::variant,  EntityKind::material, EntityKind::box,     EntityKind::invoice,
    EntityKind::payment, EntityKind::movement, EntityKind::vendor,   EntityKind::address, EntityKind::person};

[[noreturn]] void fail(const QString& why) {
    std::fprintf(stderr, "dashboard_bench: %s\n", qPrintable(why));
    std::exit(1);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A company folder in the temporary Documents folder whose database is the cached generated one.
CompanyModel linkCompany(const QString& cacheDir, qint64 entities, const QString& name) {
    if (const ResV linked = BenchGen::linkInto(cacheDir, entities, *Paths::companyDir(name).value());
        linked.isErr()) {
        fail(linked.errorText());
    }
    CompanyModel company;
    company.name = name;
    return company;
}

// The shown kinds whose module list does not hold its first page yet.
QStringList pending(Store& store) {
    QStringList out;
    for (const EntityKind kind : shownKinds) {
        bool loaded = false;
        visitKind(kind, [&](auto type) {
            using T = typename decltype(type)::type;
            loaded = store.contains(listProv<T>) && store.read(listProv<T>).hasData();
        });
        if (!loaded) {
            out << EntityKindExt::toDisplayName(kind);
        }
    }
    return out;
}

// Whether every module stands on the page, shown (a widget added to a shown page shows from the event loop).
bool allShown(DashboardView& view) {
    CanvasViewer* canvas = view.canvas();
    if (!canvas || !canvas->isVisible()) {
        return false;
    }
    const QList<EntityModule*> modules = canvas->frame()->findChildren<EntityModule*>();
    return modules.size() == qsizetype(std::size(shownKinds)) &&
           std::all_of(modules.cbegin(), modules.cend(),
                       [](const EntityModule* m) { return m->isVisible(); });
}

// What a frame of panning and of zooming costs on the open dashboard: the canvas moved or scaled and its
// viewport drawn, in milliseconds.
struct FrameCosts final {
    double panMs = 0;
    double zoomMs = 0;
    double dragMs = 0;
};

// One pointer move of a drag: the drag follows it (card, pointer state, the zone under it) and the viewport
// and the card are drawn. The pointer sweeps the page diagonally, across modules that take the record and
// others.
double dragFrames(Store& store, CanvasViewer& canvas) {
    const ListState<ProductModel>* list = store.read(listProv<ProductModel>).dataPtr();
    if (!list || list->items.empty()) {
        fail(QStringLiteral("no product to drag"));
    }
    constexpr int count = 120;
    QWidget* viewport = canvas.viewport();
    DragSession* session = DragSession::start(store, viewport, AnyRecord(list->items.front()), std::nullopt,
                                              viewport->mapToGlobal(QPoint(100, 100)));
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> moves;
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        const QPoint at(100 + (viewport->width() - 200) * i / count,
                        100 + (viewport->height() - 200) * i / count);
        timer.start();
        session->move(viewport->mapToGlobal(at));
        viewport->render(&frame);
        if (QWidget* card = session->card()) {
            card->render(&frame, at);
        }
        moves.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    session->cancel();
    QApplication::processEvents();
    return median(moves);
}

FrameCosts frames(CanvasViewer& canvas) {
    constexpr int count = 60;
    std::vector<double> pan;
    std::vector<double> zoom;
    QImage frame(canvas.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QElapsedTimer timer;
    for (int i = 0; i < count; ++i) {
        timer.start();
        canvas.panBy(QPointF(-AutoPan::maxStep, -AutoPan::maxStep));
        canvas.viewport()->render(&frame);
        pan.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    for (int i = 0; i < count; ++i) {
        timer.start();
        canvas.zoomTo(canvas.zoom() * (i < count / 2 ? 0.98 : 1.02), QPointF(400, 300));
        canvas.viewport()->render(&frame);
        zoom.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return {median(pan), median(zoom)};
}

// One opening in a fresh store, in milliseconds; with `costs`, the frame costs on the opened page too, and
// with `shot`, the painted page saved there.
double openOnce(const CompanyModel& company, FrameCosts* costs = nullptr, const QString& shot = {}) {
    Store store;
    ThemeApplier applier(store);
    QWidget window;
    window.resize(1600, 1000);
    window.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    auto* view = new DashboardView(
        store, company, [] {}, &window);
    view->setGeometry(window.rect());
    view->show();
    bool opened = false;
    while (timer.elapsed() < timeoutMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        CanvasViewer* canvas = opened ? nullptr : view->canvas();
        if (auto* dual = canvas ? canvas->frame()->findChild<ModuleDual*>() : nullptr) {
            if (!dual->isOpen()) {
                dual->toggle();
            }
            opened = true;
        }
        if (opened && pending(store).isEmpty() && allShown(*view)) {
            break;
        }
    }
    if (!opened || !pending(store).isEmpty() || !allShown(*view)) {
        fail(QStringLiteral("the dashboard of %1 did not load: %2")
                 .arg(company.name.value_or(QString()), pending(store).join(QStringLiteral(", "))));
    }
    // The first complete paint of the page, modules and canvas included.
    const QPixmap painted = view->grab();
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (painted.isNull()) {
        fail(QStringLiteral("nothing painted"));
    }
    if (!shot.isEmpty() && !painted.save(shot)) {
        fail(QStringLiteral("cannot write ") + shot);
    }
    if (costs && view->canvas()) {
        *costs = frames(*view->canvas());
        costs->dragMs = dragFrames(store, *view->canvas());
    }
    delete view;
    exitCompany(store);
    QApplication::processEvents();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    LocalTime::pinZone();
    QString cacheDir = QStringLiteral("bench-cache");
    // A PNG of the large company's dashboard as first painted, to look at.
    QString shot;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--cache") == 0 && i + 1 < argc) {
            cacheDir = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--shot") == 0 && i + 1 < argc) {
            shot = QString::fromLocal8Bit(argv[++i]);
        }
    }
    QTemporaryDir home;
    if (!home.isValid()) {
        return 1;
    }
    BenchGen::isolateHome(home.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    if (const ResV fonts = Fonts::load(); fonts.isErr()) {
        fail(fonts.errorText());
    }
    const CompanyModel large = linkCompany(cacheDir, largeSize, QStringLiteral("bench_large"));
    const CompanyModel small = linkCompany(cacheDir, smallSize, QStringLiteral("bench_small"));

    // One opening of each first, so both databases are in the page cache.
    FrameCosts costs;
    openOnce(large, &costs, shot);
    openOnce(small);
    std::vector<double> largeMs;
    std::vector<double> smallMs;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        largeMs.push_back(openOnce(large));
        smallMs.push_back(openOnce(small));
        ratios.push_back(largeMs.back() / smallMs.back());
    }
    std::printf("BENCH dashboard_open n=%lld ms_1m=%.1f ms_small=%.1f ratio=%.2f\n",
                static_cast<long long>(largeSize), median(largeMs), median(smallMs), median(ratios));
    std::printf("BENCH dashboard_canvas n=%lld pan_frame_ms=%.2f zoom_frame_ms=%.2f\n",
                static_cast<long long>(largeSize), costs.panMs, costs.zoomMs);
    std::printf("BENCH drag_frame n=%lld frame_ms=%.2f ratio=%.2f\n", static_cast<long long>(largeSize),
                costs.dragMs, costs.dragMs / costs.panMs);
    std::fflush(stdout);
    return 0;
}
