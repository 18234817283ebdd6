/*
 * Shows a rendered template as a column of page pictures. The constructor watches the rendering
 * for its argument, and each change runs follow, which hands the current state to the host; the
 * host calls pagesView with the first page's path when there are pages to show. Pages are decoded
 * into memory there, so painting no longer needs the files.
 */
#include "ui/forms/template/template_preview.h"

#include "docs/docs.h"
#include "ui/base/accessible.h"
#include "ui/base/base_cont.h"
#include "ui/base/base_when.h"
#include "ui/base/fit_scroll.h"

#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>

PreviewPage::PreviewPage(QImage page, const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_page(std::move(page)) {
    A11y::setRole(this, QAccessible::Graphic);
    setAccessibleName(name);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int PreviewPage::heightForWidth(int width) const {
    if (m_page.isNull() || m_page.width() == 0) {
        return 0;
    }
    // Multiplied before dividing, and in 64 bits so that the product cannot overflow: a page of
    // 1240 by 1754 shown 400 wide gets 701600 / 1240 = 565.
    return int(qint64(width) * m_page.height() / m_page.width());
}

QSize PreviewPage::sizeHint() const {
    constexpr int width = 400;
    return {width, heightForWidth(width)};
}

void PreviewPage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Stretches the picture over the whole widget, so its proportions hold only while the layout
    // grants the height from heightForWidth.
    painter.drawImage(rect(), m_page);
}

TemplatePreview::TemplatePreview(Store& store, DocArg arg, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_host(new WhenHost) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host);
    m_preview = store.watch(prevDocProv(arg), [this] { follow(); });
    // Shows the state at hand; the watch callback covers the later changes.
    follow();
}

QList<PreviewPage*> TemplatePreview::pages() const {
    return m_host->findChildren<PreviewPage*>();
}

QWidget* TemplatePreview::shown() const {
    return m_host->view();
}

void TemplatePreview::follow() {
    m_host->show(m_store, m_preview.value(),
                 [this](const QString& firstPage) { return pagesView(firstPage); });
}

QWidget* TemplatePreview::pagesView(const QString& firstPage) {
    // Read now, while the files are those of this rendering: the next preview replaces them.
    const QStringList paths = Docs::previewPages(firstPage);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(pageGap);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        QImageReader reader(paths.at(i));
        const QImage page = reader.read();
        if (page.isNull()) {
            // One unreadable page does not stop the rest. Numbers follow the position in `paths`,
            // so if page 2 of 3 fails, the next is still "Page 3 of 3".
            layout->addWidget(when_detail::errorView(m_store, reader.errorString(), false, false));
            continue;
        }
        layout->addWidget(
            new PreviewPage(page, QStringLiteral("Page %1 of %2").arg(i + 1).arg(paths.size())));
    }
    return new FitScroll(new BaseCont(m_store, column));
}
