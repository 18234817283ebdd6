/*
 * Runs Typst through Proc and checks what comes back: the output file on success, the error text
 * on failure, the version it reports and which of several installations is picked. The fixture's
 * tests stop at once when Typst isn't on the search path, while the plain tests parse fixed
 * strings or run small scripts they write themselves. PATH belongs to the whole process, so a run
 * under a changed PATH is waited for before the guard's scope ends.
 */
#include "core/future_wait.h"
#include "io/proc.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

// Failures show a version as "0.10.0".
void PrintTo(const TypstVersion& version, std::ostream* out) {
    *out << version.major << '.' << version.minor << '.' << version.patch;
}

namespace {

// Sets PATH for one test and puts the old one back.
class PathGuard final {
public:
    // The old value is read before the body overwrites it. Nested guards end in reverse order, so
    // the outermost puts the original back.
    explicit PathGuard(const QByteArray& path)
        : m_old(qgetenv("PATH")) {
        qputenv("PATH", path);
    }
    ~PathGuard() { qputenv("PATH", m_old); }
    PathGuard(const PathGuard&) = delete;
    PathGuard& operator=(const PathGuard&) = delete;

private:
    QByteArray m_old;
};

// A Typst project in a scratch folder.
class ProcTest : public testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(Proc::programName()).isEmpty()) {
            GTEST_FAIL() << "typst is not on PATH";
        }
    }

    // Returns the full path. The file is closed and flushed on return, so a process started
    // afterwards reads the whole content.
    QString write(const QString& name, const QByteArray& content) {
        QFile file(m_dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ProcTest, CompilesADocument) {
    const QString source = write(QStringLiteral("ok.typ"), "Hello *world*\n");
    const QString pdf = m_dir.filePath(QStringLiteral("ok.pdf"));
    auto running = Proc::run({QStringLiteral("compile"), source, pdf});
    // The process is watched from the event loop: nothing can have been delivered yet.
    EXPECT_FALSE(running.isFinished());
    const auto res = test::wait(running);
    ASSERT_TRUE(res.isOk()) << res.errorText().toStdString();
    EXPECT_EQ(res.value()->exitCode, 0);
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5) == "%PDF-");
}

TEST_F(ProcTest, FailingCompileCarriesTheErrorOutput) {
    const QString source = write(QStringLiteral("bad.typ"), "#unknown-thing()\n");
    const QStringList args{QStringLiteral("compile"), source, m_dir.filePath(QStringLiteral("bad.pdf"))};

    // The same command run directly gives the expected text, so the test doesn't depend on the
    // wording of one Typst release.
    QProcess direct;
    direct.start(QStandardPaths::findExecutable(Proc::programName()), args);
    ASSERT_TRUE(direct.waitForFinished());
    ASSERT_NE(direct.exitCode(), 0);
    const QString expected = QString::fromUtf8(direct.readAllStandardError());
    ASSERT_TRUE(expected.contains(QStringLiteral("unknown-thing")));

    EXPECT_EQ(test::wait(Proc::run(args)).error(), QStringLiteral("Process Error: ") + expected);
}

TEST_F(ProcTest, ArgumentsAreNeverInterpretedByAShell) {
    // A shell would split or expand the spaces, $(name), quotes, semicolon, backticks and
    // ampersand. The PDF gets its exact name only if each path arrives as one argument.
    const QString source = write(QStringLiteral("odd $(name); 'x'.typ"), "Hello\n");
    const QString pdf = m_dir.filePath(QStringLiteral("odd `out` & more.pdf"));
    ASSERT_TRUE(test::wait(Proc::run({QStringLiteral("compile"), source, pdf})).isOk());
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(ProcTest, ProgramThatCannotStart) {
    test::LogCapture log;
    const QString notRun = QStringLiteral("Couldn't run process.");
    {
        PathGuard path("");
        EXPECT_EQ(test::wait(Proc::run({QStringLiteral("--version")})).error(), notRun);
    }
    // Found on the search path but not a program the system can execute.
    const QString fake = write(QStringLiteral("typst"), "not a program at all");
    // Without the execute bit the search would pass over this file and the test would repeat the
    // case of no program found.
    ASSERT_TRUE(QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    {
        PathGuard path(m_dir.path().toUtf8());
        EXPECT_EQ(test::wait(Proc::run({QStringLiteral("--version")})).error(), notRun);
    }
    EXPECT_EQ(log.lines().size(), 2);
}

TEST_F(ProcTest, TypstVersion) {
    const auto res = test::wait(Proc::typstVersion());
    ASSERT_TRUE(res.isOk()) << res.errorText().toStdString();
    EXPECT_EQ(res.value()->major, 0);
    EXPECT_EQ(res.value()->minor, 10);
    EXPECT_FALSE(res.value()->supportsInputs());
}

TEST(Proc, ParseVersion) {
    EXPECT_EQ(Proc::parseVersion(QStringLiteral("typst 0.10.0 (70ca0d25)\n")), (TypstVersion{0, 10, 0}));
    EXPECT_EQ(Proc::parseVersion(QStringLiteral("typst 0.11.1 (3678a4a1)")), (TypstVersion{0, 11, 1}));
    // The suffix doesn't stop the parse. With the next two lines this puts the change between
    // 0.10.9 and 0.11.0, and 1.0.0 shows that the major number counts before the minor.
    EXPECT_TRUE(Proc::parseVersion(QStringLiteral("typst 0.11.0-rc1 (x)"))->supportsInputs());
    EXPECT_TRUE((TypstVersion{1, 0, 0}).supportsInputs());
    EXPECT_FALSE((TypstVersion{0, 10, 9}).supportsInputs());
    // Rejected in turn: no text, no number, a prefixed number, another program's name, a missing
    // patch, and a major number beyond the 2147483647 a 32-bit int holds.
    for (const char* text :
         {"", "typst", "typst v0.10.0", "other 0.10.0", "typst 0.10", "typst 99999999999.1.0"}) {
        EXPECT_EQ(Proc::parseVersion(QString::fromUtf8(text)), std::nullopt) << text;
    }
}

namespace {

// Puts a script named typst into the folder that prints the version line, executable or not.
void writeTypst(const QString& folder, const QByteArray& version, bool executable = true) {
    QFile file(folder + QStringLiteral("/typst"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The shell is named by its full path and echo is built into it, so the script runs even when
    // PATH holds only a scratch folder.
    file.write("#!/bin/sh\necho 'typst " + version + " (test)'\n");
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) {
        permissions |= QFile::ExeOwner;
    }
    ASSERT_TRUE(file.setPermissions(permissions));
}

// The version the found program prints; nothing when no program was found.
std::optional<TypstVersion> versionOf(const QString& program) {
    if (program.isEmpty()) {
        return std::nullopt;
    }
    QProcess process;
    process.start(program, {QStringLiteral("--version")});
    if (!process.waitForFinished()) {
        return std::nullopt;
    }
    return Proc::parseVersion(QString::fromUtf8(process.readAllStandardOutput()));
}

} // namespace

// An installation's own Typst wins over the one on the search path; a folder without an executable Typst is
// passed over.
TEST(Proc, FindLooksInTheOwnFoldersBeforeTheSearchPath) {
    // Each script prints a different version, so the number printed tells which folder the program
    // came from.
    QTemporaryDir searchPath, own, other, notExecutable;
    writeTypst(searchPath.path(), "0.9.0");
    writeTypst(own.path(), "0.10.0");
    writeTypst(other.path(), "0.11.0");
    writeTypst(notExecutable.path(), "0.12.0", false);
    const QString missing = own.filePath(QStringLiteral("missing"));
    PathGuard path(searchPath.path().toUtf8());

    // In the third row one folder doesn't exist and the 0.12.0 script isn't executable, so 0.10.0
    // from the last folder is found. The last three rows offer nothing usable and fall back to
    // 0.9.0 on the search path.
    const struct {
        QStringList folders;
        TypstVersion found;
    } cases[] = {
        {{own.path()}, {0, 10, 0}},
        {{other.path(), own.path()}, {0, 11, 0}},
        {{missing, notExecutable.path(), own.path()}, {0, 10, 0}},
        {{notExecutable.path()}, {0, 9, 0}},
        {{missing}, {0, 9, 0}},
        {{}, {0, 9, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(versionOf(Proc::find(c.folders)), c.found) << c.folders.join(u' ').toStdString();
    }

    PathGuard emptyPath("");
    EXPECT_EQ(Proc::find({missing, notExecutable.path()}), QString());
}
