/*
 * Fills 16 bytes with random data, writes the time and the fixed version and variant bits over
 * part of them, and lets QUuid format the result.
 */
#include "storage/uuid.h"

#include <QByteArray>
#include <QDateTime>
#include <QRandomGenerator>
#include <QUuid>
#include <array>
#include <cstring>

QString Uuid::v7() {
    return v7(QDateTime::currentMSecsSinceEpoch());
}

QString Uuid::v7(qint64 unixMs) {
    std::array<quint32, 4> random{};
    // The system generator: names must not repeat across runs that start at the same moment.
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    QByteArray bytes(sizeof(random), Qt::Uninitialized);
    std::memcpy(bytes.data(), random.data(), sizeof(random));
    const auto ms = static_cast<quint64>(unixMs) & 0xFFFF'FFFF'FFFFULL;
    // Most significant byte first, so text order follows time: 0x0192AB34CD56 gives 01 92 AB 34 CD
    // 56.
    for (int i = 0; i < 6; ++i) {
        bytes[i] = static_cast<char>((ms >> (8 * (5 - i))) & 0xFF);
    }
    // Only the high nibble is fixed: 0xAB becomes 0x7B.
    bytes[6] = static_cast<char>(0x70 | (static_cast<quint8>(bytes[6]) & 0x0F));
    bytes[8] = static_cast<char>(0x80 | (static_cast<quint8>(bytes[8]) & 0x3F));
    return QUuid::fromRfc4122(bytes).toString(QUuid::WithoutBraces);
}
