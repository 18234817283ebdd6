#include "ui/dashboard/dashboard_view.h"

#include "state/modal_notifier.h"
#include "state/settings_noti.h"
#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/buttons/btn_toggle.h"
#include "ui/base/error_text.h"
#include "ui/dashboard/canvas_viewer.h"
#include "ui/dashboard/company_header.h"
#include "ui/dashboard/data/data_items.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_rows.h"
#include "ui/dashboard/search/fld_search.h"
#include "ui/help/help_modal.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

/*
 * The dashboard's keys. Ctrl+N adds a record to the module under the pointer, or else to the one last
 * clicked in; Ctrl+I imports a spreadsheet into that module (products, materials, vendors, addresses and
 * people); Ctrl+F opens that module's search; Ctrl+E exports the data view that shows; Ctrl+plus and
 * Ctrl+minus zoom about the middle, Ctrl+0 fits the dashboard to the page.
 */
class DashboardKeys final : public QObject {
public:
    DashboardKeys(CanvasViewer* canvas, QWidget* owner)
        : QObject(owner)
        , m_canvas(canvas) {
        canvas->viewport()->installEventFilter(this);
        key(owner, QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
            if (EntityModule* target = module(); target && target->header()->addButton()) {
                target->header()->addButton()->press();
            }
        });
        key(owner, QKeySequence(Qt::CTRL | Qt::Key_I), [this] {
            if (EntityModule* target = module(); target && target->header()->importButton()) {
                target->header()->importButton()->press();
            }
        });
        key(owner, QKeySequence(Qt::CTRL | Qt::Key_F), [this] {
            if (EntityModule* target = module(); target && target->header()->searchToggle()) {
                target->header()->searchToggle()->button()->press();
            }
        });
        key(owner, QKeySequence(Qt::CTRL | Qt::Key_E), [this] {
            for (DataItems* data : m_canvas->window()->findChildren<DataItems*>()) {
                if (data->isVisible()) {
                    data->exportCsv();
                }
            }
        });
        for (const QKeySequence& in :
             {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}) {
            key(owner, in, [this] { m_canvas->zoomStep(1); });
        }
        key(owner, QKeySequence(QKeySequence::ZoomOut), [this] { m_canvas->zoomStep(-1); });
        key(owner, QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_canvas->fitToWindow(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress) {
            if (EntityModule* pressed =
                    moduleAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint())) {
                m_last = pressed;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void key(QWidget* owner, const QKeySequence& sequence, std::function<void()> action) {
        auto* shortcut = new QShortcut(sequence, owner);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    }
    EntityModule* moduleAt(QPoint globalPos) const {
        for (QWidget* w = m_canvas->contentAt(globalPos); w; w = w->parentWidget()) {
            if (auto* found = dynamic_cast<EntityModule*>(w)) {
                return found;
            }
        }
        return nullptr;
    }
    EntityModule* module() {
        if (EntityModule* under = moduleAt(QCursor::pos())) {
            m_last = under;
        }
        return m_last;
    }

    CanvasViewer* m_canvas;
    QPointer<EntityModule> m_last;
};

/*
 * The loaded page: the canvas over the whole page and the buttons floating above it at the corners.
 */
class LoadedPage final : public QWidget {
public:
    LoadedPage(CanvasViewer* canvas, QWidget* topLeft, QList<QWidget*> topRight)
        : m_canvas(canvas)
        , m_topLeft(topLeft)
        , m_topRight(std::move(topRight)) {
        m_canvas->setParent(this);
        m_topLeft->setParent(this);
        for (QWidget* button : m_topRight) {
            button->setParent(this);
        }
        // Tab in reading order: the top left button, the top right ones from left to right, then the canvas.
        QWidget* previous = m_topLeft;
        for (QWidget* button : m_topRight) {
            setTabOrder(previous, button);
            previous = button;
        }
        setTabOrder(previous, m_canvas);
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        constexpr int edge = DashboardView::edge;
        m_canvas->setGeometry(rect());
        m_topLeft->setGeometry(QRect(QPoint(edge, edge), m_topLeft->sizeHint()));
        int right = width() - edge;
        for (auto it = m_topRight.crbegin(); it != m_topRight.crend(); ++it) {
            const QSize size = (*it)->sizeHint();
            (*it)->setGeometry(right - size.width(), edge, size.width(), size.height());
            right -= size.width() + edge;
        }
    }

private:
    CanvasViewer* m_canvas;
    QWidget* m_topLeft;
    QList<QWidget*> m_topRight;
};

} // namespace

DashboardView::DashboardView(Store& store, const CompanyModel& company, std::function<void()> onExit,
                             QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_name(company.name.value_or(QString()))
    , m_exit(std::move(onExit))
    , m_host(new WhenHost) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host);
    m_load = store.watch(loadCompProv(m_name), [this] { follow(); });
    follow();
}

void DashboardView::follow() {
    Store& store = m_theme.store();
    const AsyncState<CompanyModel>& state = m_load.value();
    if (const AsyncError* error = state.errorPtr()) {
        m_host->setView(errorPage(error->message), false, false);
        return;
    }
    m_host->show(store, state, [this](const CompanyModel& company) { return loadedPage(company); });
}

QWidget* DashboardView::errorPage(const QString& message) {
    Store& store = m_theme.store();
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    outer->addStretch(1);
    auto* box = new QWidget;
    box->setMaximumWidth(errorWidth);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(new ErrorText(store, message));
    column->addWidget(BtnStd::prim(store, exitIcon, QStringLiteral("Exit company"), [this] { m_exit(); }), 0,
                      Qt::AlignHCenter);
    // Centred between stretches, not by alignment: an aligned box gets the width its text prefers but the
    // height the text takes over the whole row, which cuts a message that wraps.
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box, 2);
    row->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    return page;
}

QWidget* DashboardView::loadedPage(const CompanyModel&) {
    Store& store = m_theme.store();
    Store* const s = &store;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    column->addWidget(new CompanyHeader(store), 0, Qt::AlignLeft);
    column->addWidget(new ModuleRows(store), 0, Qt::AlignLeft);

    BtnBase* exit = BtnIcon::bg(
        store, exitIcon, [this] { m_exit(); }, QStringLiteral("Exit company"));
    exit->setObjectName(QStringLiteral("exit"));
    auto* canvas = new CanvasViewer(store, content);
    // The dashboard opens fitted to the page's width, readable from the top, and follows the page's size
    // until it is zoomed or panned; Fit to window (Ctrl+0) shows the whole of it.
    canvas->fitToWidth();
    BtnBase* fit = BtnIcon::bg(
        store, fitIcon, [canvas] { canvas->fitToWindow(); }, QStringLiteral("Fit to window"));
    fit->setObjectName(QStringLiteral("fit"));
    new DashboardKeys(canvas, fit);
    BtnBase* help = BtnIcon::bg(
        store, helpIcon, [s] { HelpModal::toggle(*s); }, QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("help"));
    BtnBase* settings = BtnIcon::bg(
        store, settingsIcon, [s] { toggleSettings(*s); }, QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("settings"));
    return new LoadedPage(canvas, exit, {fit, help, settings});
}

CanvasViewer* DashboardView::canvas() const {
    return findChild<CanvasViewer*>();
}

void DashboardView::toggleSettings(Store& store) {
    if (!store.read(overlayProv)) {
        store.notifier(overlayProv).show();
        // Closing every panel hides the layer and leaves the panel's flag as it was: it now shows again.
        if (store.read(settingsModalProv).shown) {
            return;
        }
    }
    store.notifier(settingsModalProv).toggle();
}

void DashboardView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(m_theme->canvas));
}
