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
 * Proc runs the outside program Typst as a child process with the given argument list (never through a
 * shell), in the application's environment and working directory. The Typst an installation ships in its own
 * folder comes first, the one on the search path after it. The process is watched from the event loop, so the
 * user-interface thread goes on while it runs; call from that thread.
 */
struct Proc final {
    static QString programName() { return QStringLiteral("typst"); }

    // The folders searched before the search path: the installation's own programs folder, found from the
    // folder of the running binary (installed: bin/../libexec/morvane). Empty before the application object
    // exists.
    static QStringList ownFolders();
    // The first executable of the program's name in the folders, in their order, then on the search path;
    // empty when there is none.
    static QString find(const QStringList& folders);

    // Success with the result when the exit code is 0; "Process Error: {error output}" otherwise, and
    // "Couldn't run process." when it cannot be started.
    static FRes<ProcResult> run(const QStringList& args);

    static FRes<TypstVersion> typstVersion();
    // Reads "typst 0.10.0 (70ca0d25)"; nothing when the text is not of that form.
    static std::optional<TypstVersion> parseVersion(const QString& text);
};
