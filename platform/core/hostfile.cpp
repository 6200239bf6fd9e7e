#include "hostfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Brellin {

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat info { };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileIdentity { quint64(info.st_dev), quint64(info.st_ino) };
}

bool isSameFile(const QString &a, const QString &b)
{
    const auto first = fileIdentity(a);
    return first && first == fileIdentity(b);
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, QString *error)
{
    const auto refuse = [&](const QString &cause) -> std::optional<QByteArray> {
        if (error)
            *error = u'\'' + path + QStringLiteral("' ") + cause;
        return std::nullopt;
    };
    // Opened without blocking, so that a named pipe with no writer cannot hold the caller;
    // the kind of file is then asked of the open descriptor, not of the path again.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(
            QStringLiteral("cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return refuse(QStringLiteral("is not a regular file."));
    }
    if (info.st_size > maxBytes) {
        ::close(fd);
        return refuse(QStringLiteral("is larger than %1 bytes.").arg(maxBytes));
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int cause = errno;
            ::close(fd);
            return refuse(
                QStringLiteral("cannot be read: ") + QString::fromLocal8Bit(std::strerror(cause)));
        }
        if (n == 0)
            break;
        // A file that grows while it is read is still held to the limit.
        if (bytes.size() + n > maxBytes) {
            ::close(fd);
            return refuse(QStringLiteral("is larger than %1 bytes.").arg(maxBytes));
        }
        bytes.append(buffer, qsizetype(n));
    }
    ::close(fd);
    return bytes;
}

} // namespace Brellin
