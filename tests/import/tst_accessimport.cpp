// The Access importer: the shared Access order database comes over whole (every table, row and
// value as mdbtools reads it from the source, keys and indexes as declared there, values in
// their faithful types), the SQLite file appears only when complete, and damaged or foreign
// files end in a clear message with no output file, however the reader fails.

#include "platform/core/failure.h"
#include "platform/import/accessimport.h"
#include "platform/import/accessstream.h"
#include "platform/import/accessvalues.h"
#include "platform/import/sqliteimportwriter.h"
#include "tests/support/sqliterows.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <charconv>
#include <csignal>
#include <cstdlib>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Brellin;
using Brellin::Test::rowsOf;

namespace {

// The path is compiled in through the macro ACCESS_ORDER_DATABASE. The file need not exist on the
// machine that runs the tests, so a test that reads it goes through REQUIRE_SOURCE first.
QString sourcePath()
{
    return QStringLiteral(ACCESS_ORDER_DATABASE);
}

// Fields of mdb-export's CSV: quoted texts with doubled quotes (which may hold line feeds),
// and an empty unquoted field for NULL.
QList<QList<std::optional<QString>>> parseCsv(const QString &text)
{
    QList<QList<std::optional<QString>>> rows;
    QList<std::optional<QString>> row;
    QString field;
    // quoted says that the current field had quotes at some point, inQuotes that the scan is
    // between them now, and any that the current line holds something, so that a blank line gives
    // no row.
    bool quoted = false, inQuotes = false, any = false;
    const auto endField = [&]() {
        row.append(quoted || !field.isEmpty() ? std::optional<QString>(field) : std::nullopt);
        field.clear();
        quoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuotes) {
            // This must be tested before the closing quote: inside quotes a pair of quotes is one
            // literal quote, so "a""b" reads as a"b. The bound on i + 1 lets a quote that is the
            // text's last character fall through and close the field.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                inQuotes = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            // Setting any here lets a line that holds only "" still count as a row with one empty
            // text.
            inQuotes = quoted = any = true;
        } else if (c == u',') {
            endField();
            any = true;
        } else if (c == u'\n') {
            // A line feed outside quotes ends the row. For a line such as 1, the comma has already
            // set any, so endField still adds the trailing NULL.
            if (any || !field.isEmpty()) {
                endField();
                rows.append(row);
            }
            row.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // The last row may lack its line feed. After a text that ends in one, any is false and field
    // is empty, so no extra row appears.
    if (any || !field.isEmpty()) {
        endField();
        rows.append(row);
    }
    return rows;
}

QString shortest(float f)
{
    // to_chars without a precision writes the fewest digits that read back as the same float, so
    // 9.8f gives 9.8. It writes no terminating zero, so the length comes from the returned
    // pointer.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    return QString::fromLatin1(buf, r.ptr - buf);
}

QString shortest(double d)
{
    // Both sides of a comparison pass through this form, so the texts 14.0000 and 14 both become
    // 14 once they have been read as a double.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, r.ptr - buf);
}

// One value in a form both sides agree on, by the column's declared type.
QString normalised(const QString &declared, const std::optional<QString> &value)
{
    // A marker of its own keeps NULL apart from an empty text, which would otherwise look the same
    // in the joined rows.
    if (!value)
        return QStringLiteral("<null>");
    const QString v = *value;
    if (declared == u"CURRENCY" || declared == u"DOUBLE" || declared.startsWith(u"DECIMAL"))
        return shortest(v.toDouble());
    // Narrowing to float first removes digits beyond a Single's precision: 0.05 and 0.0500000007
    // become the same float and so the same text.
    if (declared == u"SINGLE")
        return shortest(float(v.toDouble()));
    // A date at midnight is stored without its time, while mdb-export writes both parts. The nine
    // characters of " 00:00:00" go, so 1994-08-04 00:00:00 compares as 1994-08-04.
    if (declared == u"DATETIME")
        return v.endsWith(QStringLiteral(" 00:00:00")) ? v.chopped(9) : v;
    // The hex digits of the two sides may differ in case, because toHex writes lower case.
    if (declared == u"BLOB")
        return v.toUpper();
    return v;
}

// Brings a value read from SQLite into the text form that mdb-export uses, so that normalised can
// treat both sides alike. NULL stays a missing value, as in parseCsv.
std::optional<QString> importedValue(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    // The choice goes by the type SQLite returned and not by the declared one. A Currency of 14
    // stored as an integer takes the default branch and gives "14", and 9.8 stored as a real goes
    // through shortest.
    switch (v.typeId()) {
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::Double:
        return shortest(v.toDouble());
    default:
        return v.toString();
    }
}

// Runs the import tool to its end, waiting at most two minutes, and returns its standard output. A
// tool that crashed gives the exit code -1, which no test here takes for a success or an orderly
// refusal.
QString runTool(const QStringList &arguments, int *exitCode, QString *errors = nullptr)
{
    QProcess p;
    p.start(QStringLiteral(IMPORT_TOOL), arguments);
    p.waitForFinished(120000);
    *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    // The text is replaced and not added to, so one variable can serve several runs and holds the
    // errors of the last run it was passed to.
    if (errors)
        *errors = QString::fromLocal8Bit(p.readAllStandardError());
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

} // namespace

// Skip the test (QSKIP returns from the test function itself) without the Access order
// database, or without mdbtools' programs that read it for comparison.
#define REQUIRE_SOURCE()                                                                           \
    if (!QFile::exists(sourcePath()))                                                              \
        QSKIP(qPrintable(                                                                          \
            QStringLiteral("The Access order database %1 is not there").arg(sourcePath())));
// It reads the members mdbExport and mdbCount, so it works only inside the class's methods. Like
// REQUIRE_SOURCE it brings its own semicolon and is written without one. It expands to several
// statements and therefore needs a braced block around it.
#define REQUIRE_MDBTOOLS()                                                                         \
    REQUIRE_SOURCE()                                                                               \
    if (mdbExport.isEmpty() || mdbCount.isEmpty())                                                 \
        QSKIP("mdb-export and mdb-count (mdbtools) are not installed");

// The importer on the real Access order database and on damaged ones.
class tst_AccessImport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // The database that initTestCase imports once and the reading tests share. It stays empty when
    // the source is missing. A test that changes rows works on a copy, or the results of the
    // others would depend on the order of the tests.
    QString imported;
    // The paths of the two mdbtools programs, empty when they are not installed, which is what
    // REQUIRE_MDBTOOLS tests.
    QString mdbExport;
    QString mdbCount;

    // Returns the tool's standard output and ignores its exit code. A tool that fails or cannot
    // start gives an empty text, which makes the calling test fail in its own checks.
    QString mdbTool(const QString &tool, const QStringList &arguments)
    {
        QProcess p;
        p.start(tool, arguments);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The files in the folder, other than those named.
    QStringList filesIn(const QString &folder)
    {
        // Hidden files are listed too, so a partial file whose name begins with a dot would also
        // be noticed. The result holds bare names without the folder.
        return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // A copy of the source's first bytes, or of bytes made up, in a file of its own.
    QString damagedFile(const QString &name, const QByteArray &bytes)
    {
        // Returns an empty path when the file cannot be created. The QFile is closed as the
        // function returns, so the bytes are written out before a caller hands the path to the
        // importer.
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return path;
    }

    // Imports into a fresh folder and returns the failure's text (empty when it succeeded);
    // the folder must hold nothing but the source afterwards.
    QString failedImport(const QString &source, QStringList *leftOver)
    {
        QTemporaryDir target;
        QString message;
        // Only a Failure is turned into text. Any other exception leaves the function and does not
        // pass for an orderly message.
        try {
            importAccessToSqlite(source, target.filePath(QStringLiteral("out.db")), false);
        } catch (const Failure &f) {
            message = f.description();
        }
        *leftOver = filesIn(target.path());
        return message;
    }

    // Writes a shell script that stands in for the reader program, so that a test decides what the
    // importer receives and how the process ends. The result is empty when the file cannot be
    // created.
    QString fakeReader(const QString &name, const QString &script)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(QByteArrayLiteral("#!/bin/sh\n") + script.toUtf8() + '\n');
        // The script must be closed before it is started: the text has to be on disk, and a system
        // may refuse to execute a file that is still open for writing.
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

private Q_SLOTS:
    // Runs once before all the tests: finds the mdbtools programs and makes the import that the
    // reading tests share.
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        mdbExport = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
        mdbCount = QStandardPaths::findExecutable(QStringLiteral("mdb-count"));
        // A missing source does not fail the whole program. The tests that need it skip themselves
        // one by one, while those on value forms and on the missing file still run.
        if (!QFile::exists(sourcePath())) {
            qInfo("The Access order database %s is not there: the tests that read it are skipped",
                qPrintable(sourcePath()));
            return;
        }
        imported = dir.filePath(QStringLiteral("nwind.db"));
        importAccessToSqlite(sourcePath(), imported, false);
    }

    // The forms in which the reader hands Access's stored values over, before and after.
    void currencyForms_data()
    {
        QTest::addColumn<qint64>("units"); // ten-thousandths, as Access stores a Currency
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << qint64(140000) << "14";
        // 98000 / 10000 is 9.8: zeros at the end of the fraction are dropped, and a whole amount
        // loses its decimal point as well.
        QTest::newRow("fraction") << qint64(98000) << "9.8";
        QTest::newRow("four places") << qint64(100049) << "10.0049";
        QTest::newRow("negative") << qint64(-5000) << "-0.5";
        // The smallest qint64 has no positive counterpart, so this row fails if the text is made
        // by simply negating the units and dividing.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-922337203685477.5808";
    }
    void currencyForms()
    {
        QFETCH(qint64, units);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(AccessValues::currencyText(units)), text);
    }

    // The values are given as double in every row. Those marked single are narrowed to float in
    // the test before they are converted.
    void floatingPointForms_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("single");
        QTest::addColumn<QString>("text");
        QTest::newRow("single 9.8") << 9.8 << true << "9.8";
        QTest::newRow("single 0.15") << 0.15 << true << "0.15";
        QTest::newRow("single 0.05") << 0.05 << true << "0.05";
        QTest::newRow("double 0.1") << 0.1 << false << "0.1";
        // The exponent has at least two digits, as std::to_chars writes it.
        QTest::newRow("double 1e-7") << 1e-7 << false << "1e-07";
        QTest::newRow("double infinity")
            << std::numeric_limits<double>::infinity() << false << "<none>";
    }
    void floatingPointForms()
    {
        QFETCH(double, value);
        QFETCH(bool, single);
        QFETCH(QString, text);
        // The cast picks the overload for Single. The double 9.8 first becomes the nearest float,
        // and the shortest decimal text for that float is 9.8 again.
        const auto form
            = single ? AccessValues::decimalText(float(value)) : AccessValues::decimalText(value);
        QCOMPARE(form ? QString::fromStdString(*form) : QStringLiteral("<none>"), text);
        // What a Single reads as when it is widened to a Double instead.
        if (single && text == u"9.8")
            QCOMPARE(QString::number(double(float(value)), 'g', 16),
                QStringLiteral("9.800000190734863"));
    }

    void dateForms_data()
    {
        QTest::addColumn<double>("value"); // days since 1899-12-30, the fraction the time
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << 35250.0 << "1996-07-04";
        // The fraction 0.4375 of 24 hours is 10.5 hours, hence 10:30:00.
        QTest::newRow("with a time") << 35250.4375 << "1996-07-04 10:30:00";
        QTest::newRow("the epoch") << 0.0 << "1899-12-30";
        // Before the epoch the sign belongs to the day alone and the fraction still counts forward
        // from midnight: -1.25 is one day back, then 0.25 of a day, 06:00. Plain addition would
        // give 18:00 on 1899-12-28.
        QTest::newRow("before the epoch") << -1.25 << "1899-12-29 06:00:00";
        // Times are rounded to whole seconds. This fraction is 86399.99999 seconds, which rounds
        // to 86400, so the day must advance and the time disappear, with no 24:00:00 left behind.
        QTest::newRow("rounds to the next midnight") << 35250.9999999999 << "1996-07-05";
        QTest::newRow("first Access date") << -657434.0 << "0100-01-01";
        QTest::newRow("last Access date") << 2958465.0 << "9999-12-31";
        // The last day that has a form is 2958465, so 3000000 gives no value.
        QTest::newRow("beyond Access's dates") << 3000000.0 << "<none>";
    }
    void dateForms()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        const auto form = AccessValues::dateText(value);
        QCOMPARE(form ? QString::fromStdString(*form) : QStringLiteral("<none>"), text);
    }

    // These rows also serve everyValueEqualsTheSource, so a table added here has its values
    // compared as well as its count.
    void rowCountsEqualTheSource_data()
    {
        QTest::addColumn<QString>("table");
        // The literals are UTF-8, and fromUtf8 keeps the ä of Umsätze intact on its way to
        // mdbtools and into the SQL.
        for (const char *table : { "Orders", "Order Details", "Customers", "Employees", "Products",
                 "Shippers", "Categories", "Suppliers", "Umsätze" })
            QTest::newRow(table) << QString::fromUtf8(table);
    }
    void rowCountsEqualTheSource()
    {
        QFETCH(QString, table);
        REQUIRE_MDBTOOLS()
        const QString expected = mdbTool(mdbCount, { sourcePath(), table }).trimmed();
        // An empty text means that mdb-count gave no answer. A table without rows would give 0.
        QVERIFY(!expected.isEmpty());
        // The brackets are needed because a name such as Order Details contains a space.
        QCOMPARE(rowsOf(imported, QStringLiteral("SELECT count(*) FROM [%1]").arg(table)),
            QStringList { expected });
    }

    void everyTableOfTheSourceComesOver()
    {
        REQUIRE_MDBTOOLS()
        QStringList source = mdbTool(QStandardPaths::findExecutable(QStringLiteral("mdb-tables")),
            { QStringLiteral("-1"), sourcePath() })
                                 .split(u'\n', Qt::SkipEmptyParts);
        // Sorting makes the comparison independent of the order of the Access catalog and matches
        // the ORDER BY of the query below.
        source.sort();
        // sqlite_sequence is a table that SQLite makes for itself, so it has no counterpart in the
        // source.
        QCOMPARE(rowsOf(imported,
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                    "AND name <> 'sqlite_sequence' ORDER BY name")),
            source);
    }

    // Every value of every row equals the source's as mdb-export reads it (numbers compared
    // at their type's precision, blobs byte for byte).
    void everyValueEqualsTheSource_data() { rowCountsEqualTheSource_data(); }
    void everyValueEqualsTheSource()
    {
        QFETCH(QString, table);
        // The options bring the export close to the stored forms: blobs as hex digits, and dates,
        // with -D and -T alike, in the order year, month, day and time.
        REQUIRE_MDBTOOLS()
        const QString csv = mdbTool(mdbExport,
            { QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-D"),
                QStringLiteral("%Y-%m-%d %H:%M:%S"), QStringLiteral("-T"),
                QStringLiteral("%Y-%m-%d %H:%M:%S"), sourcePath(), table });
        auto sourceRows = parseCsv(csv);
        // takeFirst needs a list that is not empty. The row it takes holds the column names, so
        // the rest is data alone.
        QVERIFY(!sourceRows.isEmpty());
        const auto header = sourceRows.takeFirst();

        QStringList declared, names;
        for (const QString &row : rowsOf(imported,
                 QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), { table })) {
            // rowsOf joins the columns of a row with a bar, so the name is the part before the
            // first one and the type the part after it.
            names.append(row.section(u'|', 0, 0));
            // The size is cut off because normalised compares bare type names: VARCHAR(40) becomes
            // VARCHAR.
            declared.append(row.section(u'|', 1).section(u'(', 0, 0));
        }
        // The counts must agree before the loop, which indexes names by the header's positions.
        QCOMPARE(names.size(), header.size());
        for (int i = 0; i < header.size(); ++i)
            QCOMPARE(names[i], header[i].value_or(QString()));

        QStringList expected;
        for (const auto &row : std::as_const(sourceRows)) {
            QStringList values;
            // Both bounds apply, so a source row with too few or too many fields indexes nothing
            // out of range. A row that is too short gives a shorter text and fails in the
            // comparison.
            for (int i = 0; i < row.size() && i < declared.size(); ++i)
                values.append(normalised(declared[i], row[i]));
            expected.append(values.join(u'|'));
        }
        QStringList actual;
        {
            // The connection and the query live in this block, so they are gone before
            // removeDatabase is called. Qt warns about a connection that is still in use and
            // leaves its queries unusable.
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("values"));
            db.setDatabaseName(imported);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("SELECT * FROM [%1]").arg(table)));
            while (query.next()) {
                QStringList values;
                // Each value takes the same path as its source field, through normalised with the
                // same declared type, so differences of notation vanish and differences of value
                // remain.
                for (int i = 0; i < declared.size(); ++i)
                    values.append(normalised(declared[i], importedValue(query.value(i))));
                actual.append(values.join(u'|'));
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("values"));
        // A SELECT without ORDER BY promises no order, so both lists are sorted. The rows are
        // compared as a collection in which duplicates still count.
        expected.sort();
        actual.sort();
        // Equal sizes come first, because the loop below indexes both lists by the same number.
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < actual.size(); ++i)
            QCOMPARE(actual[i], expected[i]);
    }

    // Each kind of Access value in its SQLite form: the stored value and its storage class.
    void valuesKeepTheirKind_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("expected");
        // Builds a query for one column of one order line. arg replaces both places of %1, so the
        // value and its storage class come back in one row, which rowsOf joins: 14|integer.
        const auto line = [](int order, int product, const char *column) {
            return QStringLiteral(
                "SELECT %1, typeof(%1) FROM [Order Details] WHERE OrderID = %2 AND ProductID = %3")
                .arg(QLatin1String(column))
                .arg(order)
                .arg(product);
        };
        // The declared type CURRENCY has numeric affinity in SQLite, which keeps a whole amount as
        // an integer and an amount with a fraction as a real.
        QTest::newRow("currency, whole") << line(10248, 11, "UnitPrice") << "14|integer";
        QTest::newRow("currency, fraction") << line(10248, 42, "UnitPrice") << "9.8|real";
        QTest::newRow("currency, fraction 2") << line(10248, 72, "UnitPrice") << "34.8|real";
        QTest::newRow("single") << line(10251, 22, "Discount") << "0.05|real";
        // The type SINGLE has numeric affinity too, so a zero discount is stored as the integer 0,
        // while 0.05 stays a real.
        QTest::newRow("single, zero") << line(10248, 11, "Discount") << "0|integer";
        QTest::newRow("integer") << line(10248, 11, "Quantity") << "12|integer";
        QTest::newRow("long integer") << line(10248, 11, "ProductID") << "11|integer";
        QTest::newRow("currency freight")
            << "SELECT Freight, typeof(Freight) FROM Orders WHERE OrderID = 10248"
            << "32.38|real";
        // A date does not look like a number, so the column's numeric affinity leaves it as text.
        // At midnight only the date is kept.
        QTest::newRow("date at midnight")
            << "SELECT OrderDate, typeof(OrderDate) FROM Orders WHERE OrderID = 10248"
            << "1994-08-04|text";
        QTest::newRow("null date") << "SELECT count(*) FROM Orders WHERE ShippedDate IS NULL"
                                   << "21";
        // A Yes arrives as 1, although Access itself gives it the value -1.
        QTest::newRow("yes")
            << "SELECT Discontinued, typeof(Discontinued) FROM Products WHERE ProductID = 5"
            << "1|integer";
        QTest::newRow("no")
            << "SELECT Discontinued, typeof(Discontinued) FROM Products WHERE ProductID = 1"
            << "0|integer";
        QTest::newRow("text, UTF-8")
            << "SELECT CompanyName, typeof(CompanyName) FROM Customers WHERE CustomerID = 'COMMI'"
            << "Comércio Mineiro|text";
        // Only the first 18 characters are compared, exactly the length of "Education includes".
        QTest::newRow("memo")
            << "SELECT substr(Notes, 1, 18), typeof(Notes) FROM Employees WHERE EmployeeID = 1"
            << "Education includes|text";
        // For a blob, length counts bytes, so this checks that the picture's size came over whole.
        QTest::newRow("OLE object")
            << "SELECT length(Photo), typeof(Photo) FROM Employees WHERE EmployeeID = 1"
            << "21626|blob";
        QTest::newRow("table name, UTF-8") << "SELECT count(*) FROM [Umsätze]"
                                           << "830";
    }
    void valuesKeepTheirKind()
    {
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        REQUIRE_SOURCE()
        QCOMPARE(rowsOf(imported, sql), QStringList { expected });
    }

    // The declared types name the Access kinds, so the component reads the kinds of field it
    // would read from the source.
    void declaredTypes_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("types");
        // The types come in column order. An Access Integer has 16 bits and is declared SMALLINT,
        // while INTEGER stands for the 32-bit Long Integer.
        QTest::newRow("Order Details") << "Order Details"
                                       << "INTEGER,INTEGER,CURRENCY,SMALLINT,SINGLE";
        QTest::newRow("Products") << "Products"
                                  << "INTEGER,VARCHAR(40),INTEGER,INTEGER,VARCHAR(20),CURRENCY,"
                                     "SMALLINT,SMALLINT,SMALLINT,BOOLEAN";
        QTest::newRow("Categories") << "Categories"
                                    << "INTEGER,VARCHAR(15),LONGTEXT,BLOB";
    }
    void declaredTypes()
    {
        QFETCH(QString, table);
        QFETCH(QString, types);
        REQUIRE_SOURCE()
        QCOMPARE(
            rowsOf(imported, QStringLiteral("SELECT group_concat(type) FROM pragma_table_info(?)"),
                { table }),
            QStringList { types });
    }

    // Keys as in the source: the Orders key is the row number, so a new order continues after
    // the largest; Order Details is keyed by order and product; the other indexes are there.
    void keysAndIndexes()
    {
        // pk gives a column's place in the key, from 1, and is 0 outside it. The two rows 1|1 and
        // 2|1 therefore mean a key of two columns, neither of which may be NULL.
        REQUIRE_SOURCE()
        QCOMPARE(
            rowsOf(imported,
                QStringLiteral(
                    "SELECT pk, \"notnull\" FROM pragma_table_info('Order Details') WHERE pk > 0")),
            (QStringList { QStringLiteral("1|1"), QStringLiteral("2|1") }));
        // Index names carry the table's name in front because SQLite keeps them in one namespace
        // for the whole database, so two tables could not each have an index called CustomerID.
        QCOMPARE(rowsOf(imported,
                     QStringLiteral("SELECT name FROM pragma_index_list('Orders') ORDER BY name")),
            (QStringList { QStringLiteral("Orders_CustomerID"), QStringLiteral("Orders_EmployeeID"),
                QStringLiteral("Orders_OrderDate"), QStringLiteral("Orders_ShipPostalCode"),
                QStringLiteral("Orders_ShippedDate") }));
        QCOMPARE(rowsOf(imported,
                     QStringLiteral("SELECT \"unique\" FROM pragma_index_list('Categories') "
                                    "WHERE name = 'Categories_CategoryName'")),
            QStringList { QStringLiteral("1") });

        // The inserts below go into a copy, because the tests that compare row counts and values
        // read the shared file.
        const QString copy = dir.filePath(QStringLiteral("keys.db"));
        QVERIFY(QFile::copy(imported, copy));
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("keys"));
        {
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            QSqlQuery query(db);
            // OrderID is left out so that SQLite gives the number itself. The largest number in
            // the source is 11077, so the new order must be 11078.
            QVERIFY(query.exec(
                QStringLiteral("INSERT INTO Orders (CustomerID, EmployeeID) VALUES ('ALFKI', 1)")));
            QCOMPARE(query.lastInsertId().toInt(), 11078);
            // Order 10248 already has a line for product 11, so the key over both columns must
            // refuse this second one.
            QVERIFY(!query.exec(QStringLiteral(
                "INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, Discount) "
                "VALUES (10248, 11, 1, 1, 0)")));
            db.close();
        }
        // db was declared outside the block and still holds the connection. Assigning an empty one
        // lets it go, and removeDatabase then finds it unused.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("keys"));
    }

    void progressReportsEveryTableAndRow()
    {
        REQUIRE_SOURCE()
        QTemporaryDir target;
        QHash<QString, qint64> lastRow;
        int tables = 0, calls = 0;
        int tableCount = 0;
        // The callback runs once with row 0 when a table begins and once after each row, and
        // returns true to continue. A table of 830 rows makes 831 calls.
        const QList<ImportedTable> counts = importAccessToSqlite(sourcePath(),
            target.filePath(QStringLiteral("p.db")), false, [&](const AccessImportProgress &p) {
                ++calls;
                if (p.row == 0)
                    ++tables;
                tableCount = p.tableCount;
                // Later calls overwrite earlier ones, so after the import each entry holds the
                // last row reported for its table, which must equal the table's count.
                lastRow[p.table] = p.row;
                return true;
            });
        qint64 rows = 0;
        for (const ImportedTable &t : counts) {
            rows += t.rows;
            QCOMPARE(lastRow.value(t.name), t.rows);
        }
        QCOMPARE(tables, 9);
        QCOMPARE(tableCount, 9);
        // One call for each row and one opening call for each of the nine tables. A skipped or
        // repeated report would break the sum.
        QCOMPARE(qint64(calls), rows + 9);
    }

    void cancellingLeavesNoFile()
    {
        REQUIRE_SOURCE()
        QTemporaryDir target;
        bool cancelled = false;
        try {
            // The callback turns false at row 10 of a table whose index is at least 1, so the
            // import is stopped in the middle of a table, with rows already sent.
            importAccessToSqlite(sourcePath(), target.filePath(QStringLiteral("c.db")), false,
                [](const AccessImportProgress &p) { return p.tableIndex < 1 || p.row < 10; });
        } catch (const ImportCancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(filesIn(target.path()), QStringList());
    }

    void anExistingFileIsReplacedOnlyWhenAsked()
    {
        REQUIRE_SOURCE()
        QTemporaryDir target;
        const QString path = target.filePath(QStringLiteral("existing.db"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("keep me");
        }
        // The attempt without permission to replace must be refused with the file named, and the
        // old contents must survive it byte for byte.
        QString message;
        try {
            importAccessToSqlite(sourcePath(), path, false);
        } catch (const Failure &f) {
            message = f.description();
        }
        QCOMPARE(message, QStringLiteral("The file '%1' already exists.").arg(path));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("keep me"));
        }
        importAccessToSqlite(sourcePath(), path, true);
        QCOMPARE(rowsOf(path, QStringLiteral("SELECT count(*) FROM Orders")),
            QStringList { QStringLiteral("830") });
        // The replacement leaves only the finished database, with neither a partial file nor a
        // kept copy of the old one beside it.
        QCOMPARE(filesIn(target.path()), QStringList { QStringLiteral("existing.db") });
    }

    // Damaged and foreign files: a message naming the file and what is wrong with it, no
    // crash, no file left.
    void damagedFilesGiveAClearMessage_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("truncateAt"); // below 0: one of the made-up files below
        QTest::addColumn<int>("randomBytes");
        QTest::addColumn<QString>("reason");
        const QString damaged = QStringLiteral("the file is damaged");
        const QString foreign = QStringLiteral("the file is not an Access database.");
        // The format's name begins at byte 4 and the version is byte 0x14, that is 20. A cut after
        // 21 bytes keeps both, so the file is still taken for an Access database and reported as
        // damaged, not as foreign.
        QTest::newRow("cut after the format's name") << "name.mdb" << 21 << 0 << damaged;
        QTest::newRow("header page only") << "head.mdb" << 4096 << 0 << damaged;
        QTest::newRow("two pages") << "two.mdb" << 8192 << 0 << damaged;
        QTest::newRow("catalog cut") << "catalog.mdb" << 90000 << 0 << damaged;
        QTest::newRow("a third") << "third.mdb" << 1000000 << 0 << damaged;
        QTest::newRow("half") << "half.mdb" << 1500000 << 0 << damaged;
        // The negative numbers choose how the file is made: -1 and -2 keep one or two real pages
        // before random bytes, -3 is plain text, -4 a SQLite database and -5 a changed version
        // number.
        QTest::newRow("random behind header") << "random.mdb" << -1 << 3000000 << damaged;
        QTest::newRow("random pages behind two") << "random2.mdb" << -2 << 400000 << damaged;
        // With no bytes there is no format name either, so an empty file counts as foreign and not
        // as a truncated database.
        QTest::newRow("empty") << "empty.mdb" << 0 << 0 << foreign;
        QTest::newRow("text") << "text.mdb" << -3 << 0 << foreign;
        QTest::newRow("a SQLite database") << "sqlite.mdb" << -4 << 0 << foreign;
        QTest::newRow("accdb of a newer version")
            << "newer.accdb" << -5 << 0
            << "the file is of a newer Access version than this reader knows (it reads the "
               "versions up to Access 2019).";
    }
    void damagedFilesGiveAClearMessage()
    {
        QFETCH(QString, name);
        QFETCH(int, truncateAt);
        QFETCH(int, randomBytes);
        QFETCH(QString, reason);
        QByteArray bytes;
        // This case needs nothing from the source, so it stands before the check and runs even
        // where the source is missing.
        if (truncateAt == -3) {
            bytes = "OrderID,CustomerID\n10248,VINET\n";
        } else {
            REQUIRE_SOURCE()
            QFile source(truncateAt == -4 ? imported : sourcePath());
            QVERIFY(source.open(QIODevice::ReadOnly));
            const QByteArray whole = source.readAll();
            // A cut at 0 also belongs here: left(0) gives the empty file.
            if (truncateAt >= 0) {
                bytes = whole.left(truncateAt);
            } else if (truncateAt == -4) {
                bytes = whole;
            } else if (truncateAt == -5) {
                // The source under the header of an ACE database of a version after Access
                // 2019's (6).
                bytes = whole;
                // The new name has exactly the 15 characters it replaces, so no byte behind it
                // moves and offset 0x14 still holds the version.
                bytes.replace(4, 15, "Standard ACE DB");
                bytes[0x14] = 7;
            } else {
                // The real header page (or two), then bytes made up from a fixed seed.
                bytes = whole.left(truncateAt == -1 ? 4096 : 8192);
                // The fixed seed gives the same bytes on every run, so a failure found with them
                // can be repeated.
                QRandomGenerator random(12);
                for (int i = 0; i < randomBytes; ++i)
                    bytes.append(char(random.bounded(256)));
            }
        }
        const QString path = damagedFile(name, bytes);
        QVERIFY(!path.isEmpty());
        QStringList leftOver;
        const QString message = failedImport(path, &leftOver);
        // The beginning names the file in every case, and the row's reason must follow somewhere
        // after it. Where a row expects only "the file is damaged", the importer may add details.
        QVERIFY2(message.startsWith(
                     QStringLiteral("The Access database '%1' cannot be imported: ").arg(path)),
            qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(leftOver, QStringList());
    }

    void aMissingFileIsNamed()
    {
        QStringList leftOver;
        // The file is never created. The full message is compared, because nothing in it depends
        // on how the reader fails.
        const QString path = dir.filePath(QStringLiteral("missing.mdb"));
        QCOMPARE(failedImport(path, &leftOver),
            QStringLiteral("The Access database '%1' cannot be imported: the file does not exist.")
                .arg(path));
        QCOMPARE(leftOver, QStringList());
    }

    // However the reader process ends, the importer reports it and writes nothing.
    void aFailingReaderEndsInAMessage_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("reason");
        // $$ is the shell's own process number, so the script ends itself with a signal, as a
        // crashing reader would.
        QTest::newRow("crashes") << "kill -SEGV $$"
                                 << "reading it stopped abnormally";
        // An exit code of 0 does not count as success by itself: the importer also expects the
        // stream to be complete.
        QTest::newRow("stops early") << "exit 0"
                                     << "the reader stopped before the whole file was read";
        QTest::newRow("writes garbage") << "printf 'C\\377\\377\\377\\377garbage'"
                                        << "the reader's output is damaged";
        // exec puts sleep in the place of the shell, so stopping the reader's process stops the
        // sleep too and leaves no child behind.
        QTest::newRow("falls silent") << "exec sleep 30"
                                      << "reading the file took too long and was stopped";
    }
    void aFailingReaderEndsInAMessage()
    {
        QFETCH(QString, script);
        QFETCH(QString, reason);
        // The scripts ignore their arguments, yet the import is given the real source, so a
        // failure comes from the reader and not from a missing file. The script is named after the
        // row, with hyphens for the spaces.
        REQUIRE_SOURCE()
        const QString reader
            = fakeReader(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'), script);
        QTemporaryDir target;
        // The writer still exists when the folder is listed at the end, so a failed run must
        // itself have removed the partial file, without waiting for the writer's destructor.
        SqliteImportWriter writer(target.filePath(QStringLiteral("r.db")), false);
        AccessImport import(sourcePath());
        import.setReaderProgram(reader);
        import.setSilenceLimit(300);
        QString message;
        try {
            import.run(writer);
        } catch (const Failure &f) {
            message = f.description();
        }
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(filesIn(target.path()), QStringList());
    }

    // The reader is not trusted to send values of its columns' kinds: a value of another form
    // is refused with the column and the row named, and nothing is written.
    void aValueNotOfItsColumnsFormIsRefused_data()
    {
        using AccessStream::ColumnKind;
        using AccessStream::ValueTag;
        // The kinds and tags travel as int and are cast back in the test, so the enums need not be
        // made known to Qt's type system.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("tag");
        QTest::addColumn<qint64>("integer");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("refusal"); // empty: the value is taken
        const auto row = [](const char *name, ColumnKind kind, ValueTag tag, qint64 integer,
                             const QByteArray &bytes, const char *refusal) {
            QTest::newRow(name) << int(kind) << int(tag) << integer << bytes
                                << QString::fromLatin1(refusal);
        };
        row("text for Long Integer", ColumnKind::Integer, ValueTag::Text, 0, "12",
            "a text for the Long Integer column 'Value'");
        row("whole number for Text", ColumnKind::Text, ValueTag::Integer, 5, {},
            "a whole number for the Text column 'Value'");
        row("binary data for Memo", ColumnKind::Memo, ValueTag::Bytes, 0, "abc",
            "binary data for the Memo column 'Value'");
        row("text for OLE Object", ColumnKind::LongBinary, ValueTag::Text, 0, "abc",
            "a text for the OLE Object column 'Value'");
        // 70000 is more than 32767, the most that 16 bits with a sign can hold. In the messages
        // SmallInt appears as Integer and the kind Integer as Long Integer, which are their names
        // in Access.
        row("Integer beyond 16 bits", ColumnKind::SmallInt, ValueTag::Integer, 70000, {},
            "a whole number out of the column's range for the Integer column 'Value'");
        row("Long Integer beyond 32 bits", ColumnKind::Integer, ValueTag::Integer, qint64(1) << 40,
            {}, "out of the column's range");
        // A Yes/No value is 0 or 1, so 2 is refused even though it would fit in a byte.
        row("Yes/No of 2", ColumnKind::Boolean, ValueTag::Integer, 2, {},
            "out of the column's range");
        row("Byte of -1", ColumnKind::Byte, ValueTag::Integer, -1, {}, "out of the column's range");
        // The whole text must be a number: the digits at the beginning do not make 12abc
        // acceptable.
        row("Currency not a number", ColumnKind::Currency, ValueTag::Text, 0, "12abc",
            "a text that is not a number for the Currency column 'Value'");
        // Common number parsers accept inf, so this row checks that a value which is not finite is
        // refused all the same.
        row("Double of inf", ColumnKind::Double, ValueTag::Text, 0, "inf", "not a number");
        row("Date/Time not a date", ColumnKind::DateTime, ValueTag::Text, 0, "yesterday",
            "a text that is not a date for the Date/Time column 'Value'");
        // The text has the shape of a date, but there is no month 13, so checking the pattern
        // alone would not be enough.
        row("Date/Time of month 13", ColumnKind::DateTime, ValueTag::Text, 0, "1996-13-04",
            "not a date");
        // The bytes 0xFF and 0xFE do not occur in valid UTF-8.
        row("Text not UTF-8", ColumnKind::Text, ValueTag::Text, 0, "ab\xff\xfe",
            "a text that is not UTF-8");
        // A Currency must come as text even when the amount is whole, so the tag alone decides
        // here and not the number 14.
        row("whole number for Currency", ColumnKind::Currency, ValueTag::Integer, 14, {},
            "a whole number for the Currency column");
        // The last rows send values in their right form. They show that the checks do not refuse
        // everything, and that NULL is taken for a column of numbers.
        row("Long Integer taken", ColumnKind::Integer, ValueTag::Integer, 7, {}, "");
        row("Currency taken", ColumnKind::Currency, ValueTag::Text, 0, "-9.8", "");
        row("Date/Time taken", ColumnKind::DateTime, ValueTag::Text, 0, "1996-07-04 10:30:00", "");
        row("null taken", ColumnKind::Integer, ValueTag::Null, 0, {}, "");
    }
    void aValueNotOfItsColumnsFormIsRefused()
    {
        QFETCH(int, kind);
        QFETCH(int, tag);
        QFETCH(qint64, integer);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, refusal);
        REQUIRE_SOURCE()
        AccessStream::Table table;
        table.name = "Sent";
        table.declaredRows = 2;
        AccessStream::Column column;
        column.name = "Value";
        column.kind = AccessStream::ColumnKind(kind);
        column.size = 50;
        table.columns.push_back(column);
        // good keeps its default contents and goes first. It has to be accepted for every column
        // kind, or the message would name row 1 instead of row 2.
        AccessStream::Value good, sent;
        sent.tag = AccessStream::ValueTag(tag);
        sent.integer = integer;
        sent.bytes = bytes.toStdString();
        // The frames follow the order of a complete transmission: catalog, table, rows, end of
        // table, finish. Only the second row can give the importer a reason to refuse.
        std::string stream;
        AccessStream::appendCatalog(stream, 1);
        AccessStream::appendTable(stream, table);
        AccessStream::appendRow(stream, { good });
        AccessStream::appendRow(stream, { sent });
        AccessStream::appendEmpty(stream, AccessStream::FrameKind::TableEnd);
        AccessStream::appendEmpty(stream, AccessStream::FrameKind::Finished);
        // The row's name becomes part of file names, where the slash in "Yes/No of 2" would be
        // taken for a folder. It turns into Yes-No-of-2.
        const QString name
            = QString::fromLatin1(QTest::currentDataTag())
                  .replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("-"));
        const QString streamFile = dir.filePath(name + QStringLiteral(".stream"));
        {
            // This block closes the file, so that all its bytes are written before the fake reader
            // prints them.
            QFile f(streamFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(stream.data(), qint64(stream.size()));
        }
        // The single quotes keep the path one word for the shell even if it contains spaces.
        const QString reader = fakeReader(
            QStringLiteral("sends-") + name, QStringLiteral("cat '%1'").arg(streamFile));
        QTemporaryDir target;
        const QString out = target.filePath(QStringLiteral("sent.db"));
        QString message;
        {
            // The writer ends with this block, before the finished database is opened for counting
            // or the folder is listed.
            SqliteImportWriter writer(out, false);
            AccessImport import(sourcePath());
            import.setReaderProgram(reader);
            try {
                import.run(writer);
            } catch (const Failure &f) {
                message = f.description();
            }
        }
        if (refusal.isEmpty()) {
            QVERIFY2(message.isEmpty(), qPrintable(message));
            // Both rows must be there: the default value sent first and the one under test.
            QCOMPARE(rowsOf(out, QStringLiteral("SELECT count(*) FROM Sent")), QStringList { "2" });
            return;
        }
        QVERIFY2(message.contains(QStringLiteral("cannot be imported: the reader sent ")),
            qPrintable(message));
        QVERIFY2(message.contains(refusal), qPrintable(message));
        // Rows count from 1, so the second row sent is row 2. The column's name is already part of
        // the expected refusal.
        QVERIFY2(
            message.contains(QStringLiteral("of the table 'Sent' (row 2); nothing was written.")),
            qPrintable(message));
        QCOMPARE(filesIn(target.path()), QStringList());
    }

    // The database file gets the permissions of any new file of the user's, whatever the
    // partial file was made with.
    void theNewFileHasTheUsersPermissions_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        // A new file starts from 0666 and loses the bits of the mask: without 022 that leaves
        // 0644, and without 077 it leaves 0600.
        QTest::newRow("umask 022") << 022 << 0644;
        QTest::newRow("umask 077") << 077 << 0600;
    }
    void theNewFileHasTheUsersPermissions()
    {
        QFETCH(int, mask);
        QFETCH(int, mode);
        REQUIRE_SOURCE()
        QTemporaryDir target;
        const QString path = target.filePath(QStringLiteral("mode.db"));
        // The mask belongs to the whole process, so it is put back on both ways out. Otherwise the
        // files of later tests would be made with it.
        const mode_t before = ::umask(mode_t(mask));
        try {
            importAccessToSqlite(sourcePath(), path, false);
        } catch (...) {
            ::umask(before);
            throw;
        }
        ::umask(before);
        struct stat info { };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        // st_mode also holds the kind of file. The mask 0777 leaves only the permission bits.
        QCOMPARE(int(info.st_mode & 0777), mode);
    }

    // On a terminal the tool rewrites one progress line in place, table by table and row by
    // row, and clears it before the counts; written to a file or pipe it shows none.
    void theToolShowsProgressOnATerminal_data()
    {
        QTest::addColumn<bool>("terminal");
        QTest::newRow("terminal") << true;
        QTest::newRow("pipe") << false;
    }
    void theToolShowsProgressOnATerminal()
    {
        QFETCH(bool, terminal);
        REQUIRE_SOURCE()
        QTemporaryDir target;
        // A pseudo-terminal lets the test read what the tool writes to a terminal. O_NOCTTY keeps
        // it from becoming the controlling terminal of the test itself.
        const int master = terminal ? ::posix_openpt(O_RDWR | O_NOCTTY) : -1;
        if (terminal) {
            QVERIFY(master >= 0);
            // Both calls must succeed before the other end can be opened by the name from ptsname.
            // The master is then set not to block, so that reading with nothing waiting returns at
            // once.
            QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
            ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
        }
        QProcess p;
        // Only standard error goes to the terminal. The counts stay on standard output, which is a
        // pipe in both cases.
        if (terminal)
            p.setStandardErrorFile(QString::fromLocal8Bit(::ptsname(master)));
        p.start(QStringLiteral(IMPORT_TOOL),
            { QStringLiteral("--from"), sourcePath(), QStringLiteral("--to"),
                target.filePath(QStringLiteral("t.db")) });
        QByteArray shown;
        const auto readTerminal = [&]() {
            char buf[4096];
            // terminal is tested first, so read is not called on the descriptor -1. The loop ends
            // on 0 or an error, which includes having nothing to read for the moment.
            for (ssize_t n; terminal && (n = ::read(master, buf, sizeof buf)) > 0;)
                shown.append(buf, n);
        };
        // The terminal is emptied every 10 milliseconds while the tool runs. Its buffer is small,
        // and a tool that finds it full would wait in its write and not finish.
        while (!p.waitForFinished(10))
            readTerminal();
        // Output written between the last reading and the tool's end is still in the terminal's
        // buffer, and closing the master would lose it.
        readTerminal();
        if (terminal)
            ::close(master);
        else
            shown = p.readAllStandardError();
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(p.readAllStandardOutput().contains("Orders: 830 rows\n"));
        if (!terminal) {
            QCOMPARE(shown, QByteArray());
            return;
        }
        // \r returns to the start of the line and \033[K clears the rest, so a shorter text leaves
        // nothing of a longer one behind. The samples cover a table's opening, a row on the way
        // and the last row.
        for (const char *line : { "\r\033[KImporting table 1 of 9, Order Details: row 0 of 2155",
                 "\r\033[KImporting table 1 of 9, Order Details: row 100 of 2155",
                 "\r\033[KImporting table 2 of 9, Orders: row 830 of 830",
                 "\r\033[KImporting table 9 of 9, Ums\xc3\xa4tze: row 830 of 830" })
            QVERIFY2(shown.contains(line), line);
        // The final clearing must be the last thing shown, so the counts begin on an empty line.
        QVERIFY(shown.endsWith("\r\033[K"));
    }

    // Ctrl+C (to the tool and its reader, as a terminal sends it), SIGTERM or SIGHUP during
    // the import: a message, 128 plus the signal's number, and no file, not even a partial one.
    void anInterruptedToolLeavesNoFile_data()
    {
        // wholeGroup says whether the reader gets the signal as well. With SIGTERM only the tool
        // gets it, as from a plain kill of one process.
        QTest::addColumn<int>("signal");
        QTest::addColumn<bool>("wholeGroup");
        QTest::newRow("Ctrl+C") << int(SIGINT) << true;
        QTest::newRow("SIGTERM") << int(SIGTERM) << false;
        QTest::newRow("SIGHUP") << int(SIGHUP) << true;
    }
    void anInterruptedToolLeavesNoFile()
    {
        QFETCH(int, signal);
        QFETCH(bool, wholeGroup);
        REQUIRE_SOURCE()
        QTemporaryDir target;
        QProcess p;
        // A group of its own, as a command a shell runs in the foreground.
        p.setChildProcessModifier([]() { ::setpgid(0, 0); });
        p.start(QStringLiteral(IMPORT_TOOL),
            { QStringLiteral("--from"), sourcePath(), QStringLiteral("--to"),
                target.filePath(QStringLiteral("i.db")) });
        QVERIFY(p.waitForStarted());
        // The import has begun once its partial file is there.
        while (filesIn(target.path()).isEmpty() && p.state() == QProcess::Running)
            ::usleep(500);
        // A tool that had already finished would make the signal and all the checks after it
        // meaningless.
        QVERIFY(p.state() == QProcess::Running);
        // A negative number addresses a process group. The tool made its own, whose number is its
        // process number, so the test itself is not hit.
        QCOMPARE(::kill(wholeGroup ? -pid_t(p.processId()) : pid_t(p.processId()), signal), 0);
        QVERIFY(p.waitForFinished(30000));
        // The tool must catch the signal and exit by itself. The code is then 130 for SIGINT (2),
        // 143 for SIGTERM (15) and 129 for SIGHUP (1).
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 128 + signal);
        // The whole text is compared, so the reader may add no message of its own when the same
        // signal ends it.
        QCOMPARE(p.readAllStandardError(),
            QByteArray("brellin-import: interrupted; nothing was written\n"));
        QCOMPARE(p.readAllStandardOutput(), QByteArray());
        QCOMPARE(filesIn(target.path()), QStringList());
    }

    // While the reader sends nothing the waiting callback is called again and again, and
    // returning false from it cancels at once, leaving no file.
    void waitingOnASilentReaderCanBeCancelled()
    {
        REQUIRE_SOURCE()
        const QString reader
            = fakeReader(QStringLiteral("silent"), QStringLiteral("exec sleep 30"));
        QTemporaryDir target;
        SqliteImportWriter writer(target.filePath(QStringLiteral("w.db")), false);
        AccessImport importer(sourcePath());
        importer.setReaderProgram(reader);
        int waits = 0;
        // The callback returns true for the first and second wait and false for the third. waits
        // must stop at 3, which shows that nothing calls it again after the cancel.
        importer.setWaiting([&waits]() { return ++waits < 3; });
        bool cancelled = false;
        try {
            importer.run(writer);
        } catch (const ImportCancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(waits, 3);
        QCOMPARE(filesIn(target.path()), QStringList());
    }

    // The tool prints names and texts from outside with their control characters escaped: a
    // file name that would retitle the terminal reaches it as plain text.
    void theToolEscapesControlCharacters()
    {
        // No Access file is needed: the source does not exist, and its name appears in the tool's
        // error message.
        QTemporaryDir target;
        // ESC ]0; up to the BEL character sets a terminal's title, and U+202E reverses the
        // direction of the text after it, so a raw name could show something other than what it
        // is.
        const QString hostile = target.filePath(QStringLiteral("x\x1b]0;pwned\x07\u202e.mdb"));
        int code = -1;
        QString errors;
        runTool({ QStringLiteral("--from"), hostile, QStringLiteral("--to"),
                    target.filePath(QStringLiteral("e.db")) },
            &code, &errors);
        QCOMPARE(code, 1);
        QVERIFY2(!errors.contains(QChar(0x1b)) && !errors.contains(QChar(0x07))
                && !errors.contains(QChar(0x202e)),
            qPrintable(errors));
        QVERIFY2(
            errors.contains(QStringLiteral("x\\x1b]0;pwned\\x07\\u202e.mdb")), qPrintable(errors));
    }

    // The tool: per-table counts, a clear refusal of an existing file and of a damaged one.
    void commandLineTool()
    {
        REQUIRE_SOURCE()
        QTemporaryDir target;
        const QString out = target.filePath(QStringLiteral("tool.db"));
        int code = -1;
        const QString printed = runTool(
            { QStringLiteral("--from"), sourcePath(), QStringLiteral("--to"), out }, &code);
        QCOMPARE(code, 0);
        QVERIFY2(printed.contains(QStringLiteral("Orders: 830 rows\n")), qPrintable(printed));
        QVERIFY2(
            printed.contains(QStringLiteral("Order Details: 2155 rows\n")), qPrintable(printed));

        // The same target again without --force: the refusal comes with exit code 1 and names the
        // option that would replace the file.
        QString errors;
        runTool({ QStringLiteral("--from"), sourcePath(), QStringLiteral("--to"), out }, &code,
            &errors);
        QCOMPARE(code, 1);
        QVERIFY2(errors.contains(QStringLiteral("already exists. Use --force to replace it.")),
            qPrintable(errors));
        runTool({ QStringLiteral("--from"), sourcePath(), QStringLiteral("--to"), out,
                    QStringLiteral("--force") },
            &code);
        QCOMPARE(code, 0);

        // 5000 bytes of x are more than one page but carry no Access format name, so the tool must
        // refuse them like any foreign file.
        const QString damaged
            = damagedFile(QStringLiteral("tool-damaged.mdb"), QByteArray(5000, 'x'));
        runTool({ QStringLiteral("--from"), damaged, QStringLiteral("--to"),
                    target.filePath(QStringLiteral("d.db")) },
            &code, &errors);
        QCOMPARE(code, 1);
        QVERIFY2(errors.contains(QStringLiteral("cannot be imported")), qPrintable(errors));
        // After four runs only the one good database may be there, with no d.db from the refused
        // source and no partial file from any of them.
        QCOMPARE(filesIn(target.path()), QStringList { QStringLiteral("tool.db") });
    }
};

// The tests need Qt's core but no windows, so they run without a display. The class is declared in
// a source file, which is why its generated moc code is included below.
QTEST_GUILESS_MAIN(tst_AccessImport)
#include "tst_accessimport.moc"
