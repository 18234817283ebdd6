#pragma once

#include <QDir>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

/*
 * The hidden folder a new company is built in, beside its final place, so that a company only ever lists
 * whole: "{prefix}{uuid}" in the application folder, with the lock "{prefix}{uuid}.lock" beside it naming the
 * process that builds it. The lock is taken before the folder is made and let go only after the folder has
 * been renamed into place (or removed), so a staging folder never stands without its lock while it is built.
 * The folder goes with everything in it when the object goes without having been moved into place.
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
    // Renames the folder to the target, then lets go of the lock; false (the folder left here) when the
    // target exists or the rename fails.
    bool moveTo(const QString& target);

    // Removes what copies that ended while building left in the folder: staging folders with one of the
    // prefixes and their locks, when the lock names a process of this machine that is gone, or (a lock that
    // cannot be read, or none) when untouched for longer than `untouchedSecs`. A folder being built by a
    // running copy, or being renamed into place, is left alone.
    static void removeAbandoned(const QDir& folder, const QStringList& prefixes, qint64 untouchedSecs);
    static QString lockSuffix() { return QStringLiteral(".lock"); }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
