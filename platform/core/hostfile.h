#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace Brellin {

// Files of the host that the component reads or must never write over: a file's identity
// (the same file whatever the path, link or hard link that names it) and the reading of a
// file that must be a regular file of a bounded size.

// What makes a file the same file whatever path names it: its device and inode.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// The identity of the file a path names, links followed; none when nothing is there.
std::optional<FileIdentity> fileIdentity(const QString &path);

// Whether two paths name one existing file: the same device and inode, links followed.
bool isSameFile(const QString &a, const QString &b);

// The whole content of a regular file of at most maxBytes bytes. A path that is no regular
// file (a directory, a named pipe, a device) is refused without waiting on it; so is a larger
// file. Empty with a message naming the path and the cause otherwise.
std::optional<QByteArray> readRegularFile(
    const QString &path, qint64 maxBytes, QString *error = nullptr);

} // namespace Brellin
