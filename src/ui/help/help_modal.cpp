/*
 * Builds the help screen from a JSON asset and an optional picture per entry. Loading and parsing
 * run in one step, and a failure travels as an error inside the provider's value, so the modal
 * hands success and failure alike to its WhenHost. On success each entry becomes a HelpItem, which
 * loads its own picture from the path parse() derived from the entry's position. Opening goes
 * through the modal slot: toggle() places an empty HelpBody there, and the registered view turns
 * it into a HelpModal.
 */
#include "ui/help/help_modal.h"

#include "io/assets.h"
#include "ui/base/base_when.h"
#include "ui/base/fit_scroll.h"
#include "ui/base/txt.h"
#include "ui/modal/body_views.h"

#include <QFile>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

QString unreadable() {
    return QStringLiteral("Couldn't read the help.");
}

// A picture as wide as it is given, as high as its aspect ratio asks, with the layout's rounded corners.
class RoundedPicture final : public QWidget {
public:
    explicit RoundedPicture(QImage image)
        : m_image(std::move(image)) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // A 640 by 360 picture given a width of 320 comes out 180 high. A null image has width 0
        // and yields 0 instead of a division by zero.
        return m_image.width() == 0 ? 0 : qRound(qreal(width) * m_image.height() / m_image.width());
    }
    QSize sizeHint() const override { return {320, heightForWidth(320)}; }
    QSize minimumSizeHint() const override { return {60, 0}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        // Spare height stays empty below the picture. With less height than the ratio asks for,
        // the picture is squeezed into what there is rather than cut.
        const int h = qMin(height(), heightForWidth(width()));
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, width(), h), AppTheme::borderRadius, AppTheme::borderRadius);
        painter.setClipPath(clip);
        painter.drawImage(QRectF(0, 0, width(), h), m_image);
    }

private:
    QImage m_image;
};

// Gives a null image when the resource is absent, cannot be loaded or does not decode; HelpItem
// then leaves the picture out.
QImage pictureOf(const HelpEntry& entry) {
    QImage out;
    // An entry may come without a picture; that is no failure worth a log line.
    if (!QFile::exists(QStringLiteral(":/") + entry.picture)) {
        return out;
    }
    const Res<QByteArray> bytes = Assets::load(entry.picture);
    if (bytes.hasValue()) {
        out.loadFromData(*bytes.value());
    }
    return out;
}

} // namespace

namespace HelpData {

QString asset() {
    return QStringLiteral("assets/help/help.json");
}

QString picture(qsizetype index) {
    return QStringLiteral("assets/help/%1.webp").arg(index);
}

// One malformed entry fails the whole file, so callers never get a partial list. An empty array is
// valid and gives an empty list.
Res<QList<HelpEntry>> parse(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        return resErr(unreadable(), QStringLiteral("help: ") + error.errorString());
    }
    if (!doc.isArray()) {
        return resErr(unreadable(), QStringLiteral("help: not an array"));
    }
    QList<HelpEntry> out;
    const QJsonArray entries = doc.array();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // toArray() turns anything that is not an array into an empty one, so the size check below
        // rejects it too. Elements after the second are ignored.
        const QJsonArray entry = entries.at(i).toArray();
        if (entry.size() < 2 || !entry.at(0).isString() || !entry.at(1).isString()) {
            return resErr(unreadable(), QStringLiteral("help: entry %1 is not a title and a text").arg(i));
        }
        // The picture follows from the position alone: the third entry gets assets/help/2.webp.
        // Reordering the JSON therefore means renaming the pictures as well.
        out.append(HelpEntry{entry.at(0).toString(), entry.at(1).toString(), picture(i)});
    }
    return resOk(std::move(out));
}

AsyncState<Res<QList<HelpEntry>>> load(Ref&) {
    const Res<QByteArray> bytes = Assets::load(asset());
    if (bytes.isErr()) {
        // The error is wrapped as data, so the state itself counts as loaded and whoever shows it
        // has to look inside the Res.
        return AsyncState<Res<QList<HelpEntry>>>::data(bytes.upErr<QList<HelpEntry>>());
    }
    return AsyncState<Res<QList<HelpEntry>>>::data(parse(*bytes.value()));
}

} // namespace HelpData

HelpItem::HelpItem(Store& store, const HelpEntry& entry, QWidget* parent)
    : QWidget(parent)
    , m_theme(store, this)
    , m_picture(pictureOf(entry)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    // An entry whose picture is missing still reads well: its text takes the row.
    if (!m_picture.isNull()) {
        row->addWidget(new RoundedPicture(m_picture), 1, Qt::AlignTop);
    }
    auto* text = new QWidget;
    auto* column = new QVBoxLayout(text);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(Txt::header(store, entry.title, Qt::AlignLeading));
    column->addWidget(Txt::code(store, entry.body, {.maxLines = 0}));
    column->addStretch(1);
    row->addWidget(text, 1);
}

void HelpItem::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const AppTheme& t = m_theme.get();
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(t.isDark ? t.cont.fill : t.canvas));
    painter.drawRoundedRect(QRectF(rect()), t.cont.radius, t.cont.radius);
}

HelpModal::HelpModal(Store& store, QWidget* parent)
    : QWidget(parent)
    , m_host(new WhenHost) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_host);
    const auto show = [this, &store] {
        // The whole list is built anew on each call, from the entries held at that moment.
        m_host->show(store, m_help.value(), [&store](const QList<HelpEntry>& entries) -> QWidget* {
            auto* list = new QWidget;
            auto* column = new QVBoxLayout(list);
            column->setContentsMargins(0, 0, 0, 0);
            column->setSpacing(10);
            for (const HelpEntry& entry : entries) {
                column->addWidget(new HelpItem(store, entry));
            }
            return new FitScroll(list);
        });
    };
    // The callback reads m_help, which is assigned only when watch() returns, so the first view is
    // shown by the direct call after it.
    m_help = store.watch(helpProv, show);
    show();
}

QList<HelpItem*> HelpModal::items() const {
    return findChildren<HelpItem*>();
}

void HelpModal::registerView(BodyViews& views) {
    // Ties the HelpBody type to this widget. The body carries no data, so the factory ignores it
    // and needs only the store.
    views.add<HelpBody>(
        [](Store& store, const std::shared_ptr<const HelpBody>&) { return new HelpModal(store); });
}

void HelpModal::toggle(Store& store) {
    store.notifier(modalProv(ModalKind::help)).toggle(std::make_shared<HelpBody>());
}
