#include "io/files.h"
#include "io/paths.h"
#include "support/test_support.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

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
    EXPECT_FALSE(Paths::tempDir().value().value_or(QString()).isEmpty());
}

TEST(Paths, FilesDirByKindAndFileKind) {
    struct Case {
        std::optional<EntityKind> kind;
        std::optional<FileKind> fileKind;
        const char* folder;
    };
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

TEST(Paths, CompanyNamesStayInsideTheAppFolder) {
    test::LogCapture log;
    for (const char* name : {"..", ".", "../Other", "a/b", "a\\b", "/etc"}) {
        const QString company = QString::fromUtf8(name);
        EXPECT_EQ(Paths::companyDir(company).error(), QStringLiteral("Invalid company name.")) << name;
        EXPECT_TRUE(Paths::filesDir(company, EntityKind::product).isErr()) << name;
        EXPECT_EQ(Files::companyDir(company, true).error(), QStringLiteral("Invalid company name.")) << name;
    }
    EXPECT_EQ(Paths::companyDir(QString()).error(), QStringLiteral("Missing company name."));
    EXPECT_TRUE(Paths::companyDir(QStringLiteral("Müller & Söhne GmbH.")).isOk());
}

TEST(Files, CompanyDirChecks) {
    EXPECT_EQ(Files::companyDir(std::nullopt, true).error(), QStringLiteral("Missing company name."));
    EXPECT_EQ(Files::companyDir(QString(), false).error(), QStringLiteral("Missing company name."));

    const QString name = QStringLiteral("Checks Ltd");
    const QString path = QDir::homePath() + QStringLiteral("/Documents/Morvane/") + name;
    EXPECT_EQ(Files::companyDir(name, false).error(),
              QStringLiteral("Company directoy doesn't exist at path: ") + path);
    const auto fresh = Files::companyDir(name, true);
    ASSERT_TRUE(fresh.isOk());
    EXPECT_EQ(fresh.value()->path(), path);
    EXPECT_FALSE(QFileInfo::exists(path)); // nothing is created

    ASSERT_TRUE(Files::docsDir().isOk());
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(Files::companyDir(name, true).error(),
              QStringLiteral("Company directory already exists at path: ") + path);
    EXPECT_EQ(Files::companyDir(name, false).value()->path(), path);
}

TEST(Files, DocsDirAndEnsureDir) {
    const auto docs = Files::docsDir();
    ASSERT_TRUE(docs.isOk());
    EXPECT_TRUE(docs.value()->exists());

    const QString nested = QDir::homePath() + QStringLiteral("/made/by/ensure");
    EXPECT_TRUE(Files::ensureDir(nested).isOk());
    EXPECT_TRUE(QFileInfo(nested).isDir());
    EXPECT_TRUE(Files::ensureDir(nested).isOk());

    QFile blocker(QDir::homePath() + QStringLiteral("/blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString blocked = blocker.fileName() + QStringLiteral("/sub");
    EXPECT_EQ(Files::ensureDir(blocked).error(),
              QStringLiteral("Could not create directory at path \"") + blocked + QStringLiteral("\"."));
}
