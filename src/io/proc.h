#pragma once

#include "core/fres.h"

#include <QString>
#include <QStringList>
#include <optional>

// What a finished child process left behind.
struct ProcResult final {
    int exitCode = 0;
    QString stdOut;
    QString stdErr;
};

// A Typst release, as "typst --version" reports it.
struct TypstVersion final {
    int major = 0;
    int minor = 0;
    int patch = 0;

    // Whether "compile" takes "--input key=value" (from 0.11 on).
    bool supportsInputs() const { return major > 0 || minor >= 11; }
    friend bool operator==(const TypstVersion&, const TypstVersion&) = default;
};

/*
 * Proc runs the outside program Typst, found on the search path, as a child process with the given argument
 * list (never through a shell), in the application's environment and working directory. The process is
 * watched from the event loop, so the user-interface thread goes on while it runs; call from that thread.
 */
struct Proc final {
    static QString programName() { return QStringLiteral("typst"); }

    // Success with the result when the exit code is 0; "Process Error: {error output}" otherwise, and
    // "Couldn't run process." when it cannot be started.
    static FRes<ProcResult> run(const QStringList& args);

    static FRes<TypstVersion> typstVersion();
    // Reads "typst 0.10.0 (70ca0d25)"; nothing when the text is not of that form.
    static std::optional<TypstVersion> parseVersion(const QString& text);
};
