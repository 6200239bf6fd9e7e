// A library named by a registry is loaded only from a file that no one else could have
// changed, and only the file that was checked runs: through the demo host's check and through
// editionlibrary.h's, each in a program of its own (trustedload) loading small probe libraries
// whose constructors tell which of them ran.

#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using Brellin::Test::fileContents;

namespace {

bool copyWithMode(const QString &from, const QString &to, mode_t mode)
{
    return QFile::copy(from, to) && ::chmod(QFile::encodeName(to).constData(), mode) == 0;
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class TestTrustedLibrary : public QObject {
    Q_OBJECT

    // What a run of trustedload printed (why it did not load) and what ran in it.
    struct Load {
        QString refusal;
        QByteArray ran;
    };

    static Load load(const QString &folder, const QString &path, bool swapDuringLoading = false,
        const QString &swapWith = {})
    {
        QFETCH_GLOBAL(QString, loader);
        const QString mark = folder + QStringLiteral("/ran.txt");
        QFile::remove(mark);
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BRELLIN_PROBE_MARK"), mark);
        if (swapDuringLoading) {
            env.insert(QStringLiteral("LD_AUDIT"), QStringLiteral(BRELLIN_SWAP_AUDIT));
            env.insert(QStringLiteral("BRELLIN_SWAP_WATCHED"), path);
            env.insert(QStringLiteral("BRELLIN_SWAP_WITH"), swapWith);
        }
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(BRELLIN_TRUSTED_LOAD), { loader, path });
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            return { QStringLiteral("trustedload failed: ")
                + QString::fromLocal8Bit(process.readAllStandardError()) };
        return { QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
            fileContents(mark) };
    }

private Q_SLOTS:
    void initTestCase_data()
    {
        QTest::addColumn<QString>("loader");
        QTest::newRow("demo host") << QStringLiteral("demohost");
        QTest::newRow("editionlibrary.h") << QStringLiteral("header");
    }

    // The registered file is replaced by another (one that anyone may write) while the loader
    // opens it, after the checks: the checked file runs, never the other.
    void onlyTheCheckedFileRuns()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("lib"));
        QVERIFY(QDir().mkdir(folder) && setMode(folder, 0755));
        const QString registered = folder + QStringLiteral("/libregistered.so");
        const QString other = folder + QStringLiteral("/other.so");
        QVERIFY(copyWithMode(QStringLiteral(BRELLIN_PROBE_CHECKED), registered, 0755));
        QVERIFY(copyWithMode(QStringLiteral(BRELLIN_PROBE_SWAPPED), other, 0777));

        const Load loaded = load(dir.path(), registered, true, other);
        // The swap happened during the load, then the checked file's constructor ran.
        QCOMPARE(loaded.ran, QByteArray("swapped\nchecked\n"));
        QVERIFY(!QFile::exists(other));
        QCOMPARE(fileContents(registered), fileContents(QStringLiteral(BRELLIN_PROBE_SWAPPED)));
    }

    void fileAndFoldersMustBeTrusted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause"); // empty: loaded
        QTest::newRow("own file in own folders") << "own" << QString();
        QTest::newRow("a link to an own file") << "link" << QString();
        QTest::newRow("own folder in a sticky folder of everyone") << "sticky" << QString();
        QTest::newRow("file writable by others")
            << "writable file" << QStringLiteral("others than its owner may write it.");
        QTest::newRow("folder writable by everyone")
            << "writable folder" << QStringLiteral("others than its owner may write its folder");
        QTest::newRow("folder writable by the group")
            << "group folder" << QStringLiteral("others than its owner may write its folder");
        QTest::newRow("folder above writable by everyone")
            << "writable parent" << QStringLiteral("others than its owner may write its folder");
        QTest::newRow("another user's folder")
            << "other's folder" << QStringLiteral("belongs neither to you nor to root.");
    }

    void fileAndFoldersMustBeTrusted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        if (kind == u"other's folder" && ::getuid() != 0)
            QSKIP("needs root to give a folder to another user");
        QTemporaryDir dir;
        const QString parent = dir.filePath(QStringLiteral("parent"));
        const QString folder = parent + QStringLiteral("/lib");
        QVERIFY(QDir().mkpath(folder));
        QString path = folder + QStringLiteral("/libregistered.so");
        QVERIFY(copyWithMode(
            QStringLiteral(BRELLIN_PROBE_CHECKED), path, kind == u"writable file" ? 0757 : 0755));
        QVERIFY(setMode(folder,
            kind == u"writable folder"    ? 0777
                : kind == u"group folder" ? 0775
                                          : 0755));
        QVERIFY(setMode(parent,
            kind == u"writable parent" ? 0777
                : kind == u"sticky"    ? 01777
                                       : 0755));
        if (kind == u"other's folder")
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
        if (kind == u"link") {
            const QString link = dir.filePath(QStringLiteral("libregistered.so"));
            QVERIFY(QFile::link(path, link));
            path = link;
        }
        const Load loaded = load(dir.path(), path);
        if (cause.isEmpty()) {
            QCOMPARE(loaded.ran, QByteArray("checked\n"));
        } else {
            QCOMPARE(loaded.ran, QByteArray());
            QVERIFY2(loaded.refusal.contains(cause), qPrintable(loaded.refusal));
        }
    }
};

QTEST_GUILESS_MAIN(TestTrustedLibrary)
#include "tst_trustedlibrary.moc"
