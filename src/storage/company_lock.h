#pragma once

#include "core/res.h"

#include <QLockFile>
#include <QString>
#include <memory>

/*
 * The one-writer lock of a company folder: ".morvane.lock" in it, naming the running copy of the application
 * that holds it (a QLockFile). A copy holds it while the company is open and while it renames or deletes the
 * folder, so no copy changes a folder another one is working in; the lock of a copy that ended without
 * letting go is taken over. The lock is reached through the folder itself rather than its name, so it
 * follows the folder when the folder is renamed while locked, and letting go removes it from where the folder
 * is then.
 */
class CompanyLock final {
public:
    // Takes the folder's lock; heldErr() when a running copy (this one included) holds it.
    static Res<std::unique_ptr<CompanyLock>> take(const QString& folder);
    ~CompanyLock();
    CompanyLock(const CompanyLock&) = delete;
    CompanyLock& operator=(const CompanyLock&) = delete;

    // Lets go now, removing the lock file: the last step of deleting the folder it is in.
    void release();

    static QString fileName() { return QStringLiteral(".morvane.lock"); }
    static QString heldErr() { return QStringLiteral("This company is open in another window."); }

private:
    CompanyLock(int folder, const QString& lockPath);

    // The open folder, through which the lock file is named.
    int m_folder;
    QLockFile m_lock;
};
