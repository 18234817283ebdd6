#include "storage/staging.h"

#include "core/logger.h"
#include "storage/uuid.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <signal.h>

Staging::Staging(const QString& parent, const QString& prefix)
    : m_path(parent + QLatin1Char('/') + prefix + Uuid::v7()) {
    if (!QDir().mkpath(m_path)) {
        return;
    }
    auto lock = std::make_unique<QLockFile>(m_path + QLatin1Char('/') + lockName());
    // Only a lock whose process has ended is stale, however long the building takes.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        QDir(m_path).removeRecursively();
        return;
    }
    m_lock = std::move(lock);
}

Staging::~Staging() {
    if (m_lock) {
        m_lock.reset();
        if (!QDir(m_path).removeRecursively()) {
            logger().error(QStringLiteral("couldn't remove a company folder left by a failure: ") + m_path);
        }
    }
}

bool Staging::moveTo(const QString& target) {
    if (!m_lock || QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        return false;
    }
    // Unlocked first: the lock must not move into the company. Meanwhile the folder counts as recently
    // touched, so no listing takes it for abandoned.
    m_lock->unlock();
    if (!QDir().rename(m_path, target)) {
        if (!m_lock->tryLock(0)) {
            m_lock.reset();
            QDir(m_path).removeRecursively();
        }
        return false;
    }
    m_lock.reset();
    return true;
}

bool Staging::isAbandoned(const QString& folder, qint64 untouchedSecs) {
    const QString lockPath = folder + QLatin1Char('/') + lockName();
    if (QFileInfo::exists(lockPath)) {
        // Read, never taken: a lock released meanwhile means the folder is being moved into place.
        const QLockFile probe(lockPath);
        qint64 pid = 0;
        QString host;
        QString app;
        if (!probe.getLockInfo(&pid, &host, &app) || pid <= 0 || host != QSysInfo::machineHostName()) {
            return false;
        }
        return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
    }
    return QFileInfo(folder).lastModified().toUTC() < QDateTime::currentDateTimeUtc().addSecs(-untouchedSecs);
}
