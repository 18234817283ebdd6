#pragma once

#include <QString>
#include <cstdio>
#include <cstdlib>

// A property that failed: printed and reported to the fuzzer as a crash, with the input saved by it.
inline void fuzzCheck(bool holds, const char* property, const QString& detail = QString()) {
    if (!holds) {
        std::fprintf(stderr, "property failed: %s\n%s\n", property, detail.toUtf8().constData());
        std::abort();
    }
}
