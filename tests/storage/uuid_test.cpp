/*
 * Checks the text form of version 7 UUIDs, the time in their leading bits, their uniqueness within
 * one millisecond and their sort order.
 */
#include "storage/uuid.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

TEST(Uuid, Version7Layout) {
    const QRegularExpression form(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    // 2024-07-01 12:00:00.123 UTC: the first 48 bits are the milliseconds, big-endian.
    const qint64 ms = 1719835200123;
    const QString id = Uuid::v7(ms);
    EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
    // The first 8 digits and the 4 after the dash, from index 9, are together the 12 hex digits of
    // the 48-bit time.
    EXPECT_EQ(QString(id.left(8) + id.mid(9, 4)), QStringLiteral("%1").arg(ms, 12, 16, QLatin1Char('0')));
    EXPECT_TRUE(form.match(Uuid::v7()).hasMatch());

    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(Uuid::v7(ms));
    }
    EXPECT_EQ(seen.size(), 1000);
    // Later names sort later.
    EXPECT_LT(Uuid::v7(ms), Uuid::v7(ms + 1));
    EXPECT_LT(Uuid::v7(0), Uuid::v7(ms));
}
