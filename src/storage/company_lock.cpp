#include "storage/company_lock.h"

#include <QFile>
#include <fcntl.h>
#include <unistd.h>

CompanyLock::CompanyLock(int folder, const QString& lockPath)
    : m_folder(folder)
    , m_lock(lockPath) {
    // Only a lock whose process has ended is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

CompanyLock::~CompanyLock() {
    release();
}

void CompanyLock::release() {
    m_lock.unlock();
    if (m_folder >= 0) {
        ::close(m_folder);
        m_folder = -1;
    }
}

Res<std::unique_ptr<CompanyLock>> CompanyLock::take(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return resErr(QStringLiteral("Couldn't lock the company folder."),
                      QStringLiteral("couldn't open the folder ") + folder);
    }
    // The system's name of the open folder stays valid whatever the folder is renamed to.
    std::unique_ptr<CompanyLock> lock(
        new CompanyLock(fd, QStringLiteral("/proc/self/fd/%1/").arg(fd) + fileName()));
    if (!lock->m_lock.tryLock(0)) {
        const QLockFile::LockError error = lock->m_lock.error();
        if (error == QLockFile::LockFailedError) {
            return resErr(heldErr(), QStringLiteral("company locked by another process: ") + folder);
        }
        return resErr(QStringLiteral("Couldn't lock the company folder."),
                      QStringLiteral("lock error %1 at ").arg(int(error)) + folder);
    }
    return resOk(std::move(lock));
}
