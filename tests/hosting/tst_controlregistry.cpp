/*
 * Writes, reads and removes control records in registry files inside a temporary folder and
 * compares the files byte by byte, because text that others wrote there must survive. Records go
 * in through writeRegistryRecord and come back through findRegistryRecord and readRegistry. The
 * tests share that folder but use different paths in it, so they don't depend on their order. The
 * last ones put a pipe, a folder or a blocked path in place of the file and expect a failure with
 * an error text.
 */
#include "platform/hosting/controlregistry.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Brellin;
using Brellin::Test::fileContents;

// The per-user control registry file.
class tst_ControlRegistry : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The braces are part of the key, and the values are written to the file in the order given
    // here.
    static RegistryRecord record(const QString &key, const QString &control, const QString &library)
    {
        return { key,
            { { QStringLiteral("Control"), control }, { QStringLiteral("Library"), library } } };
    }

private Q_SLOTS:
    void pathFromEnvironment()
    {
        qputenv("BRELLIN_CONTROL_REGISTRY", "/tmp/somewhere/registry");
        QCOMPARE(controlRegistryPath(), QStringLiteral("/tmp/somewhere/registry"));
        // Without the variable the default applies. Only its end is compared, as the folder before
        // it depends on the user's environment.
        qunsetenv("BRELLIN_CONTROL_REGISTRY");
        QVERIFY(controlRegistryPath().endsWith(QStringLiteral("/brellin/controls.registry")));
    }

    // Writing and removing one record keeps every other record, and any text before the first
    // record, exactly as it was.
    void recordsStayApart()
    {
        const QString path = m_dir.filePath(QStringLiteral("nested/controls.registry"));
        // The folder "nested" does not exist yet, so writing has to create it.
        QVERIFY(writeRegistryRecord(path, record("{A}", "Tarvel", "/lib/libTarvel.so")));
        // This library name holds a line feed and one backslash. In the file they become \n and
        // \\, which keeps the value on one line, and reading turns them back.
        QVERIFY(writeRegistryRecord(path, record("{B}", "Sorvel", "/lib/a\nb\\c.so")));
        QCOMPARE(fileContents(path),
            QByteArray("[{A}]\nControl=Tarvel\nLibrary=/lib/libTarvel.so\n\n"
                       "[{B}]\nControl=Sorvel\nLibrary=/lib/a\\nb\\\\c.so\n\n"));
        // Keys are compared without regard to case, so {b} finds {B}.
        QCOMPARE(
            findRegistryRecord(path, "{b}")->value("Library"), QStringLiteral("/lib/a\nb\\c.so"));

        // Someone else's text before and between records.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Here {B} has a value that the program doesn't write, and no blank line at its end. Both
        // must stay as they are.
        file.write("# my notes\n[{A}]\nControl=Tarvel\nLibrary=/lib/libTarvel.so\n\n"
                   "[{B}]\nControl=Sorvel\nExtra=kept\n");
        file.close();
        // {A} is replaced where it stands, between the notes and {B}, and is not moved to the end.
        QVERIFY(writeRegistryRecord(path, record("{A}", "Tarvel", "/new/libTarvel.so")));
        QCOMPARE(fileContents(path),
            QByteArray("# my notes\n[{A}]\nControl=Tarvel\nLibrary=/new/libTarvel.so\n\n"
                       "[{B}]\nControl=Sorvel\nExtra=kept\n"));
        // The record goes together with the blank line after it, so {B} follows the notes
        // directly.
        QVERIFY(removeRegistryRecord(path, "{a}"));
        QCOMPARE(fileContents(path), QByteArray("# my notes\n[{B}]\nControl=Sorvel\nExtra=kept\n"));
        QVERIFY(removeRegistryRecord(path, "{A}")); // nothing left to remove
        QCOMPARE(fileContents(path), QByteArray("# my notes\n[{B}]\nControl=Sorvel\nExtra=kept\n"));
        QCOMPARE(readRegistry(path).size(), 1);
        QVERIFY(removeRegistryRecord(path, "{B}"));
        // The file stays even without a record, since the notes in it are not the program's.
        QCOMPARE(fileContents(path), QByteArray("# my notes\n"));
        QVERIFY(readRegistry(path).isEmpty());
    }

    void otherRecordsKeptByteForByte_data()
    {
        QTest::addColumn<QByteArray>("other"); // a record of {B} written by someone else
        QTest::addColumn<QString>("library"); // its library as read
        // The byte E9 alone is not valid UTF-8 and is read as U+FFFD. Writing that decoded text
        // back would put three other bytes in its place, so a record must be kept as bytes.
        QTest::newRow("byte that is not UTF-8")
            << QByteArray("[{B}]\nControl=Sorvel\nLibrary=/lib/caf\xe9/libSorvel.so\n\n")
            << QStringLiteral("/lib/caf\uFFFD/libSorvel.so");
        QTest::newRow("CR LF line ends")
            << QByteArray("[{B}]\r\nControl=Sorvel\r\nLibrary=/lib/libSorvel.so\r\n\r\n")
            << QStringLiteral("/lib/libSorvel.so");
        QTest::newRow("trailing blanks")
            << QByteArray("[{B}] \t\nControl=Sorvel  \nLibrary=/lib/libSorvel.so \n\n")
            << QStringLiteral("/lib/libSorvel.so");
        // The record ends with the file, so reading must not count on a final line end.
        QTest::newRow("no line end at the end")
            << QByteArray("[{B}]\r\nControl=Sorvel\r\nLibrary=/lib/libSorvel.so")
            << QStringLiteral("/lib/libSorvel.so");
    }

    // Registering another control keeps a record as its writer left it; registering that
    // control again replaces its record instead of adding a second one.
    void otherRecordsKeptByteForByte()
    {
        QFETCH(QByteArray, other);
        QFETCH(QString, library);
        const QString path = m_dir.filePath(QStringLiteral("bytes/controls.registry"));
        // All rows use the same path, so the file of the row before has to go first.
        QFile::remove(path);
        QVERIFY(writeRegistryRecord(path, record("{A}", "Tarvel", "/lib/libTarvel.so")));
        QFile file(path);
        // Appended behind {A}, so that the write below has to change something in front of it.
        QVERIFY(file.open(QIODevice::Append));
        file.write(other);
        file.close();
        const QByteArray before = fileContents(path);
        QVERIFY(writeRegistryRecord(path, record("{A}", "Tarvel", "/new/libTarvel.so")));
        QVERIFY(fileContents(path).endsWith(other));
        QCOMPARE(fileContents(path),
            QByteArray("[{A}]\nControl=Tarvel\nLibrary=/new/libTarvel.so\n\n") + other);
        QCOMPARE(findRegistryRecord(path, "{B}")->value("Library"), library);
        QCOMPARE(findRegistryRecord(path, "{B}")->value("Control"), QStringLiteral("Sorvel"));
        // Shows that the write did change the file; otherwise unchanged bytes of {B} would prove
        // nothing.
        QVERIFY(before != fileContents(path));

        QVERIFY(writeRegistryRecord(path, record("{B}", "Sorvel", "/new/libSorvel.so")));
        QCOMPARE(readRegistry(path).size(), 2);
        // Counted in the raw bytes, as a second record of the same key might not show when
        // reading.
        QCOMPARE(fileContents(path).count("{B}"), 1);
        QCOMPARE(
            findRegistryRecord(path, "{B}")->value("Library"), QStringLiteral("/new/libSorvel.so"));
        QVERIFY(removeRegistryRecord(path, "{B}"));
        QCOMPARE(
            fileContents(path), QByteArray("[{A}]\nControl=Tarvel\nLibrary=/new/libTarvel.so\n\n"));
    }

    // A registry that is no regular file is neither read nor written over, and reading it
    // does not wait for a writer.
    void registryThatIsNoRegularFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("pipe");
        QTest::newRow("folder") << QStringLiteral("folder");
    }
    void registryThatIsNoRegularFile()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(kind + QStringLiteral("/controls.registry"));
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        // Opening a pipe for reading normally waits until someone opens it for writing. Nobody
        // does here, so a plain open would hang the test.
        if (kind == u"pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(path));
        QVERIFY(readRegistry(path).isEmpty());
        QVERIFY(!findRegistryRecord(path, "{A}"));
        QString error;
        QVERIFY(!writeRegistryRecord(path, record("{A}", "Tarvel", "/lib/libTarvel.so"), &error));
        QVERIFY2(error.contains(path) && error.contains(QStringLiteral("is not a regular file")),
            qPrintable(error));
        // The refused write must not have replaced the folder by a file.
        QCOMPARE(QFileInfo(path).isDir(), kind == u"folder");
    }

    void unwritableRegistry()
    {
        // A plain file stands where the registry's folder should be, so the folder can't be
        // created. Unlike missing permissions, this stops the superuser too.
        const QString blocker = m_dir.filePath(QStringLiteral("file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString error;
        QVERIFY(!writeRegistryRecord(
            blocker + QStringLiteral("/controls.registry"), record("{A}", "T", "/x"), &error));
        QVERIFY(!error.isEmpty());
    }
};

// No window is needed, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_ControlRegistry)
#include "tst_controlregistry.moc"
