#pragma once

#include "docs/docs_prov.h"
#include "state/modal_notifier.h"
#include "ui/theme_ref.h"

#include <QImage>
#include <QList>
#include <QWidget>

class WhenHost;

// The info slot's body of a template preview.
struct TemplatePreviewBody final : ModalBody {
    explicit TemplatePreviewBody(DocArg doc)
        : arg(std::move(doc)) {}
    DocArg arg;
};

// One rendered page: the picture scaled to the width, its height following.
class PreviewPage final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PreviewPage)

public:
    PreviewPage(QImage page, const QString& name, QWidget* parent = nullptr);

    const QImage& image() const { return m_page; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_page;
};

/*
 * The preview of a template text against the kind's sample data (prevDocProv of the argument): the busy
 * indicator while Typst renders, its error (with the line and column it names) when it fails, else every
 * page, read afresh from the files just written, scaled to the width one under another in a framed box that
 * scrolls. A page that cannot be decoded shows why in its place.
 */
class TemplatePreview final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TemplatePreview)

public:
    static constexpr int pageGap = 10;

    TemplatePreview(Store& store, DocArg arg, QWidget* parent = nullptr);

    // The pages shown, once rendered.
    QList<PreviewPage*> pages() const;
    // What is shown now: the busy view, the error, or the pages.
    QWidget* shown() const;

private:
    void follow();
    QWidget* pagesView(const QString& firstPage);

    Store& m_store;
    WhenHost* m_host;
    Watch<PrevDocNoti> m_preview;
};
