/*
 * Shows the files of a record, or the codes of an invoice, as a sideways scrolling row of chips
 * that loads page by page. Each change of a watched list runs follow(), which hands the files and
 * the "has more" flag to FileStrip::setFiles(). From there place() matches chips to files, a few
 * new ones per turn of the event loop. Once every file has its chip and the strip stands at the
 * list's end, maybeLoad() asks the list for its next page, and the result comes back through
 * follow().
 */
#include "ui/files/entity_files.h"

#include "state/api_noti.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_icon.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/discard.h"
#include "ui/base/drag_scroll.h"
#include "ui/base/error_text.h"
#include "ui/base/waiting_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Shows the error of a list's failed fetch in `slot` (made when first needed, in `layout` at `index`), or
// takes it away.
void showListError(Store& store, const AsyncError* failed, ErrorText*& slot, QHBoxLayout* layout, int index) {
    // `slot` refers to the caller's own member. It is set to null along with the discard, so the
    // caller's error accessor never returns a discarded widget.
    if (!failed) {
        if (slot) {
            discard(slot);
            slot = nullptr;
        }
        return;
    }
    // A further failure reuses the widget that is already there and only changes its message.
    if (!slot) {
        slot = new ErrorText(store, failed->message, true);
        layout->insertWidget(index, slot, 1);
    }
    slot->setError(failed->message);
}

} // namespace

FileStrip::FileStrip(bool fromRight, Make make, std::function<void()> loadMore, QWidget* parent)
    : QWidget(parent)
    , m_fromRight(fromRight)
    , m_make(std::move(make))
    , m_loadMore(std::move(loadMore))
    , m_content(new QWidget)
    , m_row(new QHBoxLayout(m_content)) {
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(gap);
    // The stretch takes the spare width, which pushes a few chips against the right end.
    if (m_fromRight) {
        m_row->addStretch(1);
    }
    // Filled in by dragStrip. It is kept in m_drag because every chip made later has to be given
    // the same scroller.
    DragScroll* drag = nullptr;
    m_scroll = dragStrip(m_content, &drag);
    m_drag = drag;
    m_scroll->setFixedHeight(stripHeight);
    auto* column = new QHBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_scroll);
    setFixedHeight(stripHeight);
    m_content->installEventFilter(this);
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { maybeLoad(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
        // The right end stays in view as chips come and go.
        if (m_fromRight) {
            bar->setValue(max);
        }
        maybeLoad();
    });
}

void FileStrip::setFiles(const std::vector<FileModel>& files, bool hasMore) {
    // Kept as members because place() may need several turns. A later turn reads whatever list is
    // current then, so a change in between needs no cancelling.
    m_files = files;
    m_hasMore = hasMore;
    place();
}

// Moves chips that still have a file from m_chips to `kept` and makes the missing ones, up to
// chipsPerTurn. What then remains in m_chips was not taken up in this pass and is discarded.
// Starting empty with 8 files, the first pass shows 3 chips, the second keeps those and makes 3
// more, the third makes the last 2.
void FileStrip::place() {
    std::map<qint64, FileItem*> kept;
    std::vector<qint64> ids;
    QList<FileItem*> ordered;
    int made = 0;
    bool cut = false;
    for (const FileModel& file : m_files) {
        const qint64 id = file.id.value_or(0);
        FileItem* chip = nullptr;
        if (const auto found = m_chips.find(id); found != m_chips.end() && !kept.contains(id)) {
            chip = found->second;
            m_chips.erase(found);
        } else if (made == chipsPerTurn) {
            cut = true;
            break;
        } else {
            // The chip gets a lookup by id and not a fixed index, because it is kept while files
            // before it come and go.
            chip = m_make(file, [this, id] { return positionOf(id); });
            chip->setParent(m_content);
            chip->setScroller(m_drag);
            ++made;
        }
        kept.emplace(id, chip);
        ids.push_back(id);
        ordered << chip;
    }
    for (const auto& [id, chip] : m_chips) {
        m_row->removeWidget(chip);
        discard(chip);
    }
    m_chips = std::move(kept);
    m_ids = std::move(ids);
    for (FileItem* chip : std::as_const(ordered)) {
        // Emptying the row lets the next loop append the chips in their new order. The leading
        // stretch is not a widget and stays where it is.
        m_row->removeWidget(chip);
    }
    // From the right end the first file goes last, after the stretch.
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        // Files A, B, C are appended as C, B, A from the right end, so A stands rightmost.
        FileItem* chip = ordered.at(m_fromRight ? ordered.size() - 1 - i : i);
        m_row->addWidget(chip);
        // A child added to a parent that is already visible stays hidden until it is shown.
        chip->show();
    }
    updateGeometry();
    if (cut) {
        // The chips past the first few, which start off the strip's visible end, come on the next turns.
        if (!m_placing) {
            m_placing = true;
            QTimer::singleShot(0, this, [this] {
                m_placing = false;
                place();
            });
        }
        // No look at the next page yet: maybeLoad() refuses while there are fewer chips than
        // files.
        return;
    }
    // A strip that shows every chip it has scrolls no further, so it asks for the next page itself.
    QMetaObject::invokeMethod(
        this, [this] { maybeLoad(); }, Qt::QueuedConnection);
}

// Walks m_ids because the map is sorted by id and not by list order.
QList<FileItem*> FileStrip::items() const {
    QList<FileItem*> out;
    for (const qint64 id : m_ids) {
        if (const auto found = m_chips.find(id); found != m_chips.end()) {
            out << found->second;
        }
    }
    return out;
}

int FileStrip::positionOf(qint64 id) const {
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

QSize FileStrip::sizeHint() const {
    return {m_content->sizeHint().width(), stripHeight};
}

bool FileStrip::eventFilter(QObject* watched, QEvent* event) {
    // A chip that changed its width (a renamed file) changes what the strip asks for.
    if (watched == m_content && event->type() == QEvent::LayoutRequest) {
        updateGeometry();
    }
    return QWidget::eventFilter(watched, event);
}

void FileStrip::maybeLoad() {
    // Nothing is asked for while the list is empty or chips are still to be made, as the scroll
    // range does not yet cover the whole list.
    if (!m_hasMore || !m_loadMore || m_ids.empty() || m_ids.size() < m_files.size()) {
        return;
    }
    const QScrollBar* bar = m_scroll->horizontalScrollBar();
    // From the right the list's last chip lies at the left, so there the minimum is the end. When
    // all chips fit, minimum and maximum are equal and either strip counts as at its end.
    const bool atEnd = m_fromRight ? bar->value() <= bar->minimum() : bar->value() >= bar->maximum();
    if (atEnd) {
        // Cleared before the call, so further scroll events do not ask for the same page again,
        // and a setFiles() that runs within the call can set it anew.
        m_hasMore = false;
        m_loadMore();
    }
}

EntityFiles::EntityFiles(Store& store, EntityKind ownerKind, qint64 ownerId, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_owner{.kind = ownerKind, .id = ownerId}
    , m_list(store.watch(fileListProv(ownerId), [this] { follow(); })) {
    // The chip factory captures the store and a copy of the owner, so it does not depend on this
    // widget's members.
    Store* const s = &store;
    const FileOwner owner = m_owner;
    m_strip = new FileStrip(
        false,
        [s, owner](const FileModel& file, FileItem::Position position) {
            return new FileItem(*s, owner, file, std::move(position));
        },
        [this] { m_list->load(); });
    m_attach = BtnIcon::prim(
        store, Icon(paperclip), [this] { attach(); }, attachTooltip());
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(FileStrip::gap);
    // The strip asks for its chips' width and gives way when the row is short; the button follows it.
    m_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(m_strip);
    row->addWidget(m_attach);
    row->addStretch(1);
    setFixedHeight(FileStrip::stripHeight);
    // Shows the list's present state; it needs the strip and the layout, so it comes last.
    follow();
}

void EntityFiles::follow() {
    const auto& state = m_list.value();
    const ListState<FileModel>* list = state.dataPtr();
    m_strip->setFiles(list ? list->items : std::vector<FileModel>(), list && list->hasMore);
    // An empty strip is hidden, not just narrow, so the row's spacing does not push the button
    // away from the left edge.
    m_strip->setVisible(list && !list->items.empty());
    // Index 0 puts the message in front of the strip.
    showListError(m_store, state.errorPtr(), m_error, static_cast<QHBoxLayout*>(layout()), 0);
}

void EntityFiles::attach() {
    // The dialog's event loop may close the panel that holds this strip: nothing of it is read afterwards.
    Store& store = m_store;
    const FileOwner owner = m_owner;
    const std::optional<QStringList> picked =
        store.notifier(platformProv).pickForUpload(true, {}, Platform::uploadTitle(), PickType::any);
    if (picked) {
        FileActGen(store).uploadAll(owner, *picked);
    }
}

QStringList EntityCodes::extensions() {
    return {QStringLiteral("pdf"),  QStringLiteral("svg"), QStringLiteral("png"),
            QStringLiteral("jpeg"), QStringLiteral("jpg"), QStringLiteral("webp"),
            QStringLiteral("gif"),  QStringLiteral("tif"), QStringLiteral("bmp")};
}

EntityCodes::EntityCodes(Store& store, qint64 invoiceId, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_owner{.kind = EntityKind::invoice, .id = invoiceId}
    , m_list(store.watch(codeListProv(invoiceId), [this] { follow(); }))
    , m_wait(new WaitingBar(store)) {
    Store* const s = &store;
    const FileOwner owner = m_owner;
    m_add = BtnStd::prim(store, Icon(qrcode), addLabel(), [this] { add(); });
    m_strip = new FileStrip(
        true,
        [s, owner](const FileModel& file, FileItem::Position position) {
            return new CodeItem(*s, owner, file, std::move(position));
        },
        [this] { m_list->load(); });
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // Only one of them shows at a time.
    row->addWidget(m_wait, 1, Qt::AlignVCenter);
    row->addWidget(m_add, 1, Qt::AlignRight);
    row->addWidget(m_strip, 1);
    setFixedHeight(FileStrip::stripHeight);
    follow();
}

void EntityCodes::follow() {
    const auto& state = m_list.value();
    const ListState<FileModel>* list = state.dataPtr();
    const bool any = list && !list->items.empty();
    m_wait->setVisible(state.isLoading());
    // Offered only once a list is there and empty. Without a list both the button and the strip
    // stay hidden, leaving the row to the waiting bar or the error.
    m_add->setVisible(list && !any);
    m_strip->setFiles(list ? list->items : std::vector<FileModel>(), list && list->hasMore);
    m_strip->setVisible(any);
    showListError(m_store, state.errorPtr(), m_error, static_cast<QHBoxLayout*>(layout()), 0);
}

void EntityCodes::add() {
    // As EntityFiles::attach: the dialog may outlive this strip.
    Store& store = m_store;
    const FileOwner owner = m_owner;
    const std::optional<QStringList> picked =
        store.notifier(platformProv).pickForUpload(false, extensions(), pickTitle(), PickType::custom);
    // first() needs at least one entry, so an empty choice is ruled out as well as a missing one.
    if (picked && !picked->isEmpty()) {
        FileActGen(store).upload(owner, picked->first(), FileKind::code);
    }
}
