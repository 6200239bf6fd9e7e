// brellin-export run as a program: its options, the settings from a saved form file, the
// formats, and its answers to bad input.

#include "apps/demodb/demogenerator.h"
#include "tests/support/enginerows.h"
#include "tests/support/hostileaddresses.h"
#include "tests/support/pdfarchivechecks.h"
#include "tests/support/settingsform.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Brellin;
using Brellin::Test::fileContents;

namespace {

// How a run of the export tool ended: its exit code and what it wrote.
using Run = Test::ToolRun;

// Runs the export tool with the arguments given, without the test's platform setting: the
// tool forces offscreen itself.
Run run(const QStringList &arguments)
{
    // systemEnvironment() returns a copy, so removing the variable changes what the child process
    // sees and leaves the test's own environment as it was.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return Test::runTool(QStringLiteral(BRELLIN_EXPORT_TOOL), arguments, env);
}

// A form file in the folder holding one control titled "From the form", with the values
// given; its path, or empty when it could not be written.
QString saveSettingsForm(const QString &dir, const QList<std::pair<QString, QString>> &values)
{
    // The title control goes first and the caller's values are appended, so an empty list still
    // gives a form with a setting in it. outputNeverReplacesAnInput relies on that when it passes
    // {}.
    return Test::saveSettingsForm(dir,
        QList<std::pair<QString, QString>> {
            { QStringLiteral("InvoiceTitle"), QStringLiteral("From the form") } }
            + values);
}

// The text a PDF gives to a text extractor (pdftotext, or mutool's text device), without
// the directional marks pdftotext adds around its lines and runs, its blanks and line breaks
// read as single blanks.
QString extractedText(const QString &pdf, bool withMutool)
{
    // Nothing here reports a tool that fails to start: the text is then empty. Callers must look
    // for both programs first, as textIsFoundAsTyped does, and must search for wanted names,
    // because an empty text also holds no presentation forms.
    QProcess p;
    // Both commands have to write to standard output, which is read below. pdftotext needs the
    // closing "-" for that, while mutool draw does so when it is given no output file.
    if (withMutool)
        p.start(QStandardPaths::findExecutable(QStringLiteral("mutool")),
            { QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                QStringLiteral("txt"), pdf });
    else
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            { QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-") });
    // The limit is 120000 ms, two minutes, in place of Qt's default of 30 seconds, since a report
    // with a line for every product can take a while to extract.
    p.waitForFinished(120000);
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // The marks are invisible but are characters like others to contains(), so one left inside a
    // name would make the search miss it. simplified() does not drop them, as they are not white
    // space.
    for (const char16_t mark :
        { 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E, 0x2066, 0x2067, 0x2068, 0x2069 })
        text.remove(QChar(mark));
    // A search reads a line break as a blank, as a viewer's search does.
    return text.simplified();
}

// How many letters of a text are Arabic presentation forms.
int presentationForms(const QString &text)
{
    // The two ranges are the Unicode blocks Arabic Presentation Forms-A and Forms-B. The second
    // stops at U+FEFE because U+FEFF is the byte order mark, which is no letter. Ordinary Arabic
    // letters, from U+0600 on, are not counted, so a text that came out as typed gives 0.
    int count = 0;
    for (const QChar ch : text)
        if ((ch.unicode() >= 0xFB50 && ch.unicode() <= 0xFDFF)
            || (ch.unicode() >= 0xFE70 && ch.unicode() <= 0xFEFE))
            ++count;
    return count;
}

// Whether a right-to-left text holds letters or digits read left to right, or ends in a mark.
bool leftToRightPart(const QString &text)
{
    // One strong right-to-left letter, Hebrew or Arabic in type, is enough to make the text count
    // as right to left. Arabic-Indic digits do not count here, as they have a direction class of
    // their own, DirAN.
    const bool rightToLeft = std::any_of(text.begin(), text.end(),
        [](QChar ch) { return ch.direction() == QChar::DirR || ch.direction() == QChar::DirAL; });
    // This return also covers the empty text, for which any_of gives false. It has to stay ahead
    // of text.back(), which must not be called on an empty string. A purely Latin name such as
    // "Leeds" leaves here too and so is searched with both extractors.
    if (!rightToLeft)
        return false;
    // A combining mark has no direction of its own, so at the end of a name no letter follows to
    // hold it in the right-to-left stretch. The fixture name that ends in a short vowel is caught
    // here, while a shadda in the middle of a word is not.
    if (text.back().isMark())
        return true;
    // Latin letters (DirL), European digits (DirEN) and Arabic-Indic digits (DirAN) are all read
    // left to right. Of the fixture names, the one ending in ABC, the one ending in "Deluxe 7" and
    // the one with the Arabic-Indic number are caught here; a blank or a tatweel is not.
    for (const QChar ch : text)
        if (ch.direction() == QChar::DirL || ch.direction() == QChar::DirEN
            || ch.direction() == QChar::DirAN)
            return true;
    return false;
}

// The texts of a query's first column.
QStringList column(QSqlDatabase &db, const QString &sql)
{
    // A query that fails has no rows to step through, so the result is an empty list and not an
    // error. A caller that depends on the rows has to check how many came back.
    QStringList values;
    QSqlQuery q(db);
    q.exec(sql);
    while (q.next())
        values << q.value(0).toString();
    return values;
}

} // namespace

// The export tool: one invoice or all invoices of a customer from a database file, or from a
// server database in the rows ending in "postgresql", to a file, with the settings it is
// given, and its refusals of bad input.
class TestExportTool : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The engine is not fetched as a column in the test: tagEngine() supplies it for the row that
    // is running, so the rows have to come from addEngineRows().
    void oneOrderToText_data() { Test::addEngineRows(); }
    void oneOrderToText()
    {
        Test::TestDatabase db(Test::TestDatabase::WithSchema, Test::tagEngine());
        db.addStandardRows();
        const QString out = db.dir() + QStringLiteral("/order.txt");
        // The value of --invoices-number is the label printed before the count of invoices. With
        // the label "Invoices" and one order the text must read "Invoices:  1", with two blanks
        // after the colon.
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--edition"),
            QStringLiteral("en"), QStringLiteral("--order"), QStringLiteral("3"),
            QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--output"), out,
            QStringLiteral("--title"), QStringLiteral("Brellin Trading"),
            QStringLiteral("--invoices-number"), QStringLiteral("Invoices") });
        QCOMPARE(r.exitCode, 0);
        // The tool names the file it wrote on standard output, so the full path is looked for
        // there and not in the error output.
        QVERIFY2(r.out.contains(out), qPrintable(r.out));
        const QString text = QString::fromUtf8(fileContents(out));
        QVERIFY2(text.contains(QStringLiteral("Brellin Trading")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Alfreds Futterkiste")));
        QVERIFY(text.contains(QStringLiteral("Invoices:  1")));
        // The invoice total is the lines plus the freight: 125.4 + 65.83.
        QVERIFY2(text.contains(QStringLiteral("191.23")), qPrintable(text));
    }

    // The PDFs of the tool, of one invoice and of a customer's invoices in both editions, keep
    // the PDF/A-3u clauses.
    void pdfIsArchival_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QStringList>("scope");
        // Two editions times two scopes give four rows. The scope is kept as a list of arguments,
        // so the test can append it to the common ones without knowing which kind it is.
        for (const char *edition : { "en", "ar" }) {
            QTest::addRow("%s invoice", edition) << QString::fromLatin1(
                edition) << QStringList { QStringLiteral("--order"), QStringLiteral("3") };
            QTest::addRow("%s customer", edition) << QString::fromLatin1(edition)
                                                  << QStringList { QStringLiteral("--customer"),
                                                         QStringLiteral("Alfreds Futterkiste") };
        }
    }

    void pdfIsArchival()
    {
        QFETCH(QString, edition);
        QFETCH(QStringList, scope);
        // The checking tools are looked for before a database is built. A machine without them
        // skips the row with the name of what is missing instead of failing it.
        if (const QString missing = Test::pdfToolsMissing(); !missing.isEmpty())
            QSKIP(qPrintable(missing + QStringLiteral(" not installed")));
        Test::TestDatabase db(Test::TestDatabase::WithSchema, Test::Engine::Sqlite);
        db.addStandardRows();
        const QString out = db.dir() + QStringLiteral("/archive.pdf");
        // No --format is passed, so the kind of file has to follow from the ending .pdf of the
        // output. titleStyle relies on the same with .html.
        const Run r = run(QStringList { QStringLiteral("--database"), db.path(),
                              QStringLiteral("--edition"), edition, QStringLiteral("--output"), out,
                              QStringLiteral("--title"), QStringLiteral("Brellin Trading") }
            + scope);
        QCOMPARE(r.exitCode, 0);
        // The helper returns a list of faults, and an empty list is a pass. They are joined with
        // line breaks so that a failure shows all of them at once.
        const QStringList faults = Test::pdfArchiveFaults(out);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // Text comes out of the PDF as it was typed, in both editions: the customer report of a
    // customer whose invoice holds every product of the demo database (with Arabic names:
    // also names with a shadda, harakat, lam-alef, tatweel, Arabic-Indic digits and Latin
    // letters) is searched with pdftotext and mutool, which agree, and finds every name, with
    // no presentation forms; so do the reports of demo customers.
    void textIsFoundAsTyped_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<bool>("arabicNames");
        for (const char *edition : { "en", "ar" }) {
            QTest::addRow("%s, Arabic names", edition) << QString::fromLatin1(edition) << true;
            QTest::addRow("%s, English names", edition) << QString::fromLatin1(edition) << false;
        }
    }

    void textIsFoundAsTyped()
    {
        QFETCH(QString, edition);
        QFETCH(bool, arabicNames);
        // Both extractors are needed for a row, because check() compares what each of them reads.
        // QSKIP leaves the whole test function, with the name of the first tool not found as the
        // reason.
        for (const char *tool : { "pdftotext", "mutool" })
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP(tool);
        // The folder holds the database and the report, and it is deleted with this object, so it
        // has to outlive the calls of check() below.
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("arabic.db"));
        Demo::GeneratorOptions options;
        options.orders = 60;
        options.arabicNames = arabicNames;
        Demo::generateDemoDatabase(database, options);
        const QString company = arabicNames ? QString::fromUtf16(u"شركة عمّان للتجارة")
                                            : QStringLiteral("Harbour Fixture Trading");
        // The first entry serves as the city of the fixture customer. With Arabic names all seven
        // entries also become products; with English names the list holds the city alone and no
        // products are added.
        const QStringList fixture = arabicNames ? QStringList { QString::fromUtf16(u"عمّان"),
            QString::fromUtf16(u"مَدْرَسَةُ النُّورِ"), QString::fromUtf16(u"مكتبة الألف والياء"),
            QString::fromUtf16(u"مـحـمـد للأقـلام"), QString::fromUtf16(u"مخزن رقم ١٢٣"),
            QString::fromUtf16(u"شركة لالا ABC"), QString::fromUtf16(u"حلويات الشام Deluxe 7") }
                                                : QStringList { QStringLiteral("Leeds") };
        QStringList names;
        // The inner block ends the life of db and q before removeDatabase() is called. Qt warns
        // that a connection is still in use, and its queries stop working, when a connection is
        // removed while such objects exist.
        QStringList others; // demo customers and their cities
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(
                QStringLiteral("QSQLITE"), QStringLiteral("arabicfixture"));
            db.setDatabaseName(database);
            QVERIFY(db.open());
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO Customers (CustomerID, CompanyName, City, Phone) "
                                     "VALUES ('FIXTR', ?, ?, '06 123')"));
            q.addBindValue(company);
            q.addBindValue(fixture[0]);
            QVERIFY(q.exec());
            // The condition on arabicNames is part of the loop test, so the English rows insert
            // nothing. In the Arabic rows the seven names get the numbers 900 to 906, which must
            // not be taken by products of the demo database.
            for (int i = 0; arabicNames && i < int(fixture.size()); ++i) {
                q.prepare(QStringLiteral("INSERT INTO Products (ProductID, ProductName) "
                                         "VALUES (?, ?)"));
                q.addBindValue(900 + i);
                q.addBindValue(fixture[i]);
                QVERIFY(q.exec());
            }
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Orders (CustomerID, EmployeeID, "
                                          "OrderDate, Freight) VALUES ('FIXTR', 1, "
                                          "'1997-01-02', 10)")));
            // The INSERT names no OrderID, so the database assigns it. It has to be read before q
            // runs the next statement, which is the one that needs it.
            const int order = q.lastInsertId().toInt();
            // One statement gives the order a line for each row of Products, so the customer's
            // report has to print all the names. It must follow the product inserts above, or the
            // fixture names would be missing from the invoice. A line comes to 2.5 x 3 = 7.5 with
            // no discount.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO [Order Details] (OrderID, ProductID, "
                                          "UnitPrice, Quantity, Discount) SELECT %1, ProductID, "
                                          "2.5, 3, 0 FROM Products")
                               .arg(order)));
            // This is read from the same table that filled the invoice lines, so the names
            // searched for and the names printed cannot drift apart.
            names = column(db, QStringLiteral("SELECT ProductName FROM Products"));
            names << company;
            // Company and city are joined with '|' to fit in one column and are split again before
            // the check. The fixture customer is left out, as it has a check of its own, and the
            // ordering makes the four customers the same ones on each run.
            others = column(db,
                QStringLiteral("SELECT CompanyName || '|' || City FROM Customers "
                               "WHERE CustomerID <> 'FIXTR' ORDER BY CustomerID LIMIT 4"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("arabicfixture"));
        // This guards against a search that passes because there was little to look for. In the
        // Arabic rows more than 80 names means at least 81: seven fixture products, the company
        // and 73 or more from the demo database. In the English rows it means the company and at
        // least 70 products.
        QVERIFY(names.size() > (arabicNames ? 80 : 70));

        // QCOMPARE and QVERIFY2 leave the function they stand in when they fail, which here is the
        // lambda and not the test. The caller must therefore ask currentTestFailed() after a call.
        // The calls share one report.pdf, so a later run replaces the file of the one before.
        const auto check = [&](const QString &customer, const QStringList &wanted) {
            const QString out = dir.filePath(QStringLiteral("report.pdf"));
            const Run r = run({ QStringLiteral("--database"), database, QStringLiteral("--edition"),
                edition, QStringLiteral("--customer"), customer, QStringLiteral("--output"), out });
            QCOMPARE(r.exitCode, 0);
            const QString poppler = extractedText(out, false);
            const QString mupdf = extractedText(out, true);
            // A PDF can look right and still give out the shaped glyph forms of Arabic letters,
            // and a typed search would not match those. Both readings must therefore hold none.
            QCOMPARE(presentationForms(poppler), 0);
            QCOMPARE(presentationForms(mupdf), 0);
            for (const QString &name : wanted) {
                // On a page that reads left to right (the English edition's), pdftotext
                // orders a line by the page's direction: a right-to-left stretch starts only at
                // a right-to-left letter and ends at a Latin letter or digit, so a mark ending
                // such a name, or digits or Latin letters after its Arabic words, come out
                // before it. Those names are searched with mutool alone there.
                if (edition != u"en" || !leftToRightPart(name))
                    QVERIFY2(poppler.contains(name), qPrintable(name + u'\n' + poppler));
                QVERIFY2(mupdf.contains(name), qPrintable(name + u'\n' + mupdf));
            }
        };
        // The fixture customer goes first: its report holds the difficult names, and when it fails
        // the demo customers are not tried.
        check(company, names);
        if (QTest::currentTestFailed())
            return;
        // as_const keeps the range-for from detaching the shared list.
        for (const QString &other : std::as_const(others)) {
            const QStringList parts = other.split(u'|');
            // parts[0] is the company name that selects the customer. The whole list, company and
            // city, is what must be found in the PDF.
            check(parts[0], parts);
            if (QTest::currentTestFailed())
                return;
        }
    }

    void orderBeyondSixteenBits()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        // 40000 is above 32767, the largest signed 16-bit number, and would turn into 40000 -
        // 65536 = -25536 if it were cut to that size. Both tables have to be renumbered: with only
        // Orders changed the invoice would lose its lines, and the total below would no longer be
        // 191.23.
        db.exec(QStringLiteral("UPDATE [Order Details] SET OrderID = 40000 WHERE OrderID = 3"));
        db.exec(QStringLiteral("UPDATE Orders SET OrderID = 40000 WHERE OrderID = 3"));
        const QString out = db.dir() + QStringLiteral("/order.txt");
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--order"),
            QStringLiteral("40000"), QStringLiteral("--format"), QStringLiteral("txt"),
            QStringLiteral("--output"), out });
        QCOMPARE(r.exitCode, 0);
        const QString text = QString::fromUtf8(fileContents(out));
        QVERIFY(text.contains(QStringLiteral("40000")));
        QVERIFY2(text.contains(QStringLiteral("191.23")), qPrintable(text));
    }

    void customerWithSettingsFromAFormFile_data()
    {
        QTest::addColumn<QString>("edition");
        QTest::addColumn<QString>("format");
        // The engine goes into the tag of the row and not into a column: tagEngine() takes it from
        // there, so the engine name has to stay at the end of the tag.
        for (Test::Engine engine : { Test::Engine::Sqlite, Test::Engine::PostgreSQL }) {
            QTest::addRow("en html %s", Test::engineName(engine))
                << QStringLiteral("en") << QStringLiteral("html");
            QTest::addRow("ar pdf %s", Test::engineName(engine))
                << QStringLiteral("ar") << QStringLiteral("pdf");
        }
    }

    void customerWithSettingsFromAFormFile()
    {
        QFETCH(QString, edition);
        QFETCH(QString, format);
        Test::TestDatabase db(Test::TestDatabase::WithSchema, Test::tagEngine());
        db.addStandardRows();
        // The form also names a database that is not the test's. The run has to use the one given
        // with --database all the same, or it would not find the customer's invoices.
        const QString form = saveSettingsForm(db.dir(),
            { { QStringLiteral("InvoicesNumber"), QStringLiteral("Count") },
                { QStringLiteral("InvoiceDatabaseFile"), QStringLiteral("/elsewhere/other.db") } });
        QVERIFY(!form.isEmpty());
        const QString out = db.dir() + QStringLiteral("/customer.") + format;
        // A file already stands at the output path, so the run must replace it. It is closed
        // before the tool starts, which makes sure that its bytes are on disk by then.
        QFile old(out);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--edition"),
            edition, QStringLiteral("--customer"), QStringLiteral("Alfreds Futterkiste"),
            QStringLiteral("--format"), format, QStringLiteral("--output"), out,
            QStringLiteral("--settings"), form });
        QCOMPARE(r.exitCode, 0);
        const QByteArray bytes = fileContents(out);
        QVERIFY(!bytes.contains("old contents"));
        // For a PDF only the signature at the start is checked. The settings from the form are
        // looked for in the HTML, where the text can be read directly in the bytes.
        if (format == u"pdf") {
            QVERIFY(bytes.startsWith("%PDF-"));
        } else {
            QVERIFY(bytes.contains("From the form"));
            // The label comes from InvoicesNumber in the form. The count is 2 because orders 2 and
            // 3 of the standard rows belong to this customer.
            QVERIFY(bytes.contains("Count:  2"));
        }
    }

    void titleStyle()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        const QString out = db.dir() + QStringLiteral("/order.html");
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--order"),
            QStringLiteral("3"), QStringLiteral("--output"), out, QStringLiteral("--title"),
            QStringLiteral("Styled"), QStringLiteral("--title-font"), QStringLiteral("Arial"),
            QStringLiteral("--title-size"), QStringLiteral("16"), QStringLiteral("--title-style"),
            QStringLiteral("bold,italic") });
        QCOMPARE(r.exitCode, 0);
        const QString html = QString::fromUtf8(fileContents(out));
        // The title is found by its text together with the tags that close it, so the same word
        // elsewhere in the page, as in a title element, does not match.
        const qsizetype title = html.indexOf(QStringLiteral(">Styled</bdi></p>"));
        // This has to be checked before the position is used: with -1, lastIndexOf() would search
        // back from the end of the page and pick some other paragraph.
        QVERIFY(title > 0);
        // The part cut out runs from the last "<p" before the title up to the title, so it holds
        // the opening tag with its style. A style found elsewhere in the page cannot satisfy the
        // check below.
        const QString paragraph = html.mid(html.lastIndexOf(QStringLiteral("<p"), title),
            title - html.lastIndexOf(QStringLiteral("<p"), title));
        // The three properties are matched as one string, so their order and the lack of blanks
        // between them count as well as their values.
        QVERIFY2(
            paragraph.contains(QStringLiteral("font-size:16pt;font-weight:bold;font-style:italic")),
            qPrintable(paragraph));
    }

    void badInput_data()
    {
        // Exit code 2 stands for a command line that is wrong in itself, and 1 for one that is
        // well formed but names an order or customer the database does not hold. The message is a
        // piece of the error output, mostly the option or value at fault.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no scope") << QStringList { QStringLiteral("--output"),
            QStringLiteral("x.pdf") }
                                  << 2 << QStringLiteral("--order");
        QTest::newRow("both scopes") << QStringList { QStringLiteral("--order"),
            QStringLiteral("1"), QStringLiteral("--customer"), QStringLiteral("A"),
            QStringLiteral("--output"), QStringLiteral("x.pdf") }
                                     << 2 << QStringLiteral("--customer");
        QTest::newRow("bad edition") << QStringList { QStringLiteral("--edition"),
            QStringLiteral("fr"), QStringLiteral("--order"), QStringLiteral("1"),
            QStringLiteral("--output"), QStringLiteral("x.pdf") }
                                     << 2 << QStringLiteral("fr");
        QTest::newRow("bad format") << QStringList { QStringLiteral("--format"),
            QStringLiteral("doc"), QStringLiteral("--order"), QStringLiteral("1"),
            QStringLiteral("--output"), QStringLiteral("x.pdf") }
                                    << 2 << QStringLiteral("doc");
        QTest::newRow("bad title style") << QStringList { QStringLiteral("--title-style"),
            QStringLiteral("bold,wide"), QStringLiteral("--order"), QStringLiteral("1"),
            QStringLiteral("--output"), QStringLiteral("x.pdf") }
                                         << 2 << QStringLiteral("wide");
        QTest::newRow("unknown order") << QStringList { QStringLiteral("--order"),
            QStringLiteral("999"), QStringLiteral("--output"), QStringLiteral("x.pdf") }
                                       << 1 << QStringLiteral("999");
        // 4294967299 is 2^32 + 3. Cut to 32 bits it would become 3, which is an order in the
        // standard rows, and the wrong invoice would be exported without a word. It must be
        // refused as out of range, with code 2, and not as an unknown order.
        QTest::newRow("order beyond the key column") << QStringList { QStringLiteral("--order"),
            QStringLiteral("4294967299"), QStringLiteral("--output"),
            QStringLiteral("x.pdf") } << 2 << QStringLiteral("beyond the range of order numbers");
        // 4294977544 is 2^32 + 10248, so cut to 32 bits it would pass for the plausible order
        // number 10248.
        QTest::newRow("order that wraps in 32 bits") << QStringList { QStringLiteral("--order"),
            QStringLiteral("4294977544"), QStringLiteral("--output"),
            QStringLiteral("x.txt") } << 2 << QStringLiteral("beyond the range of order numbers");
        // The name holds an apostrophe and double quotes, the characters that delimit texts and
        // names in SQL. It must be searched for as plain data and come back in the message
        // unchanged.
        QTest::newRow("unknown customer") << QStringList { QStringLiteral("--customer"),
            QStringLiteral("Nobody's \"Shop\""), QStringLiteral("--output"),
            QStringLiteral("x.pdf") } << 1 << QStringLiteral("Nobody's \"Shop\"");
    }

    void badInput()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // The database is a good one, so the failure of a row comes from its arguments and not
        // from what it reads.
        Test::TestDatabase db;
        db.addStandardRows();
        QStringList args = arguments;
        // The rows give a bare file name, which is moved into the database's folder so that
        // nothing can land in the working directory. A new row must hold --output followed by a
        // name: without it indexOf() gives -1, and args[0] would be overwritten instead.
        const qsizetype out = args.indexOf(QStringLiteral("--output"));
        args[out + 1] = db.dir() + u'/' + args[out + 1];
        const Run r = run(QStringList { QStringLiteral("--database"), db.path() } + args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        // A refused run must leave no file behind, not even an empty or half written one.
        QVERIFY(!QFile::exists(args[out + 1]));
    }

    // An invoice that cannot be made from what the database holds names the order, the line
    // and the field at fault, for one order and for a customer's orders; an order left out for
    // a missing customer or sales person says that. Nothing is written.
    void unshowableOrdersAreNamed_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("scope"); // order or customer
        QTest::addColumn<QString>("message");
        const QString line2 = QStringLiteral("UPDATE [Order Details] SET %1 WHERE OrderID = 1 AND "
                                             "ProductID = 42");
        const QString freight = QStringLiteral("UPDATE Orders SET Freight = %1 WHERE OrderID = 1");
        // The same nine faults are tried through --order and through --customer and must give the
        // same message, so the customer's route cannot lose the order and line on the way.
        for (const char *scope : { "order", "customer" }) {
            const QString s = QString::fromLatin1(scope);
            // 1e19 is above 2^63, about 9.22e18, so not even a signed 64-bit whole number could
            // hold it.
            QTest::addRow("price beyond range, %s", scope)
                << line2.arg(QStringLiteral("UnitPrice = 1e19")) << s
                << "Order 1, line 2: the UnitPrice 1e+19 is beyond the range of amounts";
            // The number written is 2^63 - 1, the largest signed 64-bit integer, which becomes
            // exactly 2^63 when turned into a double. The message must show it with all its
            // digits, unlike the freight of the same size further down.
            QTest::addRow("quantity of 2^63, %s", scope)
                << line2.arg(QStringLiteral("Quantity = 9223372036854775807")) << s
                << "Order 1, line 2: the Quantity 9223372036854775807 is beyond the range";
            // -2^63 is the smallest signed 64-bit integer and has no positive counterpart, so a
            // range check that first takes the absolute value would overflow on it.
            QTest::addRow("quantity of -2^63, %s", scope)
                << line2.arg(QStringLiteral("Quantity = -9223372036854775808")) << s
                << "Order 1, line 2: the Quantity -9223372036854775808 is beyond the range";
            // SQLite keeps a text it cannot convert as a text, even in a numeric column, so such a
            // value can really be stored and has to be met when it is read.
            QTest::addRow("price not a number, %s", scope)
                << line2.arg(QStringLiteral("UnitPrice = 'abc'")) << s
                << "Order 1, line 2: the UnitPrice \"abc\" is not a number.";
            QTest::addRow("freight beyond range, %s", scope)
                << freight.arg(QStringLiteral("1e19")) << s
                << "Order 1: the Freight 1e+19 is beyond the range of amounts an invoice can hold.";
            QTest::addRow("freight of 2^63, %s", scope)
                << freight.arg(QStringLiteral("9223372036854775807")) << s
                << "Order 1: the Freight 9223372036854776000 is beyond the range"; // kept as a
                                                                                   // double
            QTest::addRow("freight of -2^63, %s", scope)
                << freight.arg(QStringLiteral("-9223372036854775808")) << s
                << "Order 1: the Freight -9223372036854776000 is beyond the range";
            // 1e999 is beyond the largest double, about 1.8e308, and SQLite stores it as infinity,
            // which the message prints as "inf".
            QTest::addRow("infinite freight, %s", scope) << freight.arg(
                QStringLiteral("1e999")) << s << "Order 1: the Freight inf is beyond the range";
            QTest::addRow("freight not a number, %s", scope) << freight.arg(
                QStringLiteral("'abc'")) << s << "Order 1: the Freight \"abc\" is not a number.";
        }
        // This case has no twin by customer: --customer finds its customer by name in the table
        // Customers, so with the row deleted there would be nothing to select.
        QTest::newRow("customer missing")
            << "DELETE FROM Customers WHERE CustomerID = 'VINET'"
            << "order"
            << "Order 1 cannot be shown: its customer VINET is not in the table Customers.";
        QTest::newRow("sales person missing")
            << "DELETE FROM Employees WHERE EmployeeID = 1"
            << "order"
            << "Order 1 cannot be shown: its sales person 1 is not in the table Employees.";
        // The customer is still there and the order still belongs to it, so the order must be
        // reported and not silently dropped from the customer's invoices.
        QTest::newRow("by customer, sales person missing")
            << "DELETE FROM Employees WHERE EmployeeID = 1"
            << "customer"
            << "Order 1 cannot be shown: its sales person 1 is not in the table Employees.";
        // A NULL sales person has no number to print, which is why the expected message has two
        // blanks after "person".
        QTest::newRow("by customer, no sales person")
            << "UPDATE Orders SET EmployeeID = NULL WHERE OrderID = 1"
            << "customer"
            << "Order 1 cannot be shown: its sales person  is not in the table Employees.";
    }
    void unshowableOrdersAreNamed()
    {
        QFETCH(QString, change);
        QFETCH(QString, scope);
        QFETCH(QString, message);
        Test::TestDatabase db;
        db.addStandardRows();
        db.exec(change);
        const QString output = db.dir() + QStringLiteral("/x.pdf");
        // Order 1 is an order of Vins et alcools Chevalier, so both scopes reach the same changed
        // row. The code is 1 and not 2, since the command line is right and the data is at fault.
        const Run r = run({ QStringLiteral("--database"), db.path(),
            scope == u"order" ? QStringLiteral("--order") : QStringLiteral("--customer"),
            scope == u"order" ? QStringLiteral("1") : QStringLiteral("Vins et alcools Chevalier"),
            QStringLiteral("--output"), output });
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(output));
    }

    // A database that cannot be opened is named, with the cause.
    void databaseThatCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        // The kind "missing" has no branch in the test: nothing is created at the path, and that
        // is the case.
        QTest::newRow("no file") << QStringLiteral("missing")
                                 << QStringLiteral("There is no file at this path.");
        QTest::newRow("a folder") << QStringLiteral(
            "folder") << QStringLiteral("The path names a folder, not a database file.");
        QTest::newRow("not a database")
            << QStringLiteral("text") << QStringLiteral("The file is not a database.");
    }

    void databaseThatCannotBeOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        // The path is the same for the three kinds, with an ending that suits a database, so the
        // name gives no hint and the cause has to come from what is found there.
        const QString path = dir.filePath(QStringLiteral("orders.db"));
        if (kind == u"folder") {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == u"text") {
            // The file object ends with this block, which flushes and closes it, so the text is on
            // disk before the tool opens the path.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Order ID;Customer\n10248;VINET\n");
        }
        const QString out = dir.filePath(QStringLiteral("invoice.pdf"));
        const Run r = run({ QStringLiteral("--database"), path, QStringLiteral("--order"),
            QStringLiteral("1"), QStringLiteral("--output"), out });
        QCOMPARE(r.exitCode, 1);
        // The message is matched across its line break: the sentence with the full path comes
        // first and the cause starts the next line.
        QVERIFY2(r.err.contains(QStringLiteral("The database '") + path
                     + QStringLiteral("' cannot be opened.\n") + cause),
            qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
    }

    void outputNeverReplacesAnInput_data()
    {
        QTest::addColumn<QString>("input"); // the option whose file the output names
        QTest::addColumn<QString>("how"); // how the output names it
        // Three inputs times four ways of naming them give twelve rows.
        for (const char *input : { "--database", "--settings", "--logo" })
            for (const char *how : { "path", "link", "hard link", "relative path" })
                QTest::addRow("%s by %s", input, how)
                    << QString::fromLatin1(input) << QString::fromLatin1(how);
    }

    void outputNeverReplacesAnInput()
    {
        QFETCH(QString, input);
        QFETCH(QString, how);
        Test::TestDatabase db;
        db.addStandardRows();
        // The form and the logo are real, readable files, so the clash with the output is the one
        // thing that can stop the run.
        const QString form = saveSettingsForm(db.dir(), {});
        QVERIFY(!form.isEmpty());
        const QString logo = db.dir() + QStringLiteral("/logo.png");
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(logo));
        const QString file = input == u"--database" ? db.path()
            : input == u"--settings"                ? form
                                                    : logo;
        // For "path" the output stays as it is set here, the very same string as the input. The
        // branches below replace it by another name for the same file.
        QString output = file;
        if (how == u"link") {
            output = db.dir() + QStringLiteral("/out.pdf");
            // On Unix QFile::link() makes a symbolic link, which can be resolved to the input's
            // path.
            QVERIFY(QFile::link(file, output));
        } else if (how == u"hard link") {
            // A hard link has no target to resolve: both names are equal entries for one file on
            // disk. Comparing resolved paths would miss it, so the tool has to compare the
            // identity of the files.
            output = db.dir() + QStringLiteral("/out.pdf");
            QVERIFY(
                ::link(QFile::encodeName(file).constData(), QFile::encodeName(output).constData())
                == 0);
        } else if (how == u"relative path") {
            // The path is relative to the test's working directory, so it names the input only
            // while the tool runs in that same directory.
            output = QDir::current().relativeFilePath(file);
        }
        const QByteArray before = fileContents(file);
        // The format is given outright because in most rows the output carries the ending of an
        // input, such as .png, from which no export format could be told.
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--settings"),
            form, QStringLiteral("--logo"), logo, QStringLiteral("--order"), QStringLiteral("3"),
            QStringLiteral("--format"), QStringLiteral("pdf"), QStringLiteral("--output"),
            output });
        QCOMPARE(r.exitCode, 2);
        // The message must name the option whose file is meant, as the three inputs are all on the
        // command line.
        QVERIFY2(r.err.contains(QStringLiteral("is the same file as ") + input), qPrintable(r.err));
        // The refusal has to come before the output is opened for writing, since opening it would
        // already empty the input. The bytes are compared with those read before the run.
        QCOMPARE(fileContents(file), before);
        QVERIFY(!QFileInfo(file).isSymLink());
    }

    void namedPipeAsLogo()
    {
        // A logo path that names a named pipe: the report prints without the logo, at once.
        Test::TestDatabase db;
        db.addStandardRows();
        const QString pipe = db.dir() + QStringLiteral("/logo.png");
        // Opening a named pipe for reading blocks until someone opens it for writing, and no one
        // does here. A tool that simply opened the path would hang, so it has to look at the kind
        // of file first.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        const QString out = db.dir() + QStringLiteral("/order.txt");
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--order"),
            QStringLiteral("3"), QStringLiteral("--logo"), pipe, QStringLiteral("--title"),
            QStringLiteral("Piped"), QStringLiteral("--output"), out });
        // A logo that cannot be used does not fail the export. namedPipeAsSettings expects the
        // opposite for a form, whose settings would be lost.
        QCOMPARE(r.exitCode, 0);
        QVERIFY(
            QString::fromUtf8(fileContents(out)).contains(QStringLiteral("Alfreds Futterkiste")));
    }

    void namedPipeAsSettings()
    {
        Test::TestDatabase db;
        db.addStandardRows();
        const QString pipe = db.dir() + QStringLiteral("/host.frm");
        // As with the logo, no writer opens this pipe, so the tool must refuse it without waiting
        // for data.
        QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--order"),
            QStringLiteral("3"), QStringLiteral("--settings"), pipe, QStringLiteral("--output"),
            db.dir() + QStringLiteral("/order.txt") });
        QCOMPARE(r.exitCode, 1);
        // The message gives the kind of file as the reason, so a failure to parse an empty form
        // would not pass for this refusal.
        QVERIFY2(r.err.contains(QStringLiteral("is not a regular file")), qPrintable(r.err));
    }

    // A price, quantity, discount or freight that holds a text fails the export, naming the
    // order (and the line) with the field as its detail, instead of printing the text as 0;
    // the rows of other invoices are not looked at.
    void figuresThatAreNotNumbers_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("scope");
        QTest::addColumn<QString>("detail"); // empty: the export succeeds
        const QStringList order3 = { QStringLiteral("--order"), QStringLiteral("3") };
        const QStringList alfreds
            = { QStringLiteral("--customer"), QStringLiteral("Alfreds Futterkiste") };
        QTest::newRow("freight of one invoice")
            << "UPDATE Orders SET Freight = 'abc' WHERE OrderID = 3" << order3
            << "The field Freight of the table Orders holds a value that is not a number.";
        // '5%' starts with a digit: a conversion that stops at the first character it cannot use
        // would read it as 5 and print a wrong discount.
        QTest::newRow("discount of one invoice")
            << "UPDATE [Order Details] SET Discount = '5%' WHERE OrderID = 3 AND ProductID = 11"
            << order3
            << "The field Discount of the table [Order Details] holds a value that is not a "
               "number.";
        QTest::newRow("unit price of a customer's invoice")
            << "UPDATE [Order Details] SET UnitPrice = 'n/a' WHERE OrderID = 2" << alfreds
            << "The field UnitPrice of the table [Order Details] holds a value that is not a "
               "number.";
        // The test adds a second customer of the same company name, without orders. The search by
        // name must go on past that one and still reach the faulty line in order 3.
        QTest::newRow("quantity, after a customer of that name without orders")
            << "UPDATE [Order Details] SET Quantity = 'two' WHERE OrderID = 3 AND ProductID = 72"
            << alfreds
            << "The field Quantity of the table [Order Details] holds a value that is not a "
               "number.";
        // Qt's conversion from text to double accepts "nan" and "inf" as numbers, so a conversion
        // that succeeds is not proof enough: the result has to be finite as well.
        QTest::newRow("freight of nan")
            << "UPDATE Orders SET Freight = 'nan' WHERE OrderID = 3" << order3
            << "The field Freight of the table Orders holds a value that is not a number.";
        QTest::newRow("infinite discount of a customer's invoice")
            << "UPDATE [Order Details] SET Discount = '-inf' WHERE OrderID = 2" << alfreds
            << "The field Discount of the table [Order Details] holds a value that is not a "
               "number.";
        // Here the column holds a real floating point infinity and not a text, as 1e999 is too
        // large for a double. A check of the stored type alone would let it through.
        QTest::newRow("infinite freight stored as a number")
            << "UPDATE Orders SET Freight = 1e999 WHERE OrderID = 3" << order3
            << "The field Freight of the table Orders holds a value that is not a number.";
        QTest::newRow("infinite quantity stored as a number")
            << "UPDATE [Order Details] SET Quantity = -1e999 WHERE OrderID = 2" << alfreds
            << "The field Quantity of the table [Order Details] holds a value that is not a "
               "number.";
        // Order 1 belongs to another customer, so its faulty freight must not stop this export.
        // The empty detail marks the row as one that succeeds.
        QTest::newRow("another customer's freight")
            << "UPDATE Orders SET Freight = 'abc' WHERE OrderID = 1" << alfreds << "";
    }
    void figuresThatAreNotNumbers()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, scope);
        QFETCH(QString, detail);
        Test::TestDatabase db;
        db.addStandardRows();
        // This is done in all rows, so the name Alfreds Futterkiste stands for two customers,
        // ALFK0 having no orders of its own.
        db.addCustomer(QStringLiteral("ALFK0"), QStringLiteral("Alfreds Futterkiste"));
        db.exec(change);
        const QString out = db.dir() + QStringLiteral("/invoices.txt");
        const Run r = run(
            QStringList { QStringLiteral("--database"), db.path(), QStringLiteral("--output"), out }
            + scope);
        // The row expected to succeed ends here; the checks below are for a run that fails.
        if (detail.isEmpty()) {
            QCOMPARE(r.exitCode, 0);
            QVERIFY(QFile::exists(out));
            return;
        }
        QCOMPARE(r.exitCode, 1);
        // A line's figure is named by its order and line, the order's own Freight by its
        // order. The field stays named in the detail.
        const bool ofALine = change.contains(u"[Order Details]");
        QVERIFY2(
            r.err.contains(ofALine ? QStringLiteral(", line ") : QStringLiteral(": the Freight ")),
            qPrintable(r.err));
        // The detail names the table and field as the database knows them, in addition to the
        // order and line in the main message.
        QVERIFY2(r.err.contains(detail), qPrintable(r.err));
        QVERIFY(!QFile::exists(out));
    }

    void missingDatabase()
    {
        QTemporaryDir dir;
        const Run r = run({ QStringLiteral("--database"), dir.filePath(QStringLiteral("none.db")),
            QStringLiteral("--order"), QStringLiteral("1"), QStringLiteral("--output"),
            dir.filePath(QStringLiteral("x.pdf")) });
        QCOMPARE(r.exitCode, 1);
        // SQLite creates a missing file when it opens a database in its default mode. The tool
        // must not leave such an empty database behind after a mistyped path.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("none.db"))));
    }

    // A server database that is not there is told by its cause, without the password.
    void missingServerDatabase()
    {
        QTemporaryDir dir;
        // This needs the test server to be running: the address is a valid one with its password,
        // and only the database name in it does not exist.
        const Run r = run(
            { QStringLiteral("--database"), Test::TestServer::uri(QStringLiteral("no_such_orders")),
                QStringLiteral("--order"), QStringLiteral("1"), QStringLiteral("--output"),
                dir.filePath(QStringLiteral("x.pdf")) });
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("has no database named \"no_such_orders\"")),
            qPrintable(r.err));
        QVERIFY(!r.err.contains(Test::TestServer::password()));
        // The address is still shown, with ****  in place of the password, so the user can tell
        // which server was meant.
        QVERIFY2(r.err.contains(QStringLiteral(":****@")), qPrintable(r.err));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.pdf"))));
    }

    // Names the tool prints (a company name it cannot find, the file it wrote) reach the
    // terminal with their control characters escaped: an escape sequence in them cannot
    // retitle or drive it.
    void namesArePrintedEscaped_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("exitCode");
        // ESC ] 0 ; text BEL is the sequence by which a terminal is told to set its window title.
        // Each hex escape in the literal ends at once, since neither ']' nor the closing quote is
        // a hex digit.
        const QString sequence = QStringLiteral("\x1b]0;owned\x07");
        // The two rows take the two ways a name gets printed: in the message of a failed run, with
        // code 1, and in the report of a successful one, with code 0.
        QTest::newRow("company name not found") << "No" + sequence + "one"
                                                << "x.txt" << 1;
        QTest::newRow("file written") << "Alfreds Futterkiste"
                                      << "in" + sequence + ".txt" << 0;
    }
    void namesArePrintedEscaped()
    {
        QFETCH(QString, customer);
        QFETCH(QString, file);
        QFETCH(int, exitCode);
        Test::TestDatabase db(Test::TestDatabase::WithSchema, Test::Engine::Sqlite);
        db.addStandardRows();
        const Run r = run({ QStringLiteral("--database"), db.path(), QStringLiteral("--customer"),
            customer, QStringLiteral("--format"), QStringLiteral("txt"), QStringLiteral("--output"),
            db.dir() + u'/' + file });
        QCOMPARE(r.exitCode, exitCode);
        // Both streams are joined, so the checks hold for a name wherever it is printed.
        const QString printed = r.out + r.err;
        for (const QChar control : { QChar(0x1b), QChar(0x07) })
            QVERIFY2(!printed.contains(control), qPrintable(printed));
        // The control characters have to be spelled out, each as a backslash, an x and two hex
        // digits, with the rest of the name unchanged. Without this check a tool that dropped the
        // name altogether would pass.
        QVERIFY2(printed.contains(QStringLiteral("\\x1b]0;owned\\x07")), qPrintable(printed));
    }

    // However the address spells its password, the tool's messages do not hold it.
    void hostileAddressesAreMasked_data() { Test::addHostileAddressRows(); }
    void hostileAddressesAreMasked()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, secrets);
        QTemporaryDir dir;
        const Run r = run(
            { QStringLiteral("--database"), address, QStringLiteral("--order"), QStringLiteral("1"),
                QStringLiteral("--output"), dir.filePath(QStringLiteral("x.txt")) });
        // Code 1 means that the address was taken as a database that cannot be opened, so the
        // messages checked next come from a real attempt to use it.
        QCOMPARE(r.exitCode, 1);
        // Standard output is searched along with the errors, as a password must not appear in
        // either.
        QVERIFY2(Test::holdsNone(r.out + r.err, secrets), qPrintable(r.err));
    }
};

// The guiless main creates no GUI application, so the test itself runs without a display. QImage
// works without one, which is all that the logo picture needs.
QTEST_GUILESS_MAIN(TestExportTool)
#include "tst_exporttool.moc"
