#pragma once

#include "model/entity_model.h"
#include "state/file_acts.h"
#include "state/file_list_noti.h"
#include "state/store.h"
#include "ui/files/file_item.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <map>
#include <vector>

class BtnBase;
class ErrorText;
class QHBoxLayout;
class QScrollArea;
class WaitingBar;

/*
 * A row of file chips that scrolls sideways by dragging, 10 between chips, from the left end (the first file
 * leftmost) or from the right end (the first file rightmost, the strip filling the free width and showing its
 * right end). Chips are kept by file id while the list changes, so a thumbnail is decoded once; a long list
 * makes its first chips at once and the rest over the next turns of the event loop, so a record with many
 * files opens as fast as one with few. When the strip is scrolled to the list's last chip and the list has a
 * further page, `loadMore` runs.
 */
class FileStrip final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FileStrip)

public:
    using Make = std::function<FileItem*(const FileModel& file, FileItem::Position position)>;

    static constexpr int stripHeight = 26;
    static constexpr int gap = 10;
    // Chips made at once; the rest follow as many per turn of the event loop.
    static constexpr int chipsPerTurn = 3;

    FileStrip(bool fromRight, Make make, std::function<void()> loadMore, QWidget* parent = nullptr);

    // Shows the files in their list order.
    void setFiles(const std::vector<FileModel>& files, bool hasMore);
    // The chips in list order.
    QList<FileItem*> items() const;
    QScrollArea* scrollArea() const { return m_scroll; }
    // Where the file with that id stands in the list shown; -1 when it is not there.
    int positionOf(qint64 id) const;

    // As wide as its chips; it may shrink to nothing, scrolling them.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, stripHeight}; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shows the chips of the files, making at most chipsPerTurn new ones now and the rest on later turns.
    void place();
    void maybeLoad();

    bool m_fromRight;
    Make m_make;
    std::function<void()> m_loadMore;
    QScrollArea* m_scroll;
    QWidget* m_content;
    QHBoxLayout* m_row;
    QObject* m_drag = nullptr;
    std::vector<FileModel> m_files;
    std::vector<qint64> m_ids;
    std::map<qint64, FileItem*> m_chips;
    bool m_hasMore = false;
    bool m_placing = false;
};

/*
 * The attached files of one record: a row 26 high, 10 apart, of the files as chips (FileItem, newest
 * first) on a strip that scrolls by dragging, then "Attach file", which lets the user choose several files
 * and attaches them one after another in the chosen order, stopping at the first that fails (its message in
 * the alert). Follows the record's file list (fileListProv), which it keeps while shown.
 */
class EntityFiles final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntityFiles)

public:
    static constexpr char16_t paperclip = 0xF0C6;

    EntityFiles(Store& store, EntityKind ownerKind, qint64 ownerId, QWidget* parent = nullptr);

    QList<FileItem*> items() const { return m_strip->items(); }
    FileStrip* strip() const { return m_strip; }
    BtnBase* attachButton() const { return m_attach; }
    // The failure of the list's first fetch; null while it has none.
    ErrorText* error() const { return m_error; }

    static QString attachTooltip() { return QStringLiteral("Attach file"); }

private:
    void follow();
    void attach();

    Store& m_store;
    FileOwner m_owner;
    Watch<FileListNoti<FileKind::none>> m_list;
    FileStrip* m_strip;
    BtnBase* m_attach;
    ErrorText* m_error = nullptr;
};

/*
 * The code files of an invoice (codeListProv, in pages of 4): the waiting bar while they load; without codes
 * "Add Code", which lets the user choose one image, PDF or SVG file and stores it as a code; with codes their
 * chips (CodeItem) on a strip that fills the free width from its right end, scrolling by dragging. Deleting a
 * code leaves the invoice's attachments alone.
 */
class EntityCodes final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EntityCodes)

public:
    static constexpr char16_t qrcode = 0xF029;

    EntityCodes(Store& store, qint64 invoiceId, QWidget* parent = nullptr);

    QList<FileItem*> items() const { return m_strip->items(); }
    FileStrip* strip() const { return m_strip; }
    BtnBase* addButton() const { return m_add; }
    WaitingBar* waitingBar() const { return m_wait; }
    ErrorText* error() const { return m_error; }

    static QString addLabel() { return QStringLiteral("Add Code"); }
    static QString pickTitle() { return QStringLiteral("Pick an image, PDF or SVG file"); }
    static QStringList extensions();

private:
    void follow();
    void add();

    Store& m_store;
    FileOwner m_owner;
    Watch<FileListNoti<FileKind::code>> m_list;
    WaitingBar* m_wait;
    BtnBase* m_add;
    FileStrip* m_strip;
    ErrorText* m_error = nullptr;
};
