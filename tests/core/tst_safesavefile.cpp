#include "platform/core/safesavefile.h"
#include "tests/support/plantedlink.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Brellin;
using Brellin::Test::fileContents;

namespace {

void writeFile(const QString &path, const QByteArray &bytes, mode_t mode = 0600)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

bool save(const QString &path, const QByteArray &bytes, QString *error = nullptr,
    SafeSaveFile::Existing existing = SafeSaveFile::Existing::Replace)
{
    SafeSaveFile file(path);
    const bool saved = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && file.commit(existing);
    if (error)
        *error = file.errorString();
    return saved;
}

} // namespace

// Writing a file in a folder that others may write to: a planted link is never written
// through, the temporary file has a name of its own, and the target keeps its content until
// the new one is complete.
class TestSafeSaveFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void linksAtTheTarget_data()
    {
        QTest::addColumn<QString>("folderMode"); // of the folder holding the link
        QTest::addColumn<bool>("othersLink"); // the link belongs to another user
        QTest::addColumn<bool>("chain"); // a second, own link stands before it
        QTest::addColumn<bool>("followed");
        QTest::newRow("own link in an own folder") << "0700" << false << false << true;
        QTest::newRow("own link in a folder of the group") << "0770" << false << false << true;
        QTest::newRow("own chain of links") << "0700" << false << true << true;
        QTest::newRow("own link in a sticky folder of everyone")
            << "1777" << false << false << false;
        QTest::newRow("own link in a folder of everyone") << "0777" << false << false << false;
        QTest::newRow("another user's link in a sticky folder of everyone")
            << "1777" << true << false << false;
        QTest::newRow("another user's link in a folder of the group")
            << "0770" << true << false << false;
        QTest::newRow("another user's link behind an own link") << "1777" << true << true << false;
    }

    void linksAtTheTarget()
    {
        QFETCH(QString, folderMode);
        QFETCH(bool, othersLink);
        QFETCH(bool, chain);
        QFETCH(bool, followed);
        if (othersLink && ::getuid() != 0)
            QSKIP("needs root to plant a link as another user");
        Test::PlantedLink planted;
        QVERIFY(planted.plant(
            QStringLiteral("invoice.pdf"), othersLink, mode_t(folderMode.toUInt(nullptr, 8))));
        QString path = planted.link;
        if (chain) {
            path = planted.home + QStringLiteral("/latest.pdf");
            QVERIFY(QFile::link(planted.link, path));
        }

        QString error;
        QCOMPARE(save(path, "%PDF-new", &error), followed);
        if (followed) {
            // Written where the user's own links lead; the links stay links.
            QCOMPARE(fileContents(planted.precious), QByteArray("%PDF-new"));
            QCOMPARE(QFile::symLinkTarget(planted.link), planted.precious);
            QCOMPARE(entries(planted.shared), QStringList { QStringLiteral("invoice.pdf") });
        } else {
            QVERIFY(planted.untouched());
            QVERIFY2(error.contains(u'\'' + planted.link + QStringLiteral("' is a symbolic link")),
                qPrintable(error));
        }
        QCOMPARE(entries(planted.home).size(), chain ? 2 : 1);
    }

    // A link that leads nowhere yet (an own link in an own folder) makes the file it names.
    void ownDanglingLinkMakesItsFile()
    {
        const QString target = m_dir.filePath(QStringLiteral("made.txt"));
        const QString link = m_dir.filePath(QStringLiteral("made-link.txt"));
        QVERIFY(QFile::link(target, link));
        QVERIFY(save(link, "made"));
        QCOMPARE(fileContents(target), QByteArray("made"));
        QVERIFY(QFileInfo(link).isSymLink());
    }

    void targetKeepsItsContentUntilCommitted()
    {
        const QString path = m_dir.filePath(QStringLiteral("kept.txt"));
        writeFile(path, "old", 0640);
        {
            SafeSaveFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.write(QByteArray(200000, 'n')) == 200000);
            QCOMPARE(fileContents(path), QByteArray("old"));
            // Dropped without a commit.
        }
        QCOMPARE(fileContents(path), QByteArray("old"));
        QCOMPARE(entries(m_dir.path()).filter(QStringLiteral("kept")),
            QStringList { QStringLiteral("kept.txt") });
        QVERIFY(save(path, "new"));
        QCOMPARE(fileContents(path), QByteArray("new"));
        // The user's file keeps its permissions.
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    }

    void temporaryFilesHaveNamesOfTheirOwn()
    {
        const QString path = m_dir.filePath(QStringLiteral("twice.txt"));
        SafeSaveFile first(path), second(path);
        QVERIFY(first.open(QIODevice::WriteOnly) && second.open(QIODevice::WriteOnly));
        QVERIFY(first.temporaryFileName() != second.temporaryFileName());
        for (const SafeSaveFile *file : { &first, &second }) {
            const QFileInfo temporary(file->temporaryFileName());
            QCOMPARE(temporary.absolutePath(), m_dir.path());
            QVERIFY(temporary.isFile() && !temporary.isSymLink());
            QVERIFY(temporary.fileName().startsWith(QStringLiteral("twice.txt.")));
        }
        QVERIFY(first.write("first") == 5 && first.commit());
        QVERIFY(second.write("second") == 6 && second.commit());
        QCOMPARE(fileContents(path), QByteArray("second"));
        QCOMPARE(entries(m_dir.path()).filter(QStringLiteral("twice")),
            QStringList { QStringLiteral("twice.txt") });
    }

    void keepingAnExistingFileRefuses()
    {
        const QString path = m_dir.filePath(QStringLiteral("first.txt"));
        QVERIFY(save(path, "first", nullptr, SafeSaveFile::Existing::Keep));
        QString error;
        QVERIFY(!save(path, "second", &error, SafeSaveFile::Existing::Keep));
        QCOMPARE(fileContents(path), QByteArray("first"));
        QVERIFY2(error.contains(QStringLiteral("exists")), qPrintable(error));
        QCOMPARE(entries(m_dir.path()).filter(QStringLiteral("first")),
            QStringList { QStringLiteral("first.txt") });
    }

    void aFolderAtTheTargetRefuses()
    {
        const QString path = m_dir.filePath(QStringLiteral("folder.pdf"));
        QVERIFY(QDir().mkdir(path));
        QString error;
        QVERIFY(!save(path, "x", &error));
        QVERIFY2(error.contains(QStringLiteral("folder")), qPrintable(error));
        QVERIFY(QFileInfo(path).isDir());
    }
};

QTEST_GUILESS_MAIN(TestSafeSaveFile)
#include "tst_safesavefile.moc"
