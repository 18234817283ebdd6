#pragma once

#include <QString>

/*
 * Version 7 UUIDs (RFC 9562): 48 bits of Unix time in milliseconds, then random bits, so that names made
 * later sort later. Used as the stored names of code files, which must never collide with an earlier one.
 */
struct Uuid final {
    // The lower-case text form "xxxxxxxx-xxxx-7xxx-yxxx-xxxxxxxxxxxx" for now.
    static QString v7();
    // The same for the given Unix time in milliseconds.
    static QString v7(qint64 unixMs);
};
