#include "readerlocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <link.h>

namespace Brellin {

namespace {

const QString kReaderName = QStringLiteral("brellin-mdbreader");

// How far above a build-tree binary the top of the build tree may lie.
constexpr int kBuildDepth = 8;

QString executableIn(const QString &folder)
{
    const QFileInfo info(QDir(folder).filePath(kReaderName));
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

// The prefix below which codeFolder is the installed folder `installed`, or empty.
QString prefixOf(const QString &codeFolder, const QString &installed)
{
    const QString tail = QDir::cleanPath(installed);
    if (tail.isEmpty() || tail.startsWith(u'/') || tail.startsWith(QStringLiteral("..")))
        return {};
    if (!codeFolder.endsWith(u'/' + tail))
        return {};
    const QString prefix = codeFolder.left(codeFolder.size() - tail.size() - 1);
    return prefix.isEmpty() ? QStringLiteral("/") : prefix;
}

} // namespace

ReaderLocation ReaderLocation::configured()
{
    ReaderLocation location;
    location.installedCodeFolders
        = QString::fromUtf8(BRELLIN_INSTALLED_CODE_DIRS).split(u':', Qt::SkipEmptyParts);
    location.installedReaderFolder = QStringLiteral(BRELLIN_READER_DIR);
    location.buildReaderFolder = QStringLiteral(BRELLIN_BUILD_READER_DIR);
    return location;
}

QString ReaderLocation::readerFor(const QString &codeFolder) const
{
    if (codeFolder.isEmpty() || !codeFolder.startsWith(u'/'))
        return {};
    // The longest installed folder that fits wins: lib/x86_64-linux-gnu/qt6/plugins/designer
    // rather than a shorter folder that happens to end the same way.
    QString prefix;
    qsizetype matched = -1;
    for (const QString &installed : installedCodeFolders) {
        const QString p = prefixOf(codeFolder, installed);
        if (!p.isEmpty() && installed.size() > matched) {
            prefix = p;
            matched = installed.size();
        }
    }
    if (!prefix.isEmpty())
        return executableIn(QDir(prefix).filePath(installedReaderFolder));
    QDir dir(codeFolder);
    for (int up = 0; up <= kBuildDepth; ++up) {
        if (QFileInfo::exists(dir.filePath(QStringLiteral("CMakeCache.txt"))))
            return executableIn(dir.filePath(buildReaderFolder));
        if (!dir.cdUp())
            break;
    }
    return {};
}

QString importerCodeFolder()
{
    Dl_info info {};
    link_map *map = nullptr;
    if (dladdr1(reinterpret_cast<void *>(&importerCodeFolder), &info,
            reinterpret_cast<void **>(&map), RTLD_DL_LINKMAP)
        == 0)
        return {};
    // The main program's name is not its path (dladdr gives its argv[0]); the kernel's link
    // to the running program is.
    QString file;
    if (map && map->l_name && map->l_name[0] != '\0')
        file = QFile::decodeName(map->l_name);
    else
        file = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (file.isEmpty())
        return {};
    return QFileInfo(QFileInfo(file).canonicalFilePath()).absolutePath();
}

} // namespace Brellin
