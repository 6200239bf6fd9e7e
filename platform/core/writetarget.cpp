#include "writetarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

namespace Brellin {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMaxLinks = 40;

QString linkText(const QByteArray &link)
{
    QByteArray text(PATH_MAX, Qt::Uninitialized);
    const ssize_t length = ::readlink(link.constData(), text.data(), size_t(text.size()));
    if (length < 0 || length >= text.size())
        return {};
    text.truncate(length);
    return QFile::decodeName(text);
}

} // namespace

std::optional<QString> writeTarget(const QString &path, QString *refusal)
{
    const auto refuse = [&](const QString &link, const QString &cause) -> std::optional<QString> {
        if (refusal)
            *refusal = u'\'' + link + QStringLiteral("' is a symbolic link ") + cause
                + QStringLiteral(", and it is not followed. Choose another file.");
        return std::nullopt;
    };
    QString current = QFileInfo(path).absoluteFilePath();
    for (int links = 0;; ++links) {
        const QByteArray name = QFile::encodeName(current);
        struct stat entry { };
        // Nothing there (or nothing that can be looked at): the write creates the file, and a
        // failure to do so names the path itself.
        if (::lstat(name.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode))
            return current;
        if (links == kMaxLinks)
            return refuse(current, QStringLiteral("in a chain of too many links"));
        if (entry.st_uid != ::getuid() && entry.st_uid != 0)
            return refuse(current, QStringLiteral("that belongs to another user"));
        const QString folder = QFileInfo(current).absolutePath();
        struct stat folderInfo { };
        if (::stat(QFile::encodeName(folder).constData(), &folderInfo) != 0
            || (folderInfo.st_mode & S_IWOTH))
            return refuse(current, QStringLiteral("in a folder that everyone may write to"));
        const QString text = linkText(name);
        if (text.isEmpty())
            return refuse(current, QStringLiteral("that cannot be read"));
        // A relative link counts from the folder as the kernel reaches it, its own links
        // followed, so that ".." in it means what it means to the kernel.
        const QString reached = QFileInfo(folder).canonicalFilePath();
        current
            = QDir::cleanPath(QDir(reached.isEmpty() ? folder : reached).absoluteFilePath(text));
    }
}

} // namespace Brellin
