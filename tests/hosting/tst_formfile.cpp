/*
 * Checks the text format of form files and the property bag behind it. writeForm() and readForm()
 * are run against each other in memory: a value must give the expected line, come back with its
 * type and give the same bytes when written again. Damaged text must be refused with its line
 * number. saveFormFile() and loadFormFile() add the disk, with its missing folders, unusual files
 * and size limit. The rows spell out exact text, so a change of format has to be made here too.
 */
#include "platform/hosting/formfile.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Brellin;

// The form file in which the demo host keeps its control's property bag.
class tst_FormFile : public QObject {
    Q_OBJECT

    static QFont font(
        const QString &family, double size, bool bold, bool italic, bool strike, bool underline)
    {
        // The size goes in as a fraction of points, since the form file keeps sizes such as 8.25.
        QFont f(family);
        f.setPointSizeF(size);
        f.setBold(bold);
        f.setItalic(italic);
        f.setStrikeOut(strike);
        f.setUnderline(underline);
        return f;
    }

private Q_SLOTS:
    // Each row pairs a value with its exact line, including the three spaces of indentation. The
    // backslashes are doubled for C++, so \\n here is a backslash and an n in the file.
    void values_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("line");
        QTest::newRow("text") << QVariant(QStringLiteral("Northwind")) << "   Key = \"Northwind\"";
        QTest::newRow("empty text") << QVariant(QString()) << "   Key = \"\"";
        QTest::newRow("quotes and backslash")
            << QVariant(QStringLiteral("a \"b\" c:\\d")) << "   Key = \"a \\\"b\\\" c:\\\\d\"";
        QTest::newRow("line breaks and tab")
            << QVariant(QStringLiteral("1\n2\r\t3")) << "   Key = \"1\\n2\\r\\t3\"";
        // The z also ends the escape in the C++ source: \x takes as many hexadecimal digits as
        // follow, and z is none. In the file the escape has exactly four digits.
        QTest::newRow("control character")
            << QVariant(QStringLiteral("a\x01z")) << "   Key = \"a\\u0001z\"";
        QTest::newRow("arabic") << QVariant(QStringLiteral("عدد الفواتير"))
                                << "   Key = \"عدد الفواتير\"";
        QTest::newRow("equals sign inside")
            << QVariant(QStringLiteral("x = y")) << "   Key = \"x = y\"";
        QTest::newRow("integer") << QVariant(qint32(255)) << "   Key = 255";
        // As an unsigned number 0x80000012 is 2147483666. In 32 signed bits it becomes 2147483666
        // - 4294967296 = -2147483630, and that is what the file holds.
        QTest::newRow("system colour") << QVariant(qint32(0x80000012)) << "   Key = -2147483630";
        QTest::newRow("true") << QVariant(true) << "   Key = True";
        QTest::newRow("false") << QVariant(false) << "   Key = False";
        QTest::newRow("unpaired high surrogate")
            << QVariant(QString(QChar(0xD83D)) + u'x') << "   Key = \"\\ud83dx\"";
        QTest::newRow("unpaired low surrogate")
            << QVariant(u'a' + QString(QChar(0xDE00))) << "   Key = \"a\\ude00\"";
        // Both halves are present but in the wrong order, so they form no pair and each is escaped
        // alone.
        QTest::newRow("surrogates the wrong way round")
            << QVariant(QString(QChar(0xDE00)) + QChar(0xD83D)) << "   Key = \"\\ude00\\ud83d\"";
        // U+1F600 is the pair D83D DE00. In the right order the two make one character, which is
        // written as itself.
        QTest::newRow("paired surrogates") << QVariant(QString::fromUtf16(u"\U0001F600"))
                                           << QString::fromUtf16(u"   Key = \"\U0001F600\"");
    }
    // Each kind of value is written as documented and read back as the same value and type.
    void values()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, line);
        FormControl control { QStringLiteral("Sorvel"), QStringLiteral("Sorvel1"), {} };
        // setValue() stores the value whatever it is, so the empty text appears in the file too.
        // writeProperty() leaves out a value equal to its default.
        control.bag.setValue(QStringLiteral("Key"), value);
        const QByteArray text = writeForm({ control });
        QCOMPARE(QString::fromUtf8(text),
            QStringLiteral("Brellin Form 1\nBegin Sorvel Sorvel1\n") + line
                + QStringLiteral("\nEnd\n"));
        QString error;
        const auto form = readForm(text, &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->size(), 1);
        const QVariant back = form->first().bag.readProperty(QStringLiteral("Key"), {});
        // The types are compared first, because QVariant's == also holds between different number
        // types: true equals the integer 1.
        QCOMPARE(back.metaType(), value.metaType());
        QCOMPARE(back, value);
        QCOMPARE(writeForm(*form), text);
    }

    void fonts_data()
    {
        QTest::addColumn<QFont>("value");
        QTest::newRow("plain") << font(
            QStringLiteral("DejaVu Sans"), 8.25, false, false, false, false);
        QTest::newRow("all flags")
            << font(QStringLiteral("Liberation Serif"), 10.5, true, true, true, true);
        // Needs more than the six significant digits that number formatting often defaults to;
        // with those the size would come back as 11.1235.
        QTest::newRow("odd size") << font(
            QStringLiteral("Noto Sans Arabic"), 11.123456789, false, true, false, false);
    }
    void fonts()
    {
        QFETCH(QFont, value);
        FormControl control { QStringLiteral("Tarvel"), QStringLiteral("Tarvel1"), {} };
        control.bag.setValue(QStringLiteral("TitleFont"), value);
        // An entry after the font shows that reading goes on correctly behind the nested block,
        // and that the bag keeps its order.
        control.bag.setValue(QStringLiteral("After"), QStringLiteral("x"));
        const QByteArray text = writeForm({ control });
        QVERIFY(text.contains("   BeginProperty TitleFont\n      Name = \""));
        const auto form = readForm(text);
        QVERIFY(form);
        const QFont back
            = form->first().bag.readProperty(QStringLiteral("TitleFont"), {}).value<QFont>();
        // Compared part by part, as a QFont also has attributes that these lines do not check.
        QCOMPARE(back.family(), value.family());
        QCOMPARE(back.pointSizeF(), value.pointSizeF());
        QCOMPARE(back.bold(), value.bold());
        QCOMPARE(back.italic(), value.italic());
        QCOMPARE(back.strikeOut(), value.strikeOut());
        QCOMPARE(back.underline(), value.underline());
        QCOMPARE(form->first().bag.entries().at(1).first, QStringLiteral("After"));
        QCOMPARE(writeForm(*form), text);
    }

    void faults_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("line");
        QTest::newRow("no header") << QByteArray("Begin Sorvel Sorvel1\nEnd\n") << 1;
        QTest::newRow("unclosed text")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   A = \"abc\nEnd\n") << 3;
        QTest::newRow("text after quote")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   A = \"abc\" x\nEnd\n") << 3;
        QTest::newRow("bad escape")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   A = \"\\q\"\nEnd\n") << 3;
        // 4294967296 is 2 to the power of 32, one more than even an unsigned 32-bit number can
        // hold.
        QTest::newRow("number too big")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   A = 4294967296\nEnd\n") << 3;
        // The text has three lines, and the fault is reported on the fourth, where End was
        // expected.
        QTest::newRow("no End") << QByteArray("Brellin Form 1\nBegin Sorvel S\n   A = 1\n") << 4;
        QTest::newRow("font lacks size")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   BeginProperty F\n      Name = \"x\"\n"
                          "      Bold = True\n      Italic = True\n      Strikethrough = True\n    "
                          "  Underline = True\n   EndProperty\nEnd\n")
            << 9;
        // A bad size is reported on its own line, before the missing EndProperty can matter.
        QTest::newRow("font size not positive")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   BeginProperty F\n      Size = -2\n")
            << 4;
        QTest::newRow("stray line") << QByteArray("Brellin Form 1\nhello\n") << 2;
        QTest::newRow("surrogate in UTF-8")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   A = \"x\xed\xa0\xbdy\"\nEnd\n") << 3;
        QTest::newRow("byte that is not UTF-8")
            << QByteArray("Brellin Form 1\nBegin Sorvel S\n   A = 1\n   B = \"\xff\"\nEnd\n") << 4;
    }
    // A damaged file is refused with the line at fault, never half read.
    void faults()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, line);
        QString error;
        QVERIFY(!readForm(text, &error));
        QVERIFY2(error.startsWith(QStringLiteral("Line %1 ").arg(line)), qPrintable(error));
    }

    void fileRoundTrip()
    {
        QTemporaryDir dir;
        // The folder sub does not exist yet, so saving has to create it.
        const QString path = dir.filePath(QStringLiteral("sub/form.frm"));
        FormControl control { QStringLiteral("Sorvel"), QStringLiteral("Sorvel1"), {} };
        control.bag.setValue(QStringLiteral("InvoiceTitle"), QStringLiteral("Invoice"));
        QString error;
        QVERIFY2(saveFormFile(path, { control }, &error), qPrintable(error));
        const auto form = loadFormFile(path, &error);
        QVERIFY2(form, qPrintable(error));
        QCOMPARE(form->first().bag.readProperty(QStringLiteral("InvoiceTitle"), {}).toString(),
            QStringLiteral("Invoice"));
        QVERIFY(!loadFormFile(dir.filePath(QStringLiteral("missing.frm")), &error));
        QVERIFY(error.contains(QStringLiteral("missing.frm")));

        // A name that would not read back is refused, and the saved file stays as it was.
        const QByteArray before = writeForm({ control });
        // The Begin line separates class and name by spaces, so "Begin Sorvel Sorvel 1" would have
        // one word too many.
        control.name = QStringLiteral("Sorvel 1");
        QVERIFY(!saveFormFile(path, { control }, &error));
        QVERIFY(error.contains(QStringLiteral("Sorvel 1")));
        // Reads the raw bytes instead of using loadFormFile(), so that any change to the file
        // shows.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void onlyRegularFilesOfAFormsSize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("named pipe")
            << QStringLiteral("pipe") << QStringLiteral("is not a regular file");
        QTest::newRow("folder") << QStringLiteral("folder")
                                << QStringLiteral("is not a regular file");
        QTest::newRow("too large") << QStringLiteral("large") << QStringLiteral("is larger than");
    }

    void onlyRegularFilesOfAFormsSize()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("form.frm"));
        if (kind == u"pipe") {
            // Nobody writes to it: reading it must not wait.
            QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("Brellin Form 1\n"));
            // One byte over the limit. The file begins with a valid header, so the refusal has to
            // come from the size, as the expected cause says.
            QVERIFY(file.resize(kMaxFormFileBytes + 1));
        }
        QString error;
        QVERIFY(!loadFormFile(path, &error));
        QVERIFY2(error.contains(path) && error.contains(cause), qPrintable(error));
    }

    // A value equal to its default is not kept; reading gives the default back.
    void defaultsAreNotStored()
    {
        // The third argument of writeProperty() is the default. B and C equal theirs, so A is the
        // only entry kept.
        MemoryPropertyBag bag;
        bag.writeProperty(QStringLiteral("A"), QStringLiteral("x"), QString());
        bag.writeProperty(QStringLiteral("B"), true, true);
        bag.writeProperty(QStringLiteral("C"), qint32(0), qint32(0));
        QCOMPARE(bag.entries().size(), 1);
        // Going back to the default has to remove the stored entry; otherwise the old "x" would
        // return at the next reading.
        bag.writeProperty(QStringLiteral("A"), QString(), QString());
        QVERIFY(bag.entries().isEmpty());
        QCOMPARE(bag.readProperty(QStringLiteral("B"), true), QVariant(true));
    }
};

// Creates the application object, runs the private slots in their order of declaration and turns
// failures into the exit code.
QTEST_MAIN(tst_FormFile)
#include "tst_formfile.moc"
