/*
 * Checks that Assets::load gives the same bytes as the file in the source tree, read from disk by
 * sourceBytes, and that a missing name or one outside the assets folder fails with an error
 * quoting it.
 */
#include "io/assets.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray sourceBytes(const QString& name) {
    QFile file(test::sourceDir() + QLatin1Char('/') + name);
    // A file that can't be opened reads as empty, so the test also requires the asset not to be
    // empty: two empty results would compare equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Assets, CompiledInAsInTheSourceTree) {
    for (const QString& name :
         {QStringLiteral("assets/sql/init.sql"), QStringLiteral("assets/typst/invoice.typ")}) {
        const auto bytes = Assets::load(name);
        ASSERT_TRUE(bytes.isOk()) << name.toStdString();
        EXPECT_FALSE(bytes.value()->isEmpty());
        EXPECT_EQ(*bytes.value(), sourceBytes(name)) << name.toStdString();
    }
    EXPECT_TRUE(Assets::loadText(QStringLiteral("assets/sql/init.sql"))
                    .value()
                    ->contains(QStringLiteral("PRAGMA user_version = 2;")));
}

TEST(Assets, OnlyAssetsAreLoaded) {
    test::LogCapture log;
    for (const char* name : {"assets/missing.txt", "assets/../CMakeLists.txt", "CMakeLists.txt", ""}) {
        EXPECT_EQ(Assets::load(QString::fromUtf8(name)).error(),
                  QStringLiteral("Couldn't load asset \"") + QString::fromUtf8(name) + QStringLiteral("\"."))
            << name;
    }
}
