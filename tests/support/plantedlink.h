#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace Brellin::Test {

// A folder that others may write to ("shared") where a symbolic link waits under the name a
// writer is asked to write, leading to a file of the user's ("home/precious.txt"): planted by
// another user (the nobody account, which needs root) or the user's own. For the tests that
// show a writer never writes through it.
class PlantedLink {
public:
    static constexpr uid_t kNobody = 65534;
    static inline const QByteArray kPrecious = QByteArrayLiteral("the user's own file\n");

    // Plants shared/name; false when the folders, the file or the link cannot be made.
    bool plant(const QString &name, bool othersLink, mode_t folderMode)
    {
        home = m_dir.filePath(QStringLiteral("home"));
        shared = m_dir.filePath(QStringLiteral("shared"));
        precious = home + QStringLiteral("/precious.txt");
        link = shared + u'/' + name;
        QFile file(precious);
        if (!QDir().mkpath(home) || !QDir().mkpath(shared) || !file.open(QIODevice::WriteOnly)
            || file.write(kPrecious) != kPrecious.size())
            return false;
        file.close();
        return ::chmod(QFile::encodeName(precious).constData(), 0600) == 0
            && QFile::link(precious, link)
            && (!othersLink || ::lchown(QFile::encodeName(link).constData(), kNobody, kNobody) == 0)
            && ::chmod(QFile::encodeName(shared).constData(), folderMode) == 0;
    }

    // The user's file as it was, the link as planted, and nothing else in the shared folder.
    bool untouched() const
    {
        QFile file(precious);
        return file.open(QIODevice::ReadOnly) && file.readAll() == kPrecious
            && QFile::symLinkTarget(link) == precious
            && QDir(shared).entryList(
                   QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            == QStringList { QFileInfo(link).fileName() };
    }

    QString home, shared, precious, link;

private:
    QTemporaryDir m_dir;
};

} // namespace Brellin::Test
