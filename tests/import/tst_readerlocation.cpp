// Where the importer finds its Access reader: an installed tool, library or Designer plugin
// only in its prefix's reader folder (never beside itself, never in the build tree), a binary
// of the build tree in the build tree's reader folder, found from the binary's own folder.

#include "platform/import/readerlocation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Brellin;

namespace {

// A fixed layout for the rows of readerFor(), so they hold whatever folders the build was
// configured with. The configured layout is tried in thisBuildTreeFindsItsReader().
ReaderLocation layout()
{
    ReaderLocation location;
    // Relative to an installation prefix. The plugin folder lies five levels below it, so
    // usr/lib/x86_64-linux-gnu/qt6/plugins/designer has to lead back to usr.
    location.installedCodeFolders = { QStringLiteral("bin"), QStringLiteral("lib"),
        QStringLiteral("lib/x86_64-linux-gnu/qt6/plugins/designer") };
    location.installedReaderFolder = QStringLiteral("libexec/brellin");
    location.buildReaderFolder = QStringLiteral("platform/import/accessreader");
    return location;
}

// Makes an executable reader (or, with a trailing "/", a folder) at path below root.
void make(const QString &root, const QString &path)
{
    const QString full = QDir(root).filePath(path);
    if (path.endsWith(u'/')) {
        QVERIFY(QDir().mkpath(full));
        return;
    }
    // Opening a file for writing creates no missing folders, so its parents come first.
    QVERIFY(QDir().mkpath(QFileInfo(full).absolutePath()));
    QFile file(full);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    // A newly written file has no execute permission, and a reader has to be a program that can be
    // run.
    QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

} // namespace

class tst_ReaderLocation : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row creates its code folder, either by an entry ending in "/" or through a file placed
    // inside it, so the lookup starts from a folder that exists.
    void readerFor_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("codeFolder");
        QTest::addColumn<QString>("expected"); // relative to the temporary root, "" for none

        const QString reader = QStringLiteral("usr/libexec/brellin/brellin-mdbreader");
        const QString build
            = QStringLiteral("build/platform/import/accessreader/brellin-mdbreader");
        QTest::newRow("installed tool") << QStringList { reader, QStringLiteral("usr/bin/") }
                                        << QStringLiteral("usr/bin") << reader;
        QTest::newRow("installed library") << QStringList { reader, QStringLiteral("usr/lib/") }
                                           << QStringLiteral("usr/lib") << reader;
        QTest::newRow("installed Designer plugin")
            << QStringList { reader,
                   QStringLiteral("usr/lib/x86_64-linux-gnu/qt6/plugins/designer/") }
            << QStringLiteral("usr/lib/x86_64-linux-gnu/qt6/plugins/designer") << reader;
        QTest::newRow("another prefix")
            << QStringList { QStringLiteral("opt/brellin/libexec/brellin/brellin-mdbreader"),
                   QStringLiteral("opt/brellin/bin/") }
            << QStringLiteral("opt/brellin/bin")
            << QStringLiteral("opt/brellin/libexec/brellin/brellin-mdbreader");
        // The one reader there is lies in the code folder itself, so any lookup beside the binary
        // would show up as a non-empty result.
        QTest::newRow("installed: not beside the tool")
            << QStringList { QStringLiteral("usr/bin/brellin-mdbreader") }
            << QStringLiteral("usr/bin") << QString();
        // The folder ends in bin, which makes build/usr its prefix. The cache file and the reader
        // further up must not count then.
        QTest::newRow("installed: not in a build tree above it") << QStringList {
            QStringLiteral("build/CMakeCache.txt"), build, QStringLiteral("build/usr/bin/")
        } << QStringLiteral("build/usr/bin") << QString();
        QTest::newRow("installed: not another prefix's") << QStringList {
            QStringLiteral("opt/libexec/brellin/brellin-mdbreader"), QStringLiteral("usr/bin/")
        } << QStringLiteral("usr/bin") << QString();
        QTest::newRow("build tree tool") << QStringList { QStringLiteral("build/CMakeCache.txt"),
            build, QStringLiteral("build/apps/import/") }
                                         << QStringLiteral("build/apps/import") << build;
        // This ends in plugins/designer but lacks the lib/x86_64-linux-gnu/qt6 before it, so it is
        // no installed plugin folder and the build tree's reader is expected.
        QTest::newRow("build tree plugin") << QStringList { QStringLiteral("build/CMakeCache.txt"),
            build, QStringLiteral("build/plugins/designer/") }
                                           << QStringLiteral("build/plugins/designer") << build;
        QTest::newRow("build tree: not beside the tool")
            << QStringList { QStringLiteral("build/CMakeCache.txt"),
                   QStringLiteral("build/apps/import/brellin-mdbreader") }
            << QStringLiteral("build/apps/import") << QString();
        // No installed folder matches and no CMakeCache.txt lies above, so even a reader beside
        // the binary is left alone.
        QTest::newRow("neither") << QStringList { QStringLiteral(
            "home/clerk/tools/brellin-mdbreader") }
                                 << QStringLiteral("home/clerk/tools") << QString();
    }
    void readerFor()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, codeFolder);
        QFETCH(QString, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Paths are compared as text below, so symbolic links in the temporary path are resolved
        // first.
        const QString top = QFileInfo(root.path()).canonicalFilePath();
        for (const QString &file : std::as_const(files))
            make(top, file);
        const QString found = layout().readerFor(QDir(top).filePath(codeFolder));
        // filePath() of an empty name gives the folder itself, so "none" needs its own branch.
        QCOMPARE(found, expected.isEmpty() ? QString() : QDir(top).filePath(expected));
    }

    // The binary holding the code is this test program, in the build tree: it finds the
    // reader the build made, by the layout the build was configured with.
    void thisBuildTreeFindsItsReader()
    {
        const QString folder = importerCodeFolder();
        QCOMPARE(folder, QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath());
        // The reader must have been built before this test runs, or the result is empty and the
        // folder searched from is printed.
        const QString reader = ReaderLocation::configured().readerFor(folder);
        QVERIFY2(!reader.isEmpty(), qPrintable(folder));
        QCOMPARE(QFileInfo(reader).fileName(), QStringLiteral("brellin-mdbreader"));
        QVERIFY(QFileInfo(reader).isExecutable());
    }
};

QTEST_GUILESS_MAIN(tst_ReaderLocation)
#include "tst_readerlocation.moc"
