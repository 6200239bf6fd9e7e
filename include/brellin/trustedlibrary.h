#pragma once

/*
 * Brellin trusted library loading: a library named by a file that others could have written
 * (the control registry, a configuration) is loaded only when the file and every folder above
 * it belong to the user or to root and no one else may change them, as OpenSSH checks its key
 * files. The file is opened once, without following a link, its folders walked from / down
 * without following links either, the checks are made on what was opened, and the loader is
 * given that open file: swapping the file or a folder during the checks or the load cannot
 * make another file run.
 *
 *   QString why;
 *   void *handle = Brellin::loadTrustedLibrary(path, RTLD_NOW | RTLD_LOCAL, &why);
 *   if (!handle)
 *       report(why);                     // e.g. "others than its owner may write it."
 *
 * Needs Qt Core, the system's dynamic loader and /proc.
 */

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Brellin {

namespace TrustedLibraryDetail {

inline bool ownedByUserOrRoot(const struct stat &info)
{
    return info.st_uid == ::getuid() || info.st_uid == 0;
}

// A folder on the way: the user's or root's, and no one else may change its entries; a folder
// of everyone with the sticky bit (/tmp) lets no one else rename or remove the user's entries,
// which the walk then checks one by one.
inline QString folderRefusal(int fd, const QString &folder)
{
    struct stat info { };
    if (::fstat(fd, &info) != 0)
        return QStringLiteral("its folder %1 cannot be examined.").arg(folder);
    if (!ownedByUserOrRoot(info))
        return QStringLiteral("its folder %1 belongs neither to you nor to root.").arg(folder);
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) && !(info.st_mode & S_ISVTX))
        return QStringLiteral("others than its owner may write its folder %1.").arg(folder);
    return {};
}

// Whether a library of the process was loaded under the name: the loader would hand that one
// back for the name instead of opening the file.
inline bool nameInUse(const QByteArray &name)
{
    struct Search {
        const char *name;
        bool found;
    } search { name.constData(), false };
    dl_iterate_phdr(
        [](struct dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strcmp(info->dlpi_name, s->name) == 0)
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace TrustedLibraryDetail

// Opens the library file for loading once it passed the checks: a full path, resolved once;
// every folder from / down to it the user's or root's that no one else may change; the file a
// regular file of the user's or root's that no one else may write. The descriptor, or -1 with
// a sentence ending in a full stop (e.g. "there is no such file.") in reason.
inline int openTrustedLibraryFile(const QString &path, QString *reason)
{
    using namespace TrustedLibraryDetail;
    const auto refuse = [&](const QString &cause) {
        if (reason)
            *reason = cause;
        return -1;
    };
    // A name without its folders would be looked for by the loader in the system's library
    // folders, not where it was checked.
    if (!QDir::isAbsolutePath(path))
        return refuse(QStringLiteral("it is not a full path."));
    char *resolved = ::realpath(QFile::encodeName(path).constData(), nullptr);
    if (!resolved)
        return refuse(errno == ENOENT ? QStringLiteral("there is no such file.")
                                      : QStringLiteral("it cannot be reached: %1.")
                                            .arg(QString::fromLocal8Bit(std::strerror(errno))));
    const QString real = QFile::decodeName(resolved);
    std::free(resolved);

    int folder = ::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC);
    QString walked = QStringLiteral("/");
    QString cause = folder < 0 ? QStringLiteral("its folder / cannot be opened.")
                               : folderRefusal(folder, walked);
    const QStringList parts = real.split(u'/', Qt::SkipEmptyParts);
    for (qsizetype i = 0; cause.isEmpty() && i + 1 < parts.size(); ++i) {
        walked = QDir::cleanPath(walked + u'/' + parts[i]);
        const int next = ::openat(folder, QFile::encodeName(parts[i]).constData(),
            O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) {
            cause = QStringLiteral("its folder %1 changed while it was checked.").arg(walked);
            break;
        }
        ::close(folder);
        folder = next;
        cause = folderRefusal(folder, walked);
    }
    int fd = -1;
    if (cause.isEmpty() && !parts.isEmpty()) {
        // Not following a link, and not waiting on a named pipe.
        fd = ::openat(folder, QFile::encodeName(parts.last()).constData(),
            O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            cause = errno == ELOOP ? QStringLiteral("it changed while it was checked.")
                                   : QStringLiteral("it cannot be opened: %1.")
                                         .arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else if (cause.isEmpty()) {
        cause = QStringLiteral("it is not a regular file.");
    }
    if (folder >= 0)
        ::close(folder);
    struct stat info { };
    if (fd >= 0 && cause.isEmpty()) {
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
            cause = QStringLiteral("it is not a regular file.");
        else if (!ownedByUserOrRoot(info))
            cause = QStringLiteral("it belongs neither to you nor to root.");
        else if (info.st_mode & (S_IWGRP | S_IWOTH))
            cause = QStringLiteral("others than its owner may write it.");
    }
    if (!cause.isEmpty()) {
        if (fd >= 0)
            ::close(fd);
        return refuse(cause);
    }
    return fd;
}

// Loads the library from the file openTrustedLibraryFile() opened and checked, through the
// descriptor, so that the loader maps that very file. The descriptor stays open in *fd for as
// long as the library is loaded (close it after dlclose()): the loader knows the library by
// the descriptor's name, which must not name another file meanwhile. Null with a sentence in
// reason.
inline void *loadTrustedLibrary(const QString &path, int flags, int *fd, QString *reason)
{
    using namespace TrustedLibraryDetail;
    int file = openTrustedLibraryFile(path, reason);
    if (file < 0)
        return nullptr;
    QByteArray name = "/proc/self/fd/" + QByteArray::number(file);
    // A descriptor's name that an earlier library still carries would give that library back.
    while (nameInUse(name)) {
        const int other = ::fcntl(file, F_DUPFD_CLOEXEC, file + 1);
        ::close(file);
        if (other < 0) {
            if (reason)
                *reason = QStringLiteral("it cannot be opened for loading.");
            return nullptr;
        }
        file = other;
        name = "/proc/self/fd/" + QByteArray::number(file);
    }
    void *handle = dlopen(name.constData(), flags);
    if (!handle) {
        const char *error = dlerror();
        ::close(file);
        if (reason)
            *reason = QStringLiteral("it cannot be loaded: %1.")
                          .arg(QString::fromLocal8Bit(error ? error : "")
                                   .replace(QString::fromLatin1(name), path));
        return nullptr;
    }
    if (fd)
        *fd = file;
    else
        ::close(file);
    return handle;
}

} // namespace Brellin
