/*
 * Gathers written bytes in m_buffer, passes them to a temporary file through the descriptor m_fd,
 * and gives that file the target's name at the end. open() settles the target and creates the
 * temporary file, writeData() and seek() hand bytes on through flushBuffer(), and commit()
 * flushes, syncs, then renames or links. An m_fd of 0 or more means a temporary file is pending;
 * -1 means there is none to remove. commit() has to come before close() or destruction, since both
 * drop a pending file.
 */
#include "safesavefile.h"

#include "writetarget.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Brellin {

namespace {

constexpr qsizetype kBufferBytes = 64 * 1024;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A name no one can guess beside the target: its name, a random part, ".part".
QString randomTemporaryName(const QString &target)
{
    static constexpr char kLetters[]
        = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = target + u'.';
    // sizeof counts the closing zero byte, so 63 - 1 = 62 is the exclusive bound and the index
    // stays within 0..61.
    for (int i = 0; i < 12; ++i)
        name
            += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(int(sizeof kLetters) - 1)]);
    return name + QStringLiteral(".part");
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    // An inode number is unique within one device, so both numbers have to match.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

SafeSaveFile::SafeSaveFile(QString fileName) : m_fileName(std::move(fileName)) { }

SafeSaveFile::~SafeSaveFile()
{
    discard();
}

bool SafeSaveFile::fail(const QString &cause)
{
    setErrorString(cause);
    // The mark stays until the next open(): writes and seeks are refused meanwhile, and commit()
    // discards instead of publishing partial content.
    m_failed = true;
    return false;
}

bool SafeSaveFile::open(OpenMode mode)
{
    if (isOpen() || m_fd >= 0)
        return fail(QStringLiteral("The file is already open."));
    // ReadWrite contains the ReadOnly bit and is refused too; Append has no meaning for a
    // temporary file that starts empty.
    if ((mode & ReadOnly) || !(mode & WriteOnly) || (mode & Append))
        return fail(QStringLiteral("The file can only be written anew."));
    m_failed = false;
    if (m_fileName.isEmpty())
        return fail(QStringLiteral("No file name was given."));
    QString refusal;
    const std::optional<QString> target = writeTarget(m_fileName, &refusal);
    if (!target)
        return fail(refusal);
    m_target = *target;
    const QByteArray targetName = QFile::encodeName(m_target);
    struct stat existing { };
    const bool exists = ::lstat(targetName.constData(), &existing) == 0;
    // Refused here because the rename in commit() would fail on a folder after all the content had
    // been written.
    if (exists && S_ISDIR(existing.st_mode))
        return fail(QStringLiteral("A folder has that name."));
    // Created only where nothing has the name, and never through a link; a name someone took
    // meanwhile is passed over for another.
    for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
        const QString candidate = randomTemporaryName(m_target);
        const int fd = ::open(QFile::encodeName(candidate).constData(),
            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = candidate;
        } else if (errno != EEXIST) {
            return fail(systemError(errno));
        }
    }
    if (m_fd < 0)
        return fail(QStringLiteral("No temporary file can be created beside it."));
    // The user's own file keeps its permissions, before any byte is written.
    if (exists && S_ISREG(existing.st_mode) && existing.st_uid == ::getuid())
        ::fchmod(m_fd, existing.st_mode & 07777);
    m_buffer.reserve(kBufferBytes);
    return QIODevice::open(mode | Unbuffered);
}

qint64 SafeSaveFile::readData(char *, qint64)
{
    return -1;
}

qint64 SafeSaveFile::writeData(const char *data, qint64 size)
{
    if (m_fd < 0 || m_failed)
        return -1;
    // Keeps the order of the bytes: with 60000 buffered, a write of 10000 would pass 65536, so the
    // 60000 go out first. A block of 65536 or more is written out at once below. Success for a
    // smaller one means it was buffered, so a disk error may surface at a later write, seek or
    // commit.
    if (m_buffer.size() + size > kBufferBytes && !flushBuffer())
        return -1;
    if (size >= kBufferBytes) {
        m_buffer.append(data, qsizetype(size));
        return flushBuffer() ? size : -1;
    }
    m_buffer.append(data, qsizetype(size));
    return size;
}

bool SafeSaveFile::flushBuffer()
{
    const char *data = m_buffer.constData();
    qsizetype left = m_buffer.size();
    while (left > 0) {
        const ssize_t n = ::write(m_fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero bytes taken while some are left counts as a full disk, which keeps the loop from
        // spinning. The buffer is not cleared on failure; m_failed stops its bytes from being
        // written twice.
        if (n <= 0)
            return fail(systemError(n < 0 ? errno : ENOSPC));
        // A write may take part of the data: 40000 of 65536 leaves 25536 for the next round.
        data += n;
        left -= n;
    }
    m_buffer.clear();
    return true;
}

bool SafeSaveFile::seek(qint64 pos)
{
    // Buffered bytes belong at the old position, so they go out before the descriptor moves.
    if (m_fd < 0 || m_failed || !flushBuffer())
        return false;
    if (::lseek(m_fd, off_t(pos), SEEK_SET) < 0)
        return fail(systemError(errno));
    return QIODevice::seek(pos);
}

qint64 SafeSaveFile::size() const
{
    struct stat info { };
    if (m_fd < 0 || ::fstat(m_fd, &info) != 0)
        return 0;
    // The file on disk lacks the buffered bytes, but pos() counts them: after 100 bytes with no
    // flush, st_size is 0 and the size is 100.
    return std::max(qint64(info.st_size), pos());
}

bool SafeSaveFile::commit(Existing existing)
{
    if (m_fd < 0)
        return fail(
            errorString().isEmpty() ? QStringLiteral("The file is not open.") : errorString());
    const auto failAndDiscard = [&](const QString &cause) {
        fail(cause);
        discard();
        return false;
    };
    if (m_failed)
        return failAndDiscard(errorString());
    if (!flushBuffer())
        return failAndDiscard(errorString());
    // Synced before the rename, or a crash could leave the target's name on incomplete content.
    if (::fsync(m_fd) != 0)
        return failAndDiscard(systemError(errno));
    // Only this file takes the target's name: a temporary name someone replaced meanwhile
    // (in a folder without the sticky bit) is refused.
    const QByteArray from = QFile::encodeName(m_temporary);
    const QByteArray to = QFile::encodeName(m_target);
    struct stat written {
    }, named {};
    if (::fstat(m_fd, &written) != 0 || ::lstat(from.constData(), &named) != 0
        || !sameFile(written, named))
        return failAndDiscard(
            QStringLiteral("Its temporary file %1 was replaced meanwhile.").arg(m_temporary));
    // One step from the complete file to the target (rename and link never follow a link at
    // the target): an existing file is replaced at once, never removed first.
    if (existing == Existing::Replace) {
        if (::rename(from.constData(), to.constData()) != 0)
            return failAndDiscard(systemError(errno));
    } else {
        // link() fails when the name is taken, in the same step that would create it, where
        // rename() would replace the file.
        if (::link(from.constData(), to.constData()) != 0)
            return failAndDiscard(
                errno == EEXIST ? QStringLiteral("The file exists.") : systemError(errno));
        ::unlink(from.constData());
    }
    ::close(m_fd);
    m_fd = -1;
    m_temporary.clear();
    // The new name reaches the disk with the folder.
    const int folder = ::open(QFile::encodeName(QFileInfo(m_target).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened or synced is no failure: the target already has the new
    // content.
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    // The base class is called directly, as this class's own close() stands for dropping the
    // content.
    QIODevice::close();
    return true;
}

void SafeSaveFile::close()
{
    discard();
}

void SafeSaveFile::discard()
{
    // Skipped after a commit or an earlier discard, so closing and then destroying the object is
    // harmless.
    if (m_fd >= 0) {
        // Removed only while the name is still this file's.
        struct stat written {
        }, named {};
        const QByteArray name = QFile::encodeName(m_temporary);
        if (::fstat(m_fd, &written) == 0 && ::lstat(name.constData(), &named) == 0
            && sameFile(written, named))
            ::unlink(name.constData());
        ::close(m_fd);
        m_fd = -1;
        m_temporary.clear();
    }
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

} // namespace Brellin
