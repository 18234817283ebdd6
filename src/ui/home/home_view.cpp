/*
 * Lays out the start screen: the brand, the company list and a bottom row with the version, help,
 * website and licences. A scroll area fills the view, and resizeEvent() sizes its page and centres
 * the content by hand, scrolling only when the content's minimum height does not fit. The version
 * part follows its own provider: followVersion() passes each new state to a WhenHost, which gets
 * versionRow() as the builder for the data.
 */
#include "ui/home/home_view.h"

#include "state/api_noti.h"
#include "ui/app_shell/brand.h"
#include "ui/app_shell/brand_view.h"
#include "ui/app_shell/launch_web.h"
#include "ui/base/base_when.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/txt.h"
#include "ui/help/help_modal.h"
#include "ui/home/company_module.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The word beside the brand mark: the primary colour at size 32.
TextStyle wordStyle(const AppTheme& theme) {
    // Starts from the theme's base style, so whatever is not set here stays as in other text. It
    // is passed to Txt as a function of the theme, not as a fixed style.
    TextStyle style = theme.textBase;
    style.size = 32;
    style.color = theme.primary;
    return style;
}

} // namespace

// m_companies takes its enter action from m_actions, because the parameter has been moved from by
// then. That requires m_actions to be initialised first.
HomeView::HomeView(Store& store, HomeActions actions, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_actions(std::move(actions))
    , m_companies(new CompanyModule(store, m_actions.enter))
    , m_version(new WhenHost) {
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes through what it holds, not to the area itself.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* page = new QWidget;
    page->setAutoFillBackground(false);
    m_content = new QWidget(page);
    m_scroll->setWidget(page);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(30);
    // Shares the spare height equally with the stretch at the end of the column, which keeps the
    // block in the middle.
    column->addStretch(1);

    auto* brand = new QVBoxLayout;
    brand->setSpacing(5);
    brand->addWidget(new BrandView(store, Brand::iconSvg(), 111), 0, Qt::AlignHCenter);
    brand->addWidget(new Txt(store, TxtRole::custom, QStringLiteral("  morvane"),
                             TxtOpts{.align = Qt::AlignHCenter, .style = wordStyle}));
    column->addLayout(brand);
    column->addWidget(m_companies);

    Store* const s = &store;
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addStretch(1);
    bottom->addWidget(m_version);
    bottom->addSpacing(30);
    BtnBase* help = BtnStd::text(store, helpIcon, QStringLiteral("Help"), [s] { HelpModal::toggle(*s); });
    help->setObjectName(QStringLiteral("help"));
    bottom->addWidget(help);
    BtnBase* web = BtnIcon::text(
        store, webIcon, [s] { visitWeb(*s, QString()); }, QStringLiteral("Visit Website"));
    web->setObjectName(QStringLiteral("web"));
    bottom->addWidget(web);
    BtnBase* licenses = BtnIcon::text(
        store, licenseIcon,
        [this] {
            // The licences action may be unset; a press then does nothing.
            if (m_actions.licenses) {
                m_actions.licenses();
            }
        },
        QStringLiteral("Open Source Licenses"));
    licenses->setObjectName(QStringLiteral("licenses"));
    bottom->addWidget(licenses);
    bottom->addStretch(1);
    column->addLayout(bottom);
    column->addStretch(1);

    m_versionState = store.watch(appVersionProv, [this] { followVersion(); });
    // Shows the version state there is now; the callback above only handles later changes and
    // reads m_versionState, which is set once watch() has returned.
    followVersion();
}

void HomeView::followVersion() {
    m_version->show(
        m_theme.store(), m_versionState.value(),
        [this](const AppVersion& version) { return versionRow(version); }, WhenOpts{.compact = true});
}

QWidget* HomeView::versionRow(const AppVersion& version) {
    Store& store = m_theme.store();
    Store* const s = &store;
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    // Shared by both outcomes below. It captures the locals by reference, so it must not be kept
    // beyond this call.
    const auto versionText = [&] {
        Txt* text = Txt::code(store, QStringLiteral("Version ") + version.current,
                              {.textAlign = Qt::AlignHCenter, .sel = true});
        text->setObjectName(QStringLiteral("version"));
        layout->addWidget(text, 0, Qt::AlignVCenter);
    };
    // An up-to-date result can still carry an error message, and then a warning joins the version.
    // Otherwise the row offers the download, with the latest version in its label.
    if (version.upToDate) {
        versionText();
        if (version.errMsg) {
            BtnBase* warning = BtnIcon::textLight(store);
            warning->setObjectName(QStringLiteral("versionWarning"));
            layout->addWidget(warning);
        }
        return row;
    }
    // Without a known current version the row holds the download button alone, not a bare "Version
    // ".
    if (!version.current.isEmpty()) {
        versionText();
    }
    BtnBase* download = BtnIcon::success(
        store, updateIcon, [s] { visitWeb(*s, QStringLiteral("/download")); },
        QStringLiteral("Latest official version: ") + version.latest);
    download->setObjectName(QStringLiteral("download"));
    layout->addWidget(download);
    return row;
}

QWidget* HomeView::versionView() const {
    return m_version->view();
}

void HomeView::resizeEvent(QResizeEvent*) {
    const QMargins margins(10, 30, 10, 30);
    const int least = m_content->minimumSizeHint().height();
    // With a height of 520 and a least content height of 500, 520 - 60 = 460 is too little, so the
    // view scrolls and the page becomes 500 + 60 = 560 high.
    const bool scrolls = height() - margins.top() - margins.bottom() < least;
    // Leaves room for the vertical scroll bar, which would otherwise cover the right edge and put
    // the content off centre.
    const int pageWidth =
        scrolls ? width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_scroll) : width();
    const int pageHeight = qMax(height(), least + margins.top() + margins.bottom());
    m_scroll->setGeometry(rect());
    // The scroll area does not resize its widget by itself here, so the page gets its size
    // explicitly.
    m_scroll->widget()->resize(pageWidth, pageHeight);
    const QRect free = QRect(0, 0, pageWidth, pageHeight).marginsRemoved(margins);
    const int w = qMax(0, qMin(maxSide, free.width()));
    // The least height wins over maxSide: content that needs more than the cap gets it instead of
    // being squashed. The width has no such floor and only stops at zero.
    const int h = qMax(least, qMin(maxSide, free.height()));
    m_content->setGeometry(free.left() + (free.width() - w) / 2, free.top() + (free.height() - h) / 2, w, h);
}

void HomeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Reads the canvas colour at each paint, so a repaint after a theme change uses the new one.
    painter.fillRect(rect(), toQColor(m_theme->canvas));
}
