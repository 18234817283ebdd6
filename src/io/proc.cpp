/*
 * Runs the external program named by programName() without blocking and delivers its outcome as a
 * future. run() looks the program up, starts it and leaves the rest to two signal handlers, of
 * which exactly one settles the shared promise. Those signals need a running event loop, so
 * blocking its thread on the future would stall it. typstVersion() is built on run() and parses
 * the text it captured.
 */
#include "io/proc.h"

#include "core/logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <memory>

namespace {

QString startError() {
    return QStringLiteral("Couldn't run process.");
}

} // namespace

// The folder path comes from the application object; without one the list is empty and find() uses
// the search path alone. cleanPath() resolves any ".." textually, as in "/opt/app/bin/../lib" to
// "/opt/app/lib".
QStringList Proc::ownFolders() {
    if (!QCoreApplication::instance()) {
        return {};
    }
    // MORVANE_OWN_PROGRAMS: that folder relative to the installed binary's folder.
    return {
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" MORVANE_OWN_PROGRAMS))};
}

QString Proc::find(const QStringList& folders) {
    // An empty list of folders makes findExecutable() search the search path, which comes next anyway.
    const QString own = QStandardPaths::findExecutable(programName(), folders);
    // A copy in the given folders wins over one on the search path.
    return own.isEmpty() ? QStandardPaths::findExecutable(programName()) : own;
}

FRes<ProcResult> Proc::run(const QStringList& args) {
    const QString program = find(ownFolders());
    if (program.isEmpty()) {
        return FResExt::ready(Res<ProcResult>(resErr(
            startError(),
            programName() + QStringLiteral(" not found in the application's folder or on the search path"))));
    }

    // QPromise can't be copied, but both handlers need it after this function has returned, so
    // they share ownership through the copies of settle.
    auto promise = std::make_shared<QPromise<Res<ProcResult>>>();
    promise->start();
    auto settle = [promise](Res<ProcResult> res) {
        promise->addResult(std::move(res));
        promise->finish();
    };

    // Owned by the application object, so that a process still running at exit is ended with it.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(args);
    // Both handlers are connected before start(), since a failure to start may be reported while
    // start() is still running.
    QObject::connect(
        process, &QProcess::errorOccurred, process, [process, settle](QProcess::ProcessError error) {
            // Other errors are followed by finished(), which reports them.
            if (error != QProcess::FailedToStart) {
                return;
            }
            // No finished() follows a failed start, so the future has to be settled here or it
            // would stay pending.
            settle(resErr(startError(), process->program() + QStringLiteral(": ") + process->errorString()));
            process->disconnect();
            process->deleteLater();
        });
    QObject::connect(process, &QProcess::finished, process,
                     [process, settle](int exitCode, QProcess::ExitStatus status) {
                         ProcResult result{exitCode, QString::fromUtf8(process->readAllStandardOutput()),
                                           QString::fromUtf8(process->readAllStandardError())};
                         // The output has been copied into result by now. Deletion is deferred
                         // because this code runs inside a signal of the process itself.
                         process->disconnect();
                         process->deleteLater();
                         // A crash may leave exit code 0 behind; it is still a failure.
                         if (status == QProcess::NormalExit && exitCode == 0) {
                             settle(resOk(std::move(result)));
                             return;
                         }
                         // Only the error output reaches the caller; the exit code and standard
                         // output are dropped on this path.
                         settle(resErr(QStringLiteral("Process Error: ") + result.stdErr));
                     });
    process->start();
    return promise->future();
}

FRes<TypstVersion> Proc::typstVersion() {
    return FResExt::match(
        run({QStringLiteral("--version")}), nullptr,
        [](const QString& message) -> Res<TypstVersion> { return resErr(message); },
        [](const ProcResult& result) -> Res<TypstVersion> {
            // Only a run that exited normally with code 0 gets here; a failed one passes its
            // message on above.
            const std::optional<TypstVersion> version = parseVersion(result.stdOut);
            if (!version) {
                return resErr(QStringLiteral("Couldn't read Typst version."),
                              QStringLiteral("unexpected version output: ") + result.stdOut);
            }
            return resOk(*version);
        });
}

std::optional<TypstVersion> Proc::parseVersion(const QString& text) {
    // Text after the third number is ignored: "typst 1.2.3 (abc)" gives 1, 2, 3, while "typst 1.2"
    // doesn't match.
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*typst\s+(\d+)\.(\d+)\.(\d+))"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    bool ok[3] = {false, false, false};
    const TypstVersion version{match.captured(1).toInt(&ok[0]), match.captured(2).toInt(&ok[1]),
                               match.captured(3).toInt(&ok[2])};
    // The pattern guarantees digits, so a conversion fails only on overflow: 99999999999 doesn't
    // fit an int, and toInt() would return 0 for it.
    if (!ok[0] || !ok[1] || !ok[2]) {
        return std::nullopt;
    }
    return version;
}
