/*
 * Drives the attachment strips, code strips and drop targets of a record as real widgets and
 * compares what they show with what was stored. A test adds a record through the API, shows one or
 * more views of it, then clicks, opens a menu entry or sends drag events. Clicks that open a file
 * dialog are answered at once by a fake platform held in the fixture, so its answer has to be set
 * before the click. The views share one store and no direct link, so a change made in one reaches
 * another through that state. Posted events and deferred deletions have to run between an action
 * and its check, which the helpers do by settling.
 */
#include "io/platform.h"
#include "state/api_noti.h"
#include "state/file_acts.h"
#include "state/menu_notifier.h"
#include "state/modal_notifier.h"
#include "support/entered_company.h"
#include "ui/base/buttons/btn_base.h"
#include "ui/base/icon_view.h"
#include "ui/base/txt.h"
#include "ui/base/waiting_bar.h"
#include "ui/dashboard/module/entity_module.h"
#include "ui/dashboard/module/module_item_decor.h"
#include "ui/files/entity_files.h"
#include "ui/files/file_drop_target.h"
#include "ui/files/file_item.h"
#include "ui/files/file_thumb.h"
#include "window_fixture.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Answers the open-file dialog with the paths it is given and remembers what it was asked to offer.
class PickingPlatform final : public Platform {
public:
    std::optional<QString> pickImage() override { return std::nullopt; }
    // The request is recorded first, the hook runs next and the answer is read last, so a hook can
    // inspect the request or still change the answer. With no answer set the caller gets an empty
    // optional.
    std::optional<QStringList> pickForUpload(bool allowMany, const QStringList& allowedExtensions,
                                             const QString& title, PickType type) override {
        asked = Asked{allowMany, allowedExtensions, title, type};
        // The exchange empties the member before the hook is called, so a hook that leads to
        // another dialog does not run itself again.
        if (const std::function<void()> happen = std::exchange(whileOpen, {})) {
            happen();
        }
        return picked;
    }
    std::optional<QString> pickForSave(const QString&, const QString&) override { return std::nullopt; }
    // Reports success without starting an application; a test reads the collected addresses
    // instead.
    bool openUrl(const QUrl& url) override {
        opened << url;
        return true;
    }

    struct Asked {
        bool allowMany = false;
        QStringList extensions;
        QString title;
        PickType type = PickType::any;
    };
    // Stays set after a dialog, so a test that opens a second one for other files assigns it again
    // first.
    std::optional<QStringList> picked;
    // What happens elsewhere while the dialog is open, once.
    std::function<void()> whileOpen;
    // Holds the latest request; a later dialog overwrites it.
    std::optional<Asked> asked;
    QList<QUrl> opened;
};

/*
 * The file strips of records of a new company, created and entered through the state layer; the files to
 * attach are made in a scratch folder. The views made by a test go before the company is left.
 */
class FilesTest : public UiTest {
protected:
    // The fake goes into the store before the company is entered, so that code asking the store
    // for the platform from then on gets the fake and no real dialog opens.
    void SetUp() override {
        store.notifier(platformProv).set(&platform);
        company.emplace(store, u"Files Company"_s, 2);
        ASSERT_TRUE(company->entered().hasValue()) << company->entered().errorText().toStdString();
    }

    void TearDown() override {
        views.clear();
        closeAllModals(store);
        // deleteLater() only queues a destruction and no event loop runs during teardown, so the
        // queue is emptied by hand while the company is still entered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        company.reset();
        UiTest::TearDown();
    }

    Api& api() { return apiOf(store); }

    // Gives the id of the stored record, or 0 after recording a failure. The check is an EXPECT
    // because a fatal ASSERT can't be used in a function that returns a value, so the test goes on
    // with the 0.
    template <EntityRecord T>
    qint64 add(const QString& name) {
        T record;
        record.name = name;
        const Res<T> added = api().add<T>(std::move(record));
        EXPECT_TRUE(added.hasValue()) << added.errorText().toStdString();
        return added.hasValue() ? added.value()->id.value_or(0) : 0;
    }

    // The bytes reach the disk when the local file object is destroyed on return, which is before
    // the caller uses the path.
    QString file(const QString& name, const QByteArray& content = "content") {
        QFile out(scratch.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return out.fileName();
    }

    // QImage::save() picks the format from the suffix of the name, so the name needs one that Qt
    // can write, such as .png.
    QString image(const QString& name, int width, int height) {
        QImage picture(width, height, QImage::Format_RGB32);
        picture.fill(QColor(200, 90, 40));
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(picture.save(path));
        return path;
    }

    // Gives a path that exists but can't be uploaded, for tests that need one entry of a list to
    // fail.
    QString folder(const QString& name) {
        EXPECT_TRUE(QDir(scratch.path()).mkdir(name));
        return scratch.filePath(name);
    }

    // Takes ownership of the view and returns a plain pointer that is good until the views are
    // cleared. It waits for exposure and then settles, so layouts have run and geometry can be
    // read at once. At 640 wide, a strip with a full page of chips has to scroll.
    template <typename W>
    W* show(std::unique_ptr<W> view) {
        view->resize(640, 120);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
        W* shown = view.get();
        views.push_back(std::move(view));
        return shown;
    }

    // Turns the event loop briefly so that queued work runs, then destroys what was handed to
    // deleteLater(). A check made afterwards does not meet widgets that were already on their way
    // out.
    static void settle() {
        QTest::qWait(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A null button is reported as a failure and ends this helper; the calling test carries on,
    // because a fatal assertion returns from its own function alone.
    static void click(QWidget* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        settle();
    }

    // Reads the record's files back through the API, not from a widget, so it shows what was
    // really saved. Attachments and codes are listed by separate calls and the flag chooses
    // between them. A failed read is recorded and gives an empty list.
    std::vector<FileModel> stored(qint64 owner, bool codes = false) {
        ListReq req;
        req.id = owner;
        req.limit = 0;
        const Res<std::vector<FileModel>> listed = codes ? api().getCodes(req) : api().getFiles(req);
        EXPECT_TRUE(listed.isOk()) << listed.errorText().toStdString();
        return listed.value().value_or(std::vector<FileModel>());
    }

    // Keeps the order of the chips, so a comparison with the result checks the order as well. A
    // chip without a path contributes an empty name.
    static QStringList names(const QList<FileItem*>& items) {
        QStringList out;
        for (const FileItem* item : items) {
            out << QFileInfo(item->file().path.value_or(QString())).fileName();
        }
        return out;
    }

    ModalState alert() { return store.read(modalProv(ModalKind::alert)); }

    // Opens the chip's menu with a secondary press and runs its entry with that text.
    void menuAction(FileItem* item, const QString& entry) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(item->button(), Qt::RightButton, {}, item->button()->rect().center());
        settle();
        for (const MenuItem& shown : store.read(menuProv).items) {
            if (shown.text == entry) {
                // The helper returns as soon as the entry has run, which also ends the loop over
                // menu items that the action may have changed.
                shown.action();
                settle();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << entry.toStdString();
    }

    // Asks the chip for its entries directly, so no menu is opened and none has to be closed.
    QStringList menuOf(FileItem* item) {
        QStringList out;
        for (const MenuItem& entry : item->menuItems()) {
            out << entry.text;
        }
        return out;
    }

    // Answers yes to the question now shown. The cast yields null when no dialog is open or when
    // the open one isn't a confirmation, and the test then fails here instead of crashing.
    void confirm() {
        const auto* question = dynamic_cast<const ConfirmBody*>(alert().body.get());
        ASSERT_NE(question, nullptr);
        question->onConfirm();
        settle();
    }

    // The paperclip badges the module's tiles show.
    static int paperclips(QWidget* module) {
        int count = 0;
        for (const ModuleItemBadge* badge : module->findChildren<ModuleItemBadge*>()) {
            // isVisibleTo() asks whether the badge would show if the module did, so a badge hidden
            // on its tile is left out whatever the state of the window. Tiles are counted, not
            // files: a record with two attachments adds 1.
            count += badge->icon() == QChar(ModuleItemBadge::paperclip) && badge->isVisibleTo(module) ? 1 : 0;
        }
        return count;
    }

    // A drag from the file manager carrying the paths, sent to the target as the window system does.
    static void dragEnter(QWidget* target, QMimeData& mime) {
        // The events point at the caller's data, which therefore has to outlive them. Nothing
        // settles here, so a hover check straight afterwards also shows that the target reacted
        // within the events themselves.
        QDragEnterEvent enter(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDragMoveEvent move(target->rect().center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
    }
    static void drop(QWidget* target, QMimeData& mime) {
        QDropEvent dropped(QPointF(target->rect().center()), Qt::CopyAction, &mime, Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropped);
        settle();
    }
    // Turns the paths into file: addresses, which is what sets a drag of local files apart from a
    // dragged web link.
    static std::unique_ptr<QMimeData> uriList(const QStringList& paths) {
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        mime->setUrls(urls);
        return mime;
    }

    // Members are destroyed from the last to the first: views, scratch folder, company, platform.
    // That keeps the order of TearDown() for whatever it did not get to.
    PickingPlatform platform;
    std::optional<test::EnteredCompany> company;
    QTemporaryDir scratch;
    std::vector<std::unique_ptr<QWidget>> views;
};

} // namespace

// The entry that fails sits in the middle. Of the three paths dropped, first.txt stays attached,
// the folder raises the alert and third.txt is not attached, so one file is stored at the end.
TEST_F(FilesTest, DroppedFilesUploadInOrderAndStopAtTheFirstThatFails) {
    const qint64 owner = add<MaterialModel>(u"Birch plywood"_s);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* files = new EntityFiles(store, EntityKind::material, owner);
    column->addWidget(files);
    column->addStretch(1);
    FileDropTarget* target =
        show(std::make_unique<FileDropTarget>(store, content, EntityKind::material, owner));
    // Read after show(), once the layout has run, so this is the geometry the hidden content has
    // to keep. A layout normally gives the space of a hidden widget away.
    const QRect contentBox = content->geometry();

    const QString first = file(u"first.txt"_s);
    const QString second = folder(u"second"_s);
    const QString third = file(u"third.txt"_s);
    const auto mime = uriList({first, second, third});

    // While the files hover, the content gives way to the overlay but keeps its size.
    dragEnter(target, *mime);
    EXPECT_TRUE(target->isHovered());
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(content->geometry(), contentBox);
    EXPECT_TRUE(target->overlay()->isVisible());
    EXPECT_EQ(target->overlay()->geometry(), target->rect());

    drop(target, *mime);
    EXPECT_FALSE(target->isHovered());
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(names(files->items()), QStringList{u"first.txt"_s});
    ASSERT_EQ(stored(owner).size(), 1u);
    EXPECT_EQ(alert().status, ModalStatus::shown);
    // The scratch path is built with forward slashes while the message uses the platform's own
    // separators, hence the conversion.
    EXPECT_EQ(alert().errMsg, u"\""_s + QDir::toNativeSeparators(second) + u"\" is a folder, not a file."_s);

    // Leaving without dropping gives the content back; a web address is no file and is not taken.
    dragEnter(target, *mime);
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(target, &leave);
    EXPECT_FALSE(target->isHovered());
    EXPECT_TRUE(content->isVisible());
    QMimeData web;
    web.setUrls({QUrl(u"https://example.com/a.pdf"_s)});
    dragEnter(target, web);
    EXPECT_FALSE(target->isHovered());
    // Still the one file from the first drop: neither the abandoned drag nor the web address
    // stored anything.
    EXPECT_EQ(stored(owner).size(), 1u);
}

// The module and the strip are separate windows on the same store, so the tile's badge can change
// only through shared state. The badge has to last as long as one attachment is left.
TEST_F(FilesTest, AttachingMarksTheTileAndDeletingTheLastAttachmentUnmarksIt) {
    const qint64 owner = add<ProductModel>(u"Oak chair"_s);
    EntityModule* module = show(std::make_unique<EntityModule>(store, EntityKind::product, ModuleOpts{}));
    EntityFiles* files = show(std::make_unique<EntityFiles>(store, EntityKind::product, owner));
    EXPECT_EQ(paperclips(module), 0);
    EXPECT_EQ(files->attachButton()->spec().tooltip, u"Attach file"_s);
    EXPECT_EQ(files->attachButton()->spec().icon, QChar(0xF0C6));

    platform.picked = QStringList{file(u"manual.pdf"_s), file(u"notes.txt"_s)};
    click(files->attachButton());
    ASSERT_TRUE(platform.asked.has_value());
    EXPECT_TRUE(platform.asked->allowMany);
    EXPECT_EQ(platform.asked->title, u"Pick files to attach:"_s);
    EXPECT_EQ(platform.asked->type, PickType::any);
    // Newest first: the chosen order, the last chosen leading.
    EXPECT_EQ(names(files->items()), (QStringList{u"notes.txt"_s, u"manual.pdf"_s}));
    EXPECT_EQ(paperclips(module), 1);

    // A chip: the type's icon and the name in the primary colour on the hover ground; Edit and Delete.
    FileItem* pdf = files->items().at(1);
    ASSERT_NE(pdf->icon(), nullptr);
    EXPECT_EQ(pdf->icon()->icon(), QChar(0xF1C1));
    EXPECT_EQ(pdf->icon()->color(), toQColor(theme().primary));
    EXPECT_EQ(pdf->name()->text(), u"manual.pdf"_s);
    EXPECT_EQ(pdf->button()->background(), toQColor(theme().hover));
    EXPECT_EQ(pdf->button()->height(), 26);
    EXPECT_EQ(menuOf(pdf), (QStringList{u"Edit"_s, u"Delete"_s}));
    // A completed tap opens the stored copy with its default application.
    QTest::mouseClick(pdf->button(), Qt::LeftButton);
    // Exactly one address has been opened, so attaching the files opened none of them, and it
    // names the stored copy, not the file in the scratch folder.
    ASSERT_EQ(platform.opened.size(), 1);
    EXPECT_EQ(platform.opened.first().toLocalFile(), pdf->file().path.value_or(QString()));

    // Index 0 is notes.txt, the newest. With manual.pdf left, the tile has to keep its badge.
    menuAction(files->items().at(0), u"Delete"_s);
    EXPECT_EQ(alert().title, u"Delete"_s);
    confirm();
    EXPECT_EQ(names(files->items()), QStringList{u"manual.pdf"_s});
    EXPECT_EQ(paperclips(module), 1);

    // Read before the deletion, since the chip holding the path goes with it. The file itself must
    // be gone afterwards, not just its record.
    const QString copy = files->items().at(0)->file().path.value_or(QString());
    menuAction(files->items().at(0), u"Delete"_s);
    confirm();
    EXPECT_TRUE(files->items().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(paperclips(module), 0);
}

TEST_F(FilesTest, AnAttachedCopyIsNeverExecutable) {
    const qint64 owner = add<VendorModel>(u"Tools Inc"_s);
    EntityFiles* files = show(std::make_unique<EntityFiles>(store, EntityKind::vendor, owner));
    const QString script = file(u"install.sh"_s, "#!/bin/sh\necho installed\n");
    const QFileDevice::Permissions exec =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Adds the execute bits to those the script already has, so the source is executable and their
    // absence on the copy comes from attaching.
    ASSERT_TRUE(QFile::setPermissions(script, QFile::permissions(script) | exec));

    platform.picked = QStringList{script};
    click(files->attachButton());
    ASSERT_EQ(files->items().size(), 1);
    const QString copy = files->items().at(0)->file().path.value_or(QString());
    ASSERT_TRUE(QFileInfo::exists(copy));
    // Masks the copy's permissions down to the four execute bits and expects none left; the read
    // and write bits are not compared.
    EXPECT_EQ(QFile::permissions(copy) & exec, QFileDevice::Permissions());
    EXPECT_EQ(QFile(copy).size(), QFile(script).size());
}

TEST_F(FilesTest, ThumbnailsArriveAfterTheStripShowsAndBrokenImagesShowTheRedIcon) {
    const qint64 owner = add<PersonModel>(u"Ada"_s);
    const FileOwner person{.kind = EntityKind::person, .id = owner};
    // Uploaded without a strip, so no widget has seen these pictures before the one under test is
    // made.
    ASSERT_EQ(FileActGen(store).uploadAll(person,
                                          {image(u"photo.png"_s, 3000, 2000), image(u"scan.png"_s, 20, 20)}),
              2);
    // A stored picture that no longer decodes.
    const std::vector<FileModel> saved = stored(owner);
    ASSERT_EQ(saved.size(), 2u);
    // Newest first, so the front is scan.png, chosen last. Overwriting it in place keeps the
    // record and its path valid while the bytes stop being a picture. The same order puts it at
    // index 0 of the strip and photo.png at index 1.
    QFile spoilt(saved.front().path.value_or(QString()));
    ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly | QIODevice::Truncate));
    spoilt.write("no longer a picture");
    spoilt.close();
    EntityFiles* files = show(std::make_unique<EntityFiles>(store, EntityKind::person, owner));

    ASSERT_EQ(files->items().size(), 2);
    FileThumb* broken = files->items().at(0)->thumb();
    FileThumb* photo = files->items().at(1)->thumb();
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(photo, nullptr);
    // Decoding runs on a worker: whatever has arrived came through the event loop, after the strip showed.
    for (FileThumb* thumb : {photo, broken}) {
        // show() has already run the event loop, so a thumbnail may have arrived by now. Waiting
        // for a signal that was sent earlier would time out, hence the check first.
        if (!thumb->isSettled()) {
            QSignalSpy arrived(thumb, &FileThumb::settled);
            ASSERT_TRUE(arrived.wait(5000));
        }
    }
    EXPECT_FALSE(photo->isBroken());
    // Decoded at the thumbnail's size, covering 30 by 26: the stored 1440 by 960 copy as 39 by 26.
    EXPECT_EQ(photo->image().size(), QSize(39, 26) * photo->devicePixelRatioF());
    EXPECT_EQ(photo->size(), QSize(30, 26));
    EXPECT_TRUE(broken->isBroken());

    // A new strip decodes anew: right after it is made nothing has arrived yet.
    EntityFiles fresh(store, EntityKind::person, owner);
    ASSERT_EQ(fresh.items().size(), 2);
    // No event loop has run since the strip was made, so a settled thumbnail here would mean that
    // the picture was decoded within the constructor.
    EXPECT_FALSE(fresh.items().at(1)->thumb()->isSettled());
}

// Destroys the strip from inside its own dialog call, when the code that started the upload is
// still on the stack. The upload may therefore depend on the store and the owner, but not on the
// widget.
TEST_F(FilesTest, AFileChosenAfterTheStripClosedIsStillAttached) {
    const qint64 owner = add<InvoiceModel>(u"INV-9"_s);
    const struct {
        bool code;
        QString picked;
    } cases[] = {{false, file(u"terms.pdf"_s)}, {true, image(u"pay.png"_s, 80, 80)}};
    // Both cases use the same invoice. Each still expects one file, because attachments and codes
    // are listed separately.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code ? "a code" : "an attachment");
        BtnBase* button =
            c.code ? show(std::make_unique<EntityCodes>(store, owner))->addButton()
                   : show(std::make_unique<EntityFiles>(store, EntityKind::invoice, owner))->attachButton();
        platform.picked = QStringList{c.picked};
        // The panel holding the strip closes while the dialog is open.
        platform.whileOpen = [this] { views.clear(); };
        // What a click runs, without a click's events sent to the button that went with the strip.
        const std::function<void()> submit = button->spec().submit;
        ASSERT_TRUE(submit);
        // The hook destroys the button during this call, so the pointer must not be used
        // afterwards. The copied function stays alive on its own.
        submit();
        settle();
        EXPECT_EQ(stored(owner, c.code).size(), 1u);
    }
}

// Shows both strips of one invoice side by side, so that a change meant for one list that touched
// the other would show.
TEST_F(FilesTest, ACodeAddedAndDeletedLeavesTheAttachmentsAlone) {
    const qint64 owner = add<InvoiceModel>(u"INV-7"_s);
    EntityModule* module = show(std::make_unique<EntityModule>(store, EntityKind::invoice, ModuleOpts{}));
    EntityFiles* files = show(std::make_unique<EntityFiles>(store, EntityKind::invoice, owner));
    EntityCodes* codes = show(std::make_unique<EntityCodes>(store, owner));
    platform.picked = QStringList{file(u"terms.pdf"_s)};
    click(files->attachButton());
    ASSERT_EQ(files->items().size(), 1);
    EXPECT_EQ(paperclips(module), 1);

    EXPECT_FALSE(codes->waitingBar()->isVisible());
    ASSERT_TRUE(codes->addButton()->isVisible());
    EXPECT_EQ(codes->addButton()->spec().text, u"Add Code"_s);
    EXPECT_EQ(codes->addButton()->spec().icon, QChar(0xF029));
    platform.picked = QStringList{image(u"scan.png"_s, 80, 80)};
    click(codes->addButton());
    ASSERT_TRUE(platform.asked.has_value());
    // A code is picked singly and from listed extensions, unlike an attachment, which may be
    // several files of any type.
    EXPECT_FALSE(platform.asked->allowMany);
    EXPECT_EQ(platform.asked->title, u"Pick an image, PDF or SVG file"_s);
    EXPECT_EQ(platform.asked->type, PickType::custom);
    EXPECT_EQ(platform.asked->extensions, (QStringList{u"pdf"_s, u"svg"_s, u"png"_s, u"jpeg"_s, u"jpg"_s,
                                                       u"webp"_s, u"gif"_s, u"tif"_s, u"bmp"_s}));
    ASSERT_EQ(codes->items().size(), 1);
    // One code takes the place of the button, which comes back further down once the code is
    // deleted.
    EXPECT_FALSE(codes->addButton()->isVisible());
    FileItem* code = codes->items().at(0);
    EXPECT_NE(code->thumb(), nullptr);
    EXPECT_EQ(code->name(), nullptr);
    EXPECT_EQ(menuOf(code), QStringList{u"Delete"_s});
    // Laid out from the right end.
    EXPECT_EQ(code->mapTo(codes, QPoint(code->width(), 0)).x(), codes->width());
    EXPECT_EQ(stored(owner, true).size(), 1u);

    menuAction(code, u"Delete"_s);
    confirm();
    EXPECT_TRUE(codes->items().isEmpty());
    EXPECT_TRUE(codes->addButton()->isVisible());
    EXPECT_TRUE(stored(owner, true).empty());
    EXPECT_EQ(names(files->items()), QStringList{u"terms.pdf"_s});
    EXPECT_EQ(stored(owner).size(), 1u);
    // The badge still stands for terms.pdf, so deleting the code must not clear it.
    EXPECT_EQ(paperclips(module), 1);
}

// Uses 21 files against a page of 20, the smallest number that leaves something for a second page.
TEST_F(FilesTest, AStripScrolledToItsEndShowsTheNextPage) {
    const qint64 owner = add<AddressModel>(u"Warehouse"_s);
    QStringList paths;
    for (int i = 1; i <= 21; ++i) {
        // Pads the number to two digits, giving page-01 to page-21. The last one uploaded leads
        // the strip, so page-01 is the one left for the second page.
        paths << file(u"page-%1.txt"_s.arg(i, 2, 10, QLatin1Char('0')));
    }
    ASSERT_EQ(FileActGen(store).uploadAll({.kind = EntityKind::address, .id = owner}, paths), 21);
    EntityFiles* files = show(std::make_unique<EntityFiles>(store, EntityKind::address, owner));
    // The first page's chips come a few per turn of the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return files->items().size() == 20; }, 2000)) << files->items().size();
    EXPECT_EQ(names(files->items()).first(), u"page-21.txt"_s);
    QScrollBar* bar = files->strip()->scrollArea()->horizontalScrollBar();
    // The strip has to overflow, otherwise setting the bar to its maximum would change nothing and
    // nothing would ask for more.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    settle();
    ASSERT_EQ(files->items().size(), 21);
    EXPECT_EQ(names(files->items()).last(), u"page-01.txt"_s);
}
