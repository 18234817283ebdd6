/*
 * Pins down where a company's folders and files lie under the home folder, which names are trimmed
 * or refused on the way there, and how the Files functions treat those folders on disk. Paths
 * turns names into path strings, and the Files functions build on the same rules and add the
 * checks for existence. Folders made here lie under the home folder and not in a scratch folder
 * per test, so they stay for the tests that run later, and a test that needs a folder to be absent
 * uses a name of its own.
 */
#include "io/files.h"
#include "io/paths.h"
#include "support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Spells the location out from the home folder instead of asking Paths for it, so that a wrong
// layout can't confirm itself.
QString companyRoot() {
    return QDir::homePath() + QStringLiteral("/Documents/Morvane/Acme");
}

} // namespace

TEST(Paths, LayoutUnderTheDocumentsFolder) {
    // The test main gives a temporary HOME: this must never be the real Documents folder.
    EXPECT_EQ(Paths::docs().value(), QDir::homePath() + QStringLiteral("/Documents/Morvane"));
    EXPECT_EQ(Paths::companyDir(QStringLiteral("Acme")).value(), companyRoot());
    EXPECT_EQ(Paths::companyDb(QStringLiteral("Acme")).value(),
              companyRoot() + QStringLiteral("/database.db"));
    EXPECT_EQ(Paths::templatesDir(QStringLiteral("Acme")).value(),
              companyRoot() + QStringLiteral("/Templates"));
    EXPECT_EQ(Paths::templatesDir(QStringLiteral("Acme"), QStringLiteral("invoice.typ")).value(),
              companyRoot() + QStringLiteral("/Templates/invoice.typ"));
    // Where temporary files go depends on the system, so only a non-empty path can be expected.
    EXPECT_FALSE(Paths::tempDir().value().value_or(QString()).isEmpty());
}

TEST(Paths, FilesDirByKindAndFileKind) {
    struct Case {
        std::optional<EntityKind> kind;
        std::optional<FileKind> fileKind;
        const char* folder;
    };
    // FileKind::code leads to Codes with or without an entity kind. Without a file kind the entity
    // kind picks the folder, and with neither of them, or for a product whose file kind is none,
    // it is the Files folder itself.
    const Case cases[] = {
        {std::nullopt, std::nullopt, "/Files"},
        {EntityKind::product, FileKind::code, "/Files/Codes"},
        {std::nullopt, FileKind::code, "/Files/Codes"},
        {EntityKind::product, FileKind::none, "/Files"},
        {EntityKind::movement, std::nullopt, "/Files/Logistics"},
        {EntityKind::person, std::nullopt, "/Files/People"},
        {EntityKind::company, std::nullopt, "/Files/Companies"},
        {EntityKind::address, std::nullopt, "/Files/Addresses"},
        {EntityKind::box, std::nullopt, "/Files/Boxes"},
        {EntityKind::entity, std::nullopt, "/Files/Entities"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Paths::filesDir(QStringLiteral("Acme"), c.kind, c.fileKind).value(),
                  companyRoot() + QString::fromUtf8(c.folder))
            << c.folder;
    }
}

TEST(Paths, CompanyNamesMustBeFolderNamesOnEverySystem) {
    test::LogCapture log;
    const QString refused = QStringLiteral("Company name can't be used as a folder name.");
    // One letter more than the 255 bytes that are accepted below.
    const QString tooLong = QString(256, QLatin1Char('a'));
    // 85 three-byte characters: 255 bytes, the most a name may take.
    const QString longest = QString(85, QChar(0x20AC));
    struct Case {
        QString name;
        std::optional<QString> accepted; // the trimmed name, or nothing when refused
    };
    // Device names are refused in either case and whatever follows the first dot, even with a
    // space before it as in "NUL .tar.gz". Superscript one to three count as their digits,
    // superscript four doesn't. The whole part before the dot must match, so COM10, CONIN and
    // CONSOLE pass. The limit is in bytes: longest with an "a" added has only 86 characters but
    // 256 bytes.
    const Case cases[] = {
        {QStringLiteral(".."), std::nullopt},
        {QStringLiteral("."), std::nullopt},
        {QStringLiteral("../Other"), std::nullopt},
        {QStringLiteral("a/b"), std::nullopt},
        {QStringLiteral("a\\b"), std::nullopt},
        {QStringLiteral("/etc"), std::nullopt},
        {QStringLiteral("CON"), std::nullopt},
        {QStringLiteral("con"), std::nullopt},
        {QStringLiteral("com1.txt"), std::nullopt},
        {QStringLiteral("LPT9"), std::nullopt},
        {QStringLiteral("NUL .tar.gz"), std::nullopt},
        {QStringLiteral("CONIN$"), std::nullopt},
        {QStringLiteral("conout$.log"), std::nullopt},
        {QStringLiteral("COM\u00b9"), std::nullopt},
        {QStringLiteral("lpt\u00b2.txt"), std::nullopt},
        {QStringLiteral("LPT\u00b3"), std::nullopt},
        {QStringLiteral("COM\u2074"), QStringLiteral("COM\u2074")},
        {QStringLiteral("CONIN"), QStringLiteral("CONIN")},
        {QStringLiteral("Acme."), std::nullopt},
        {QStringLiteral("a:b"), std::nullopt},
        {QStringLiteral("a?b"), std::nullopt},
        {QStringLiteral("a*b"), std::nullopt},
        {QStringLiteral("a<b>"), std::nullopt},
        {QStringLiteral("a|b"), std::nullopt},
        {QStringLiteral("a\"b"), std::nullopt},
        {QStringLiteral("a\tb"), std::nullopt},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"), std::nullopt},
        {tooLong, std::nullopt},
        {longest + QStringLiteral("a"), std::nullopt},
        {QStringLiteral("  x  "), QStringLiteral("x")},
        {longest, longest},
        {QString(255, QLatin1Char('a')), QString(255, QLatin1Char('a'))},
        {QStringLiteral("COM10"), QStringLiteral("COM10")},
        {QStringLiteral("CONSOLE"), QStringLiteral("CONSOLE")},
        {QStringLiteral("x..y"), QStringLiteral("x..y")},
        {QStringLiteral("M\u00fcller & S\u00f6hne GmbH"), QStringLiteral("M\u00fcller & S\u00f6hne GmbH")},
    };
    const QString docs = Paths::docs().value().value_or(QString());
    for (const Case& c : cases) {
        const auto dir = Paths::companyDir(c.name);
        if (c.accepted) {
            // The folder gets the trimmed name, so "  x  " and "x" lead to the same company.
            EXPECT_EQ(dir.value(), docs + QLatin1Char('/') + *c.accepted) << c.name.toStdString();
            EXPECT_EQ(Paths::companyName(c.name).value(), *c.accepted);
            EXPECT_EQ(Paths::fileName(c.name).value(), *c.accepted);
        } else {
            EXPECT_EQ(dir.error(), refused) << c.name.toStdString();
            // A refused name must not get through by another way in: filesDir and
            // Files::companyDir turn it down as well, and fileName applies the same rules with a
            // message of its own.
            EXPECT_TRUE(Paths::filesDir(c.name, EntityKind::product).isErr());
            EXPECT_EQ(Files::companyDir(c.name, true).error(), refused);
            EXPECT_EQ(Paths::fileName(c.name).error(),
                      QStringLiteral("File name can't be used as a file name on this system."));
        }
    }
    // Names with nothing left after trimming are reported as missing rather than as unusable, and
    // a null string is treated like a blank one.
    for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\t")}) {
        EXPECT_EQ(Paths::companyDir(blank).error(), QStringLiteral("Missing company name."));
        EXPECT_EQ(Files::companyDir(blank, false).error(), QStringLiteral("Missing company name."));
    }
}

TEST(Paths, LogoAndCodePathsRelativeToTheCompany) {
    CompanyModel company;
    // The spaces must not show up in the paths below, which are compared with the folder of the
    // trimmed name.
    company.name = QStringLiteral(" Acme ");
    EXPECT_TRUE(Paths::logo(company).isOk());
    // A company without a logo is no error: the result is ok but holds no value, so callers have
    // to check both.
    EXPECT_FALSE(Paths::logo(company).hasValue());
    EXPECT_EQ(Paths::logoRelative(company), std::nullopt);

    company.logoSrc = QStringLiteral("logo.png");
    EXPECT_EQ(Paths::logo(company).value(), companyRoot() + QStringLiteral("/Files/logo.png"));
    // Relative means below the company's folder; the slash in front doesn't make it a path from
    // the root of the disk.
    EXPECT_EQ(Paths::logoRelative(company), QStringLiteral("/Files/logo.png"));

    // A logo name edited in the database must not lead out of the Files folder.
    test::LogCapture log;
    for (const char* stored : {"../../secret", "..", "a/b", "a\\b"}) {
        company.logoSrc = QString::fromUtf8(stored);
        EXPECT_TRUE(Paths::logo(company).isErr()) << stored;
        // logoRelative has no way to report an error, so a refused name looks the same here as a
        // company without a logo.
        EXPECT_EQ(Paths::logoRelative(company), std::nullopt) << stored;
    }

    EXPECT_EQ(Paths::codeRelative(std::nullopt), std::nullopt);
    FileModel code;
    code.kind = FileKind::code;
    // A code whose file has no path yet is treated like no code at all.
    EXPECT_EQ(Paths::codeRelative(code), std::nullopt);
    // The stored path is absolute and no company is passed along, so codeRelative has to find the
    // part below the company's folder from the path alone.
    code.path = companyRoot() + QStringLiteral("/Files/Codes/0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b.png");
    EXPECT_EQ(Paths::codeRelative(code),
              QStringLiteral("/Files/Codes/0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b.png"));
}

TEST(Files, CompanyDirChecks) {
    EXPECT_EQ(Files::companyDir(std::nullopt, true).error(), QStringLiteral("Missing company name."));
    EXPECT_EQ(Files::companyDir(QString(), false).error(), QStringLiteral("Missing company name."));

    const QString name = QStringLiteral("Checks Ltd");
    const QString path = QDir::homePath() + QStringLiteral("/Documents/Morvane/") + name;
    // The flag says what the caller expects: with false the folder must exist already, with true
    // it must not, as for a new company.
    EXPECT_EQ(Files::companyDir(name, false).error(),
              QStringLiteral("Company directoy doesn't exist at path: ") + path);
    const auto fresh = Files::companyDir(name, true);
    ASSERT_TRUE(fresh.isOk());
    EXPECT_EQ(fresh.value()->path(), path);
    EXPECT_FALSE(QFileInfo::exists(path)); // nothing is created

    ASSERT_TRUE(Files::docsDir().isOk());
    ASSERT_TRUE(QDir().mkpath(path));
    // Now that the folder exists the two answers are swapped: true fails and false succeeds.
    EXPECT_EQ(Files::companyDir(name, true).error(),
              QStringLiteral("Company directory already exists at path: ") + path);
    EXPECT_EQ(Files::companyDir(name, false).value()->path(), path);
}

TEST(Files, TemplatesDirOfACompany) {
    CompanyModel company;
    company.name = QStringLiteral("Acme ");
    // The trailing space in the name is trimmed here too, so the folder is that of "Acme".
    EXPECT_EQ(Files::templatesDir(company).value()->path(), companyRoot() + QStringLiteral("/Templates"));
    test::LogCapture log;
    company.name = QStringLiteral("..");
    EXPECT_TRUE(Files::templatesDir(company).isErr());
}

TEST(Files, DocsDirAndEnsureDir) {
    const auto docs = Files::docsDir();
    ASSERT_TRUE(docs.isOk());
    // Unlike companyDir for a new company, docsDir must leave an existing folder behind.
    EXPECT_TRUE(docs.value()->exists());

    // Several levels are missing at once, so the parents have to be created along with the last
    // folder.
    const QString nested = QDir::homePath() + QStringLiteral("/made/by/ensure");
    EXPECT_TRUE(Files::ensureDir(nested).isOk());
    EXPECT_TRUE(QFileInfo(nested).isDir());
    // A folder that is already there counts as success, so ensureDir can be called before every
    // write.
    EXPECT_TRUE(Files::ensureDir(nested).isOk());

    // An ordinary file in the place of a parent folder makes the creation fail whatever the
    // permissions are, so the case also holds for the superuser.
    QFile blocker(QDir::homePath() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = blocker.fileName() + QStringLiteral("/sub");
    EXPECT_EQ(Files::ensureDir(blocked).error(),
              QStringLiteral("Could not create directory at path \"") + blocked + QStringLiteral("\"."));
}
