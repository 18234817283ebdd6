/*
 * Builds the chip of one file: a picture or icon, for attachments also the name, a tap that opens
 * the file and a menu for the secondary click. The watched file model drives it. rebuild() runs on
 * construction and again on each change, replacing the whole button, while the chip itself with
 * its owner, position lookup and scroller stays. The `code` flag selects the variant that CodeItem
 * uses, which has no name and no update entry.
 */
#include "ui/files/file_item.h"

#include "model/display_ext.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/buttons/btn_std.h"
#include "ui/base/discard.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/files/file_thumb.h"
#include "ui/modal/menu_portal.h"

#include <QHBoxLayout>

namespace {

// A long name ends in an ellipsis; the chip's tooltip shows it whole.
constexpr int kMaxNameWidth = 200;

} // namespace

FileItem::FileItem(Store& store, const FileOwner& owner, const FileModel& file, Position position,
                   QWidget* parent)
    : FileItem(store, owner, file, std::move(position), false, parent) {}

FileItem::FileItem(Store& store, const FileOwner& owner, const FileModel& file, Position position, bool code,
                   QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_owner(owner)
    , m_position(std::move(position))
    , m_code(code)
    , m_file(store.watch(fileItemProv(file), [this] { rebuild(); }))
    , m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
}

QList<MenuItem> FileItem::menuItems() const {
    Store* const s = &m_store;
    const FileOwner owner = m_owner;
    // The actions hold copies and not the chip, so they still work if it is rebuilt or discarded
    // while the menu is open.
    const FileModel file = m_file.value();
    // Looked up when the menu is built, since the file may have moved in the list; 0 when no
    // lookup was given.
    const int position = m_position ? m_position() : 0;
    QList<MenuItem> items;
    if (!m_code) {
        items << MenuItems::update([s, file] { FileActGen(*s).update(file); });
    }
    items << MenuItems::del([s, owner, position, file] { FileActGen(*s).del(owner, position, file); });
    return items;
}

void FileItem::setScroller(QObject* scroller) {
    // Remembered because rebuild() replaces the button, and a new button needs the filter again.
    m_scroller = scroller;
    m_button->installEventFilter(scroller);
}

void FileItem::rebuild() {
    if (m_button) {
        m_row->removeWidget(m_button);
        discard(m_button);
    }
    // These pointed into the button just discarded. Each run sets only those its case needs, so
    // the others must read as null.
    m_thumb = nullptr;
    m_icon = nullptr;
    m_name = nullptr;
    const FileModel& file = m_file.value();
    const auto primary = [](const AppTheme& t) { return t.primary; };

    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(nameGap);
    const bool hasPath = file.path && !file.path->isEmpty();
    QMargins padding(iconMargin, 0, iconMargin, 0);
    // The path counts before the type: an image file whose path is empty gets the broken icon, not
    // a thumbnail.
    if (hasPath && FileModelExt::isImage(file)) {
        m_thumb = new FileThumb(*file.path);
        row->addWidget(m_thumb);
        // A thumbnail reaches the chip's left edge. The right margin sets off the name and falls
        // away for a code, where the picture fills the chip's whole width.
        padding = QMargins(0, 0, m_code ? 0 : iconMargin, 0);
    } else if (hasPath) {
        m_icon = new IconView(m_store, FileModelExt::toIcon(file), iconSize, primary, IconSet::regular);
        row->addWidget(m_icon);
    } else {
        m_icon = new IconView(m_store, Icon(FileThumb::brokenIcon), iconSize,
                              [](const AppTheme&) { return Colors::error; });
        row->addWidget(m_icon);
    }
    const QString name = FileModelExt::toFileNameExt(file);
    if (!m_code) {
        m_name = Txt::btn(m_store, name, primary);
        m_name->setMaximumWidth(kMaxNameWidth);
        row->addWidget(m_name);
    }

    Store* const s = &m_store;
    // The tap reads the file model when it happens, not the one this button was built from.
    m_button = new BtnBase(m_store,
                           BtnSpec{.onTap = [s, this] { FileActGen(*s).open(m_file.value()); },
                                   .bg = [](const AppTheme& t) { return t.hover; },
                                   .child = content,
                                   .padding = padding},
                           this);
    m_button->setFixedHeight(chipHeight);
    // A code chip shows no name, so this label is where its file name is given.
    m_button->setAccessibleLabel(name.isEmpty() ? QStringLiteral("Missing file") : name);
    // The tooltip repeats the name only while it is cut off. The connection is bound to the button
    // and ends with it.
    if (m_name) {
        connect(m_name, &Txt::cutChanged, m_button,
                [this, name](bool cut) { m_button->setTooltip(cut ? name : QString()); });
    }
    MenuPortal::secondary(m_store, m_button, [this] { return menuItems(); });
    if (m_scroller) {
        m_button->installEventFilter(m_scroller);
    }
    m_row->addWidget(m_button);
    // On a later rebuild the chip is already visible, and a button added then would stay hidden
    // without this.
    m_button->show();
}

CodeItem::CodeItem(Store& store, const FileOwner& owner, const FileModel& file, Position position,
                   QWidget* parent)
    : FileItem(store, owner, file, std::move(position), true, parent) {}
