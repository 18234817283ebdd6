/*
 * Runs the Files operations against real files: uploading with and without scaling, overwriting,
 * renaming, deleting and launching. A FilesTest case gets a temporary folder of its own, fills it
 * through image() and text(), calls an operation and reads the outcome back with bytes() or
 * sizeOf(), so the state on disk is checked as well as the returned result. The results of
 * Files::upload and Files::processImg have to be waited for with test::wait, while
 * Files::uploadNow returns its own directly. For launching, a FakePlatform stands in for the
 * desktop and records the URLs it is asked to open.
 */
#include "core/future_wait.h"
#include "io/fake_platform.h"
#include "io/files.h"
#include "support/test_support.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A scratch folder per test, with helpers to make images and files in it.
class FilesTest : public testing::Test {
protected:
    // Only builds the name and creates nothing; a name with a slash points into a subfolder that
    // may not exist yet.
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // With a null format QImage::save picks the encoder from the file's extension, so the name
    // decides what the file really contains. A failed save is recorded but doesn't stop the test,
    // and the path is returned all the same.
    QString image(const QString& name, int width, int height, const char* format = nullptr) {
        QImage img(width, height, QImage::Format_RGB32);
        img.fill(QColor(30, 120, 200));
        const QString file = path(name);
        EXPECT_TRUE(img.save(file, format));
        return file;
    }

    // The content reaches the disk when the QFile goes out of scope and closes, so the returned
    // path can be read at once. Folders aren't created: the parent must already exist.
    QString text(const QString& name, const QByteArray& content) {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    // A missing or unreadable file reads as empty, so a match with non-empty bytes also proves
    // that the file is there.
    static QByteArray bytes(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // A file that can't be read as an image gives an invalid size, which equals none of the
    // expected ones.
    static QSize sizeOf(const QString& file) { return QImageReader(file).size(); }

    // Deleted with all it holds when the fixture is destroyed, which happens after every single
    // test.
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FilesTest, ResizeKeepsTheAspectRatioWithTheLongerSideAt1440) {
    struct Case {
        const char* source;
        int width;
        int height;
        const char* destination;
        QSize expected;
    };
    // The longer side becomes 1440 and the other follows: 3000x2000 is scaled by 0.48 to 1440x960.
    // For thin.png the height would be 3 * 1440 / 20000 = 0.216, which rounds to nothing, so the
    // expected 1 shows that a side is kept at one pixel at least.
    const Case cases[] = {
        {"wide.png", 3000, 2000, "out/wide.png", {1440, 960}},
        {"tall.jpg", 1000, 3000, "out/tall.jpg", {480, 1440}},
        {"square.bmp", 2000, 2000, "out/square.bmp", {1440, 1440}},
        {"caps.png", 2880, 1000, "out/CAPS.JPG", {1440, 500}},
        {"thin.png", 20000, 3, "out/thin.png", {1440, 1}},
    };
    for (const Case& c : cases) {
        const QString source = image(QString::fromUtf8(c.source), c.width, c.height);
        // Nothing in the test creates the out folder, so the upload has to make it.
        const QString destination = path(QString::fromUtf8(c.destination));
        const ResV res = test::wait(Files::upload(source, destination, true, false));
        EXPECT_TRUE(res.isOk()) << c.source << " " << res.errorText().toStdString();
        EXPECT_EQ(sizeOf(destination), c.expected) << c.source;
    }
    // The destination's extension names the format, whatever the source was.
    EXPECT_EQ(QImageReader(path(QStringLiteral("out/CAPS.JPG"))).format(), QByteArray("jpeg"));
}

TEST_F(FilesTest, UploadNowFinishesWithoutTheEventLoop) {
    // No event loop runs here: uploadNow must come back with the scaled image written, as upload would.
    const QString wide = image(QStringLiteral("wide.png"), 3000, 2000);
    const QString destination = path(QStringLiteral("now/wide.png"));
    ASSERT_TRUE(Files::uploadNow(wide, destination, true, false).isOk());
    EXPECT_EQ(sizeOf(destination), QSize(1440, 960));
    // The same call again, now that the destination exists: without the overwrite flag it must be
    // refused.
    EXPECT_EQ(Files::uploadNow(wide, destination, true, false).error(),
              QStringLiteral("File already exists at path \"") + destination + QLatin1Char('"'));
    // The replacement is upright where the first image was wide, so a size of 480x1440 can only
    // come from the new file.
    ASSERT_TRUE(
        Files::uploadNow(image(QStringLiteral("tall.png"), 1000, 3000), destination, true, true).isOk());
    EXPECT_EQ(sizeOf(destination), QSize(480, 1440));

    const QString pdf = text(QStringLiteral("doc.pdf"), "%PDF-1.4");
    ASSERT_TRUE(Files::uploadNow(pdf, path(QStringLiteral("now/doc.pdf")), false, false).isOk());
    EXPECT_EQ(bytes(path(QStringLiteral("now/doc.pdf"))), QByteArray("%PDF-1.4"));

    test::LogCapture log;
    // The destination is named like an image and resizing is on, but the source holds no image:
    // the call has to fail rather than store the PDF under a .png name.
    EXPECT_EQ(Files::uploadNow(pdf, path(QStringLiteral("now/doc.png")), true, false).error(),
              QStringLiteral("Couldn't decode image file."));
}

TEST_F(FilesTest, ImagesSmallEnoughAreCopiedByteForByte) {
    // 1440 is the largest side that is left alone, and reaching it on one side or on both makes no
    // difference.
    for (const auto& [w, h] : {std::pair{1440, 1440}, std::pair{100, 1440}, std::pair{20, 10}}) {
        const QString source = image(QStringLiteral("small%1x%2.png").arg(w).arg(h), w, h);
        const QString destination = path(QStringLiteral("out/small%1x%2.png").arg(w).arg(h));
        ASSERT_TRUE(test::wait(Files::upload(source, destination, true, false)).isOk());
        // Comparing bytes instead of sizes tells a copy from a re-encoded image, which could have
        // the same dimensions.
        EXPECT_EQ(bytes(destination), bytes(source));
    }
}

TEST_F(FilesTest, UnwritableFormatGetsTheSourceUnchanged) {
    // Qt reads GIF but cannot write it: the picked file is kept as it is rather than failing the upload.
    const QString source = image(QStringLiteral("big.png"), 2000, 100);
    // At 2000 pixels wide the source is over the limit and would be scaled if the format allowed
    // it. What ends up in logo.gif is therefore still PNG data.
    const QString destination = path(QStringLiteral("logo.gif"));
    ASSERT_TRUE(test::wait(Files::processImg(source, destination)).isOk());
    EXPECT_EQ(bytes(destination), bytes(source));
}

TEST_F(FilesTest, UndecodableImagesFail) {
    test::LogCapture log;
    const QString decodeError = QStringLiteral("Couldn't decode image file.");
    const QString notImage = text(QStringLiteral("notes.png"), "just a few words");
    EXPECT_EQ(test::wait(Files::upload(notImage, path(QStringLiteral("out/notes.png")), true, false)).error(),
              decodeError);
    // The failure must not leave a partial or empty file behind, which would block a later upload
    // without the overwrite flag.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("out/notes.png"))));
    // Called directly, processImg reports a missing source as a decoding error, too.
    EXPECT_EQ(
        test::wait(Files::processImg(path(QStringLiteral("missing.png")), path(QStringLiteral("m.png"))))
            .error(),
        decodeError);
    // Sizes beyond reason are refused from the header, before decoding.
    const QString huge = image(QStringLiteral("huge.png"), 20001, 2);
    // One pixel wider than thin.png, which is accepted at 20000x3. That image has 60000 pixels and
    // this one only 40002, so it is the length of a side that is refused and not the pixel count.
    EXPECT_EQ(test::wait(Files::processImg(huge, path(QStringLiteral("huge-out.png")))).error(), decodeError);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("huge-out.png"))));
}

TEST_F(FilesTest, OverwriteRules) {
    const QString first = text(QStringLiteral("first.txt"), "first");
    const QString second = text(QStringLiteral("second.txt"), "second");
    const QString destination = path(QStringLiteral("Files/Products/doc.txt"));

    ASSERT_TRUE(test::wait(Files::upload(first, destination, false, false)).isOk());
    EXPECT_EQ(bytes(destination), QByteArray("first"));

    EXPECT_EQ(test::wait(Files::upload(second, destination, false, false)).error(),
              QStringLiteral("File already exists at path \"") + destination + QLatin1Char('"'));
    // The refused upload must not have touched what was stored before.
    EXPECT_EQ(bytes(destination), QByteArray("first"));

    ASSERT_TRUE(test::wait(Files::upload(second, destination, false, true)).isOk());
    EXPECT_EQ(bytes(destination), QByteArray("second"));

    // A logo is replaced through resizing as well.
    const QString logo = path(QStringLiteral("Files/logo.png"));
    // The overwrite flag is already set for the first logo, when there is nothing to replace: it
    // permits an existing file but doesn't require one.
    ASSERT_TRUE(
        test::wait(Files::upload(image(QStringLiteral("a.png"), 3000, 1500), logo, true, true)).isOk());
    ASSERT_TRUE(
        test::wait(Files::upload(image(QStringLiteral("b.png"), 1500, 3000), logo, true, true)).isOk());
    // 1500x3000 scaled by 0.48 gives 720x1440; the first logo would measure 1440x720, so the size
    // tells which of the two is stored.
    EXPECT_EQ(sizeOf(logo), QSize(720, 1440));
}

TEST_F(FilesTest, CopyFailureKeepsTheExistingFile) {
    test::LogCapture log;
    // The destination exists and may be overwritten, so its content survives only if a failing
    // read of the source is noticed before the old file is given up.
    const QString destination = text(QStringLiteral("kept.txt"), "kept");
    EXPECT_EQ(
        test::wait(Files::upload(path(QStringLiteral("gone.txt")), destination, false, true)).error(),
        QStringLiteral("Could not save copy of attached file. The picked file can't be read: No such file "
                       "or directory."));
    EXPECT_EQ(bytes(destination), QByteArray("kept"));
}

TEST_F(FilesTest, CopiesAreNeverExecutable) {
    // Qt tells the file's owner from the current user, hence four flags. Masking a file's
    // permissions with them must leave nothing.
    const QFileDevice::Permissions executable =
        QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    // Adds the execute bits to the permissions already there, and returns the path so that it can
    // be wrapped around text() or image().
    const auto makeExecutable = [&](const QString& file) {
        EXPECT_TRUE(QFile::setPermissions(file, QFile::permissions(file) | executable));
        return file;
    };
    const QString script = makeExecutable(text(QStringLiteral("tool.sh"), "#!/bin/sh\necho hi\n"));
    const QString small = makeExecutable(image(QStringLiteral("small.png"), 40, 20));
    const QString big = makeExecutable(image(QStringLiteral("big.png"), 3000, 100));
    // text() can't create folders, so this one has to exist before old.sh is written into it.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("Files")));
    // A replaced file that was executable does not hand its bit on either.
    const QString replaced = makeExecutable(text(QStringLiteral("Files/old.sh"), "old"));
    struct Case {
        QString source;
        QString destination;
        bool resize;
        bool overwrite;
    };
    // The cases reach the disk in different ways: a plain copy, an image small enough to be copied
    // unchanged, one that is scaled and encoded anew, and the replacement of an existing file.
    const Case cases[] = {
        {script, path(QStringLiteral("Files/tool.sh")), false, false},
        {small, path(QStringLiteral("Files/small.png")), true, false},
        {big, path(QStringLiteral("Files/big.png")), true, false},
        {script, replaced, false, true},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(test::wait(Files::upload(c.source, c.destination, c.resize, c.overwrite)).isOk());
        const QFileDevice::Permissions stored = QFile::permissions(c.destination);
        EXPECT_EQ(stored & executable, QFileDevice::Permissions()) << c.destination.toStdString();
        // Dropping the execute bits must not go too far: the owner still has to be able to read
        // and replace the stored file.
        EXPECT_TRUE(stored.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            << c.destination.toStdString();
    }
    // The transaction's entry point writes the same way.
    const QString now = path(QStringLiteral("Files/now.sh"));
    ASSERT_TRUE(Files::uploadNow(script, now, false, false).isOk());
    EXPECT_EQ(QFile::permissions(now) & executable, QFileDevice::Permissions());
}

TEST_F(FilesTest, OnlyRegularReadableFilesAreUploaded) {
    // The folder has an image's extension, so the name alone can't get it past the check or have
    // it reported as a bad image.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.png")));
    struct Case {
        QString source;
        QString error;
    };
    std::vector<Case> cases{
        {path(QStringLiteral("folder.png")), QStringLiteral(" is a folder, not a file.")},
    };
#ifdef Q_OS_UNIX
    // Reading a pipe would wait for a writer that never comes.
    const QString pipe = path(QStringLiteral("pipe.txt"));
    // Mode 0644 lets the owner read the pipe, so it is refused for what it is and not for its
    // permissions.
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
    cases.push_back({pipe, QStringLiteral(" is not a regular file.")});
    // The superuser reads whatever the permissions say.
    if (geteuid() != 0) {
        const QString locked = text(QStringLiteral("locked.txt"), "secret");
        // Only the write permission is left, so the file is a regular one and fails on reading
        // alone.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        cases.push_back({locked, QStringLiteral(" can't be read.")});
    }
#endif
    for (const Case& c : cases) {
        const QString expected =
            QLatin1Char('"') + QDir::toNativeSeparators(c.source) + QLatin1Char('"') + c.error;
        // The message must be the same with and without resizing and from both entry points. If
        // the source were checked only after decoding had begun, resizing would report an
        // undecodable image instead.
        for (const bool resize : {false, true}) {
            const QString destination = path(QStringLiteral("out/copy"));
            EXPECT_EQ(test::wait(Files::upload(c.source, destination, resize, false)).error(), expected);
            EXPECT_EQ(Files::uploadNow(c.source, destination, resize, false).error(), expected);
            // All cases share one destination, so a file left behind by one would also disturb
            // those after it.
            EXPECT_FALSE(QFileInfo::exists(destination));
        }
    }
}

TEST_F(FilesTest, ImageExtensions) {
    // Upper and lower case are equal here, and a path in front of the name doesn't matter.
    for (const char* p : {"a.png", "a.JPG", "/x/y.Jpeg", "b.webp", "c.gif", "d.tif", "e.BMP"}) {
        EXPECT_TRUE(Files::isImagePath(QString::fromUtf8(p))) << p;
    }
    // Only the last extension of the file name itself counts: "png" has no dot, ".png" is a hidden
    // file without an extension, "/x.png/readme" has its dot in the folder, and "a.tiff.txt" ends
    // in .txt.
    for (const char* p : {"a.pdf", "png", ".png", "/x.png/readme", "a.tiff.txt", "a.svg"}) {
        EXPECT_FALSE(Files::isImagePath(QString::fromUtf8(p))) << p;
    }
}

TEST_F(FilesTest, DeleteFile) {
    const QString file = text(QStringLiteral("doomed.txt"), "x");
    EXPECT_TRUE(Files::deleteFile(file).isOk());
    EXPECT_FALSE(QFileInfo::exists(file));
    test::LogCapture log;
    // Deleting is repeatable: a file that is already gone counts as success, so callers needn't
    // check first.
    EXPECT_TRUE(Files::deleteFile(file).isOk());
    EXPECT_TRUE(log.lines().isEmpty()); // a missing file is only a warning
}

TEST_F(FilesTest, Rename) {
    const QString old = text(QStringLiteral("a.pdf"), "a");
    const QString taken = text(QStringLiteral("taken.pdf"), "t");
    EXPECT_EQ(Files::rename(path(QStringLiteral("none.pdf")), path(QStringLiteral("x.pdf"))).error(),
              QStringLiteral("Uploaded file doesn't exist at path \"") + path(QStringLiteral("none.pdf")) +
                  QStringLiteral("\" anymore."));
    // There is no overwrite flag for renaming: a taken name is refused, and the file there keeps
    // its content.
    EXPECT_EQ(Files::rename(old, taken).error(),
              QStringLiteral("File already exists at path \"") + taken + QStringLiteral("\"."));
    EXPECT_EQ(bytes(taken), QByteArray("t"));

    // The result holds an optional, and an empty string takes its place when there is none, so an
    // error shows up as a failed comparison on the next line.
    const QString renamed = Files::getRenamePath(old, QStringLiteral("b")).value().value_or(QString());
    EXPECT_EQ(renamed, path(QStringLiteral("b.pdf")));
    ASSERT_TRUE(Files::rename(old, renamed).isOk());
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(bytes(renamed), QByteArray("a"));
}

TEST(Files, GetRenamePath) {
    struct Case {
        const char* path;
        const char* name;
        const char* expected;
    };
    // The typed name replaces everything before the last extension, so a.tar.gz becomes b.gz. A
    // dot in a folder's name or at the start of .hidden begins no extension, and a dot in the
    // typed name is kept with the old extension after it: b.v2 gives b.v2.pdf.
    const Case cases[] = {
        {"a.pdf", "b", "b.pdf"},
        {"/x/a.pdf", "b", "/x/b.pdf"},
        {"/x/a", "b", "/x/b"},
        {"/x.y/a", "b", "/x.y/b"},
        {"/x/a.tar.gz", "b", "/x/b.gz"},
        {"/x/.hidden", "b", "/x/b"},
        {"/x/a.pdf", "b.v2", "/x/b.v2.pdf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Files::getRenamePath(QString::fromUtf8(c.path), QString::fromUtf8(c.name)).value(),
                  QString::fromUtf8(c.expected))
            << c.path << " " << c.name;
    }
    test::LogCapture log;
    // A typed name must not move the file into another folder, nor be refused by another system later.
    for (const char* name : {"", " ", ".", "..", "../b", "sub/b", "/etc/b", "CON", "b.", "b:c"}) {
        EXPECT_EQ(Files::getRenamePath(QStringLiteral("/x/a.pdf"), QString::fromUtf8(name)).error(),
                  QStringLiteral("File name can't be used as a file name on this system."))
            << name;
    }
    EXPECT_EQ(Files::getRenamePath(QStringLiteral("/x/a.pdf"), QStringLiteral("  b  ")).value(),
              QStringLiteral("/x/b.pdf"));
    // The kept extension counts towards the 255 bytes of a name, and can make a device name of it.
    const QString longest = QString(251, QLatin1Char('b'));
    // 251 letters and the four of ".pdf" make exactly 255. One letter more is refused below,
    // though the typed name is then only 252 long.
    EXPECT_EQ(Files::getRenamePath(QStringLiteral("/x/a.pdf"), longest).value(),
              QString(QStringLiteral("/x/") + longest + QStringLiteral(".pdf")));
    EXPECT_EQ(Files::getRenamePath(QStringLiteral("/x/a.pdf"), longest + QLatin1Char('b')).error(),
              QStringLiteral("File name can't be used as a file name on this system."));
    // The typed name is fine here; the space at the end of the old path is kept with the extension
    // and gets the joined name refused.
    EXPECT_EQ(Files::getRenamePath(QStringLiteral("/x/a.pdf "), QStringLiteral("b")).error(),
              QStringLiteral("File name can't be used as a file name on this system."));
}

TEST_F(FilesTest, Launch) {
    test::LogCapture log;
    test::FakePlatform platform;
    const QString missing = path(QStringLiteral("gone"));
    // The alert is compared letter for letter, so a change to its wording in Files has to be made
    // here as well.
    const QString alert = QStringLiteral("Coulnd't open file at path \"") + missing +
                          QStringLiteral("\". It may have been deleted or renamed, or launching it from an "
                                         "external application may not be supported.");
    EXPECT_EQ(Files::launch(platform, missing, true), alert);
    // A missing file is noticed before the platform is asked, so nothing may have been recorded.
    EXPECT_TRUE(platform.m_opened.isEmpty());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("File doesn't exist with uri: file://")));

    const QString file = text(QStringLiteral("doc.pdf"), "x");
    // Success is the absence of an alert: launch returns a text only when there is something to
    // tell the user.
    EXPECT_EQ(Files::launch(platform, file, false), std::nullopt);
    EXPECT_EQ(Files::launch(platform, m_dir.path(), true), std::nullopt);
    ASSERT_EQ(platform.m_opened.size(), 2);
    EXPECT_EQ(platform.m_opened.at(0), QUrl::fromLocalFile(file));
    // The URL of a folder gets a slash at its end, which the path of the temporary folder lacks.
    EXPECT_EQ(platform.m_opened.at(1).toLocalFile(), m_dir.path() + QLatin1Char('/'));

    // The file exists but the desktop refuses it. The user sees the same alert as for a missing
    // file, and only the log line tells the two causes apart.
    platform.m_canOpen = false;
    EXPECT_TRUE(
        Files::launch(platform, file, false)->startsWith(QStringLiteral("Coulnd't open file at path \"")));
    EXPECT_TRUE(log.lines().last().contains(QStringLiteral("Couldn't launch file with uri: file://")));
}
