#include "storage/staging.h"

#include "core/logger.h"
#include "storage/uuid.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Fresh names are tried again when one cannot be locked or made (a clash with a lister's clean-up).
constexpr int attempts = 3;

bool untouchedFor(const QString& path, qint64 secs) {
    return QFileInfo(path).lastModified().toUTC() < QDateTime::currentDateTimeUtc().addSecs(-secs);
}

// Whether a lock file that names no process is held: the toolkit takes a file lock on it before it writes
// the owner's details, so a copy killed in between leaves an empty file that nothing holds. Empty when that
// cannot be told.
std::optional<bool> isHeld(const QString& lockPath) {
    const int fd = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<bool> held;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = false;
    } else if (errno == EWOULDBLOCK) {
        held = true;
    }
    ::close(fd);
    return held;
}

// Whether the lock was left by a copy that ended. Read, never taken.
bool isStale(const QString& lockPath, qint64 untouchedSecs) {
    const QLockFile probe(lockPath);
    qint64 pid = 0;
    QString host;
    QString app;
    if (probe.getLockInfo(&pid, &host, &app)) {
        if (pid > 0 && host == QSysInfo::machineHostName()) {
            return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
        }
        // Another machine sharing the folder.
        return untouchedFor(lockPath, untouchedSecs);
    }
    // Written only in part.
    if (const std::optional<bool> held = isHeld(lockPath)) {
        return !*held;
    }
    return untouchedFor(lockPath, untouchedSecs);
}

} // namespace

Staging::Staging(const QString& parent, const QString& prefix) {
    if (!QDir().mkpath(parent)) {
        return;
    }
    for (int i = 0; i < attempts && !m_lock; ++i) {
        const QString path = parent + QLatin1Char('/') + prefix + Uuid::v7();
        auto lock = std::make_unique<QLockFile>(path + lockSuffix());
        // Only a lock whose process has ended is stale, however long the building takes.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0) || !QDir().mkdir(path)) {
            continue;
        }
        m_path = path;
        m_lock = std::move(lock);
    }
}

Staging::~Staging() {
    if (m_lock) {
        if (!QDir(m_path).removeRecursively()) {
            logger().error(QStringLiteral("couldn't remove a company folder left by a failure: ") + m_path);
        }
        m_lock.reset();
    }
}

bool Staging::moveTo(const QString& target) {
    if (!m_lock || QFileInfo::exists(target) || QFileInfo(target).isSymLink() ||
        !QDir().rename(m_path, target)) {
        return false;
    }
    m_lock.reset();
    return true;
}

void Staging::removeAbandoned(const QDir& folder, const QStringList& prefixes, qint64 untouchedSecs) {
    QStringList patterns;
    for (const QString& prefix : prefixes) {
        patterns << prefix + QLatin1Char('*');
    }
    const QStringList names = folder.entryList(patterns, QDir::Dirs | QDir::Files | QDir::Hidden |
                                                             QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        const bool isLock = name.endsWith(lockSuffix());
        const QString staged = isLock ? path.chopped(lockSuffix().size()) : path;
        const QString lock = staged + lockSuffix();
        if (isLock && QFileInfo::exists(staged)) {
            // Judged with its folder.
            continue;
        }
        const bool abandoned =
            QFileInfo::exists(lock) ? isStale(lock, untouchedSecs) : untouchedFor(staged, untouchedSecs);
        if (!abandoned) {
            continue;
        }
        if (QFileInfo(staged).isDir() && !QDir(staged).removeRecursively()) {
            logger().error(QStringLiteral("couldn't remove an abandoned company folder: ") + staged);
            continue;
        }
        QFile::remove(lock);
    }
}
