#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

/*
 * The hidden folder a new company is built in, beside its final place, so that a company only ever lists
 * whole: "{prefix}{uuid}" in the application folder, locked (a ".morvane.lock" inside, naming this process)
 * while it is built. Removed with everything in it when the object goes without having been moved into
 * place. A copy of the application that ends while building leaves a lock naming a process that is gone:
 * listing the companies removes such folders at once (isAbandoned).
 */
class Staging final {
public:
    Staging(const QString& parent, const QString& prefix);
    ~Staging();
    Staging(const Staging&) = delete;
    Staging& operator=(const Staging&) = delete;

    // False when the folder could not be made or locked.
    bool isValid() const { return m_lock != nullptr; }
    const QString& path() const { return m_path; }
    // Releases the lock and renames the folder to the target; false (the folder left here) when the target
    // exists or the rename fails.
    bool moveTo(const QString& target);

    // Whether a staging folder was left by a copy that ended: its lock names a process that is gone, or, for
    // a folder without a lock, it is untouched for longer than the given time.
    static bool isAbandoned(const QString& folder, qint64 untouchedSecs);
    static QString lockName() { return QStringLiteral(".morvane.lock"); }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
