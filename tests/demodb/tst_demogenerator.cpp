/*
 * Checks the demo database generator by reading back what it wrote: SQLite files and a PostgreSQL
 * database produced in-process, and, when BRELLIN_GENDB is defined, files produced by running the
 * command-line tool. The setup step writes one file with default options, and the later tests use
 * it as their reference, so none of them may change it. Tests that need other options write
 * further files beside it under names of their own, while those that check for leftovers use a
 * directory of their own so that the listing can be compared exactly. Reader supplies the single
 * values and row dumps that these checks compare.
 */
#include "apps/demodb/demogenerator.h"
#include "platform/core/failure.h"
#include "tests/support/testdatabase.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <csignal>

#include <sys/resource.h>
#include <sys/types.h>

using namespace Brellin;
using Brellin::Test::fileContents;

namespace {

// A read connection to a generated file for the checks.
class Reader {
public:
    // Qt keeps connections in a process-wide table keyed by name, and adding a name again replaces
    // the earlier connection. The UUID lets several Readers be open at once, as sameSeedSameRows
    // needs.
    explicit Reader(const QString &path)
        : m_name(QStringLiteral("reader-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setDatabaseName(path);
        m_db.open();
    }
    ~Reader()
    {
        m_db.close();
        // The member has to let go of the connection before removeDatabase, which otherwise warns
        // that the connection is still in use. The queries are locals of scalar and dump, so they
        // are gone by this point.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Returns the first column of the first row. A statement that fails or yields no row gives an
    // invalid QVariant, which toInt() would turn into 0, so a caller that expects 0 has to test
    // isValid() first.
    QVariant scalar(const QString &sql)
    {
        QSqlQuery query(m_db);
        if (!query.exec(sql) || !query.next())
            return {};
        return query.value(0);
    }
    // Every row of a table as text, in key order, for comparing two files.
    QStringList dump(const QString &sql)
    {
        // Rows come back in the order the statement gives them, so comparing two databases needs
        // an ORDER BY that settles every position. A row holding 1 and abc becomes "1|abc"; NULL
        // and empty text both become an empty field and cannot be told apart.
        QStringList rows;
        QSqlQuery query(m_db);
        query.exec(sql);
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields.append(query.value(i).toString());
            rows.append(fields.join(u'|'));
        }
        return rows;
    }

private:
    QString m_name;
    QSqlDatabase m_db;
};

const QString kAllOrders = QStringLiteral("SELECT * FROM Orders ORDER BY OrderID");
// The brackets quote a table name that contains a space. An order can have several lines, so
// ProductID is needed as the second sort key to fix their order.
const QString kAllLines
    = QStringLiteral("SELECT * FROM [Order Details] ORDER BY OrderID, ProductID");

} // namespace

// The demo database generator: realistic, deterministic order-entry data.
class TestDemoGenerator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every other test function and skips them all if it fails, so the
    // others can rely on m_path naming a finished file.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("demo.db"));
        const Demo::GeneratedCounts counts = Demo::generateDemoDatabase(m_path, {});
        QCOMPARE(counts.orders, 830);
        QVERIFY(counts.lines > 2000);
    }

    // Each row pairs a statement that yields one number with an inclusive range for it. Equal
    // bounds demand an exact value, and 0 to 0 is used for statements that count violations.
    void counts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::newRow("customers") << "SELECT COUNT(*) FROM Customers" << 85 << 95;
        QTest::newRow("employees") << "SELECT COUNT(*) FROM Employees" << 9 << 9;
        QTest::newRow("products") << "SELECT COUNT(*) FROM Products" << 77 << 77;
        QTest::newRow("orders") << "SELECT COUNT(*) FROM Orders" << 801 << 900;
        QTest::newRow("lines") << "SELECT COUNT(*) FROM [Order Details]" << 2001 << 2600;
        // GLOB is case-sensitive and must match the whole value, so only keys of exactly five
        // capital letters from A to Z are counted. The range is the one used for all customers
        // above.
        QTest::newRow("text customer keys of five letters")
            << "SELECT COUNT(*) FROM Customers WHERE length(CustomerID) = 5 "
               "AND CustomerID GLOB '[A-Z][A-Z][A-Z][A-Z][A-Z]'"
            << 85 << 95;
        // This row and the next work as a pair: six distinct values from the list means each one
        // occurs, and a count of 0 outside the list means nothing else does.
        QTest::newRow("every discount used")
            << "SELECT COUNT(DISTINCT Discount) FROM [Order Details] "
               "WHERE Discount IN (0, 0.05, 0.1, 0.15, 0.2, 0.25)"
            << 6 << 6;
        QTest::newRow("no other discount")
            << "SELECT COUNT(*) FROM [Order Details] "
               "WHERE Discount NOT IN (0, 0.05, 0.1, 0.15, 0.2, 0.25)"
            << 0 << 0;
        // Exactly one order has no lines. The lower bound in sizeOption, one less than the number
        // of orders, allows for it.
        QTest::newRow("orders without lines") << "SELECT COUNT(*) FROM Orders WHERE OrderID NOT IN "
                                                 "(SELECT OrderID FROM [Order Details])"
                                              << 1 << 1;
        QTest::newRow("most orders of one customer")
            << "SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM Orders GROUP BY CustomerID)" << 25
            << 200;
        QTest::newRow("customers with at least ten orders")
            << "SELECT COUNT(*) FROM (SELECT CustomerID FROM Orders GROUP BY CustomerID "
               "HAVING COUNT(*) >= 10)"
            << 20 << 91;
        // Inside an SQL literal two apostrophes stand for one, so the pattern is any text
        // containing an apostrophe. The exact count of 1 also means that apostropheNameRoundTrips
        // has only one name it can read.
        QTest::newRow("company names with an apostrophe")
            << "SELECT COUNT(*) FROM Customers WHERE CompanyName LIKE '%''%'" << 1 << 1;
        // The difference is 0 only if no name repeats: 91 rows with 90 distinct names would give
        // 1. COUNT(DISTINCT) skips NULL, so a missing name would show up here as well.
        QTest::newRow("unique company names")
            << "SELECT COUNT(*) - COUNT(DISTINCT CompanyName) FROM Customers" << 0 << 0;
        QTest::newRow("unique product names")
            << "SELECT COUNT(*) - COUNT(DISTINCT ProductName) FROM Products" << 0 << 0;
        QTest::newRow("unique sales names")
            << "SELECT COUNT(*) - COUNT(DISTINCT FirstName || ' ' || LastName) FROM Employees" << 0
            << 0;
        QTest::newRow("orders with an unknown customer or employee")
            << "SELECT COUNT(*) FROM Orders WHERE CustomerID NOT IN (SELECT CustomerID FROM "
               "Customers) "
               "OR EmployeeID NOT IN (SELECT EmployeeID FROM Employees)"
            << 0 << 0;
        QTest::newRow("lines with an unknown product or order")
            << "SELECT COUNT(*) FROM [Order Details] WHERE ProductID NOT IN (SELECT ProductID FROM "
               "Products) "
               "OR OrderID NOT IN (SELECT OrderID FROM Orders)"
            << 0 << 0;
        // GLOB checks the shape, and date(x) = x rejects days that do not exist: SQLite turns
        // 2024-02-30 into 2024-03-01, which no longer equals the input. Dates in this form sort as
        // text in time order, so the plain > is a valid date comparison. All 830 orders must pass.
        QTest::newRow("ISO 8601 order dates")
            << "SELECT COUNT(*) FROM Orders WHERE OrderDate GLOB "
               "'[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]' "
               "AND date(OrderDate) = OrderDate AND date(RequiredDate) = RequiredDate "
               "AND RequiredDate > OrderDate"
            << 830 << 830;
        QTest::newRow("prices and quantities are positive")
            << "SELECT COUNT(*) FROM [Order Details] WHERE UnitPrice <= 0 OR Quantity <= 0" << 0
            << 0;
        // 32767 is the largest signed 16-bit value. The default run stays well below it: the
        // server test expects 10248 + 830 = 11078 as the number after its last order.
        QTest::newRow("order numbers fit 16 bits")
            << "SELECT COUNT(*) FROM Orders WHERE OrderID > 32767" << 0 << 0;
    }

    void counts()
    {
        QFETCH(QString, sql);
        QFETCH(int, low);
        QFETCH(int, high);
        Reader reader(m_path);
        const QVariant value = reader.scalar(sql);
        // Without this check a statement with an error in it would read as 0 and pass every row
        // whose range is 0 to 0.
        QVERIFY2(value.isValid(), qPrintable(sql));
        const int n = value.toInt();
        QVERIFY2(n >= low && n <= high, qPrintable(QStringLiteral("%1 is %2").arg(sql).arg(n)));
    }

    void apostropheNameRoundTrips()
    {
        Reader reader(m_path);
        const QString name
            = reader
                  .scalar(QStringLiteral(
                      "SELECT CompanyName FROM Customers WHERE CompanyName LIKE '%''%'"))
                  .toString();
        // The name must come back with a single plain apostrophe, neither doubled nor escaped by
        // the way it was inserted.
        QCOMPARE(name, QStringLiteral("O'Reilly Grocers"));
    }

    void sameSeedSameRows()
    {
        const QString again = m_dir.filePath(QStringLiteral("again.db"));
        const QString other = m_dir.filePath(QStringLiteral("other.db"));
        Demo::generateDemoDatabase(again, {});
        Demo::GeneratorOptions otherSeed;
        // The seed is the only option that differs from the reference file, so a difference in the
        // lines can come only from it.
        otherSeed.seed = 2;
        Demo::generateDemoDatabase(other, otherSeed);

        Reader first(m_path), second(again), third(other);
        QCOMPARE(second.dump(kAllOrders), first.dump(kAllOrders));
        QCOMPARE(second.dump(kAllLines), first.dump(kAllLines));
        // Only the order lines are required to differ between seeds.
        QVERIFY(third.dump(kAllLines) != first.dump(kAllLines));
        // The master data does not depend on the seed.
        const QString customers = QStringLiteral("SELECT * FROM Customers ORDER BY CustomerID");
        QCOMPARE(third.dump(customers), first.dump(customers));
    }

    void arabicNames_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("customers") << "SELECT CompanyName FROM Customers";
        QTest::newRow("employees") << "SELECT FirstName || LastName FROM Employees";
        QTest::newRow("products") << "SELECT ProductName FROM Products";
    }

    void arabicNames()
    {
        QFETCH(QString, sql);
        // The data tag makes the path unique for each row. The generator refuses an existing file
        // unless told to replace it, so a shared name would fail from the second row on.
        const QString path
            = m_dir.filePath(QStringLiteral("arabic-%1.db").arg(QTest::currentDataTag()));
        Demo::GeneratorOptions options;
        options.arabicNames = true;
        options.orders = 50;
        Demo::generateDemoDatabase(path, options);
        Reader reader(path);
        const QStringList names = reader.dump(sql);
        QVERIFY(!names.isEmpty());
        for (const QString &name : names) {
            // One Arabic character is enough, because spaces, digits and punctuation belong to no
            // particular script and would fail a test on every character. For employees the
            // statement joins first and last name, so the check covers the two together.
            const bool hasArabic = std::any_of(name.begin(), name.end(),
                [](QChar c) { return c.script() == QChar::Script_Arabic; });
            QVERIFY2(hasArabic, qPrintable(name));
        }
        // Keys stay five Latin letters.
        QCOMPARE(reader.scalar(QStringLiteral("SELECT MIN(CustomerID) FROM Customers")),
            Reader(m_path).scalar(QStringLiteral("SELECT MIN(CustomerID) FROM Customers")));
    }

    void sizeOption_data()
    {
        QTest::addColumn<int>("orders");
        QTest::newRow("none") << 0;
        QTest::newRow("a few") << 12;
        QTest::newRow("ten thousand") << 10000;
    }

    void sizeOption()
    {
        QFETCH(int, orders);
        const QString path = m_dir.filePath(QStringLiteral("size-%1.db").arg(orders));
        Demo::GeneratorOptions options;
        options.orders = orders;
        const Demo::GeneratedCounts counts = Demo::generateDemoDatabase(path, options);
        Reader reader(path);
        QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), orders);
        QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM [Order Details]")).toLongLong(),
            counts.lines);
        // At most one order may be without lines, so 12 orders need at least 11 lines. For 0
        // orders, qMax keeps the bound at 0 instead of -1.
        QVERIFY(counts.lines >= qMax(0, orders - 1));
    }

    void refusesAnExistingFile()
    {
        // Default options do not allow replacing a file, so the call must throw. The count
        // afterwards shows that the refusal left the reference file readable with its 830 orders.
        QVERIFY_THROWS_EXCEPTION(Failure, Demo::generateDemoDatabase(m_path, {}));
        Reader reader(m_path);
        QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 830);
    }

    // A server database gets the same rows as the file from the same options, and numbers
    // a new order on from the last one written.
    void serverDatabaseHoldsTheSameRows()
    {
        // The server database starts without tables, which matters because the generator refuses
        // to write over its own tables unless the last argument is true.
        Test::TestDatabase server(Test::TestDatabase::Empty, Test::Engine::PostgreSQL);
        const Demo::GeneratedCounts counts = Demo::generateServerDatabase(server.path(), {}, false);
        QCOMPARE(counts.orders, 830);
        Reader reader(m_path);
        // The same statement text is given to both databases, and the results are compared as
        // text. Sorting order lines by rowid instead of ProductID also checks that the lines of an
        // order were written in the same sequence.
        for (const QString &sql :
            { QStringLiteral(
                  "SELECT CustomerID, CompanyName, City, Phone FROM Customers ORDER BY CustomerID"),
                QStringLiteral(
                    "SELECT EmployeeID, FirstName, LastName FROM Employees ORDER BY EmployeeID"),
                QStringLiteral("SELECT ProductID, ProductName FROM Products ORDER BY ProductID"),
                QStringLiteral("SELECT OrderID, CustomerID, EmployeeID, OrderDate, RequiredDate, "
                               "Freight FROM Orders "
                               "ORDER BY OrderID"),
                QStringLiteral(
                    "SELECT OrderID, ProductID, UnitPrice, Quantity, Discount FROM [Order Details] "
                    "ORDER BY OrderID, rowid") }) {
            const QStringList expected = reader.dump(sql);
            QVERIFY(!expected.isEmpty());
            QCOMPARE(server.rows(sql), expected);
        }
        // The 830 generated orders take numbers 10248 to 11077, so the next one must be 11078. A
        // number sequence left at its start would instead collide with a generated order.
        QCOMPARE(server.addOrder(QStringLiteral("VINET"), 1), 10248 + 830);
        // The tables are there now: a second run is refused, and --force replaces them.
        QVERIFY_THROWS_EXCEPTION(Failure, Demo::generateServerDatabase(server.path(), {}, false));
        // 831 is the 830 generated orders plus the one just added, so the refused run has neither
        // removed nor added any.
        QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 831);
        Demo::GeneratorOptions few;
        few.orders = 5;
        QCOMPARE(Demo::generateServerDatabase(server.path(), few, true).orders, 5);
        QCOMPARE(server.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 5);
    }

    // The planner's statistics are gathered for the tables written and no others (never yet
    // analyzed, a table's row estimate is -1).
    void serverAnalyzesOnlyItsOwnTables()
    {
        Test::TestDatabase server(Test::TestDatabase::Empty, Test::Engine::PostgreSQL);
        server.exec(QStringLiteral("CREATE TABLE other_rows (x integer)"));
        server.exec(QStringLiteral("INSERT INTO other_rows VALUES (1), (2), (3)"));
        Demo::GeneratorOptions few;
        few.orders = 5;
        Demo::generateServerDatabase(server.path(), few, false);
        // to_regclass reads its argument as an SQL identifier. Unquoted names are folded to lower
        // case, so the mixed-case table names, and the one with a space, are wrapped in double
        // quotes below, while other_rows needs none.
        const QString estimate
            = QStringLiteral("SELECT reltuples FROM pg_class WHERE oid = to_regclass(?)");
        QCOMPARE(server.scalar(estimate, { QStringLiteral("other_rows") }).toDouble(), -1.0);
        for (const char *table :
            { "Orders", "Order Details", "Customers", "Employees", "Products" })
            QVERIFY2(
                server.scalar(estimate, { QString(u'"' + QLatin1String(table) + u'"') }).toDouble()
                    >= 0,
                table);
    }

#ifdef BRELLIN_GENDB
    // The last three rows build on one another through the same cli.db: the first creates it with
    // 5 orders, the second is refused and must leave those 5, and the third replaces them with 7.
    // They have to run in this order. Exit code 2 stands for unusable arguments and 1 for a run
    // that failed.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("orders"); // -1: the file is not written
        QTest::newRow("no output")
            << QStringList { QStringLiteral("--orders"), QStringLiteral("5") } << 2 << -1;
        QTest::newRow("bad order count")
            << QStringList { QStringLiteral("--orders"), QStringLiteral("many") } << 2 << -1;
        QTest::newRow("new file") << QStringList { QStringLiteral("--orders"), QStringLiteral("5") }
                                  << 0 << 5;
        QTest::newRow("existing file")
            << QStringList { QStringLiteral("--orders"), QStringLiteral("7") } << 1 << 5;
        QTest::newRow("existing file, forced") << QStringList { QStringLiteral("--orders"),
            QStringLiteral("7"), QStringLiteral("--force") }
                                               << 0 << 7;
    }

    void commandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(int, orders);
        const QString path = m_dir.filePath(QStringLiteral("cli.db"));
        // The two rows with bad arguments are kept away from cli.db, because the "new file" row
        // after them needs that path to be free.
        if (QByteArray(QTest::currentDataTag()) != "no output"
            && QByteArray(QTest::currentDataTag()) != "bad order count")
            arguments << QStringLiteral("--output") << path;
        else
            arguments << QStringLiteral("--output") << m_dir.filePath(QStringLiteral("never.db"));
        QProcess tool;
        // Cuts the list back to "--orders 5", dropping the --output pair that the branch above has
        // just added.
        if (QByteArray(QTest::currentDataTag()) == "no output")
            arguments.resize(2);
        // BRELLIN_GENDB is defined by the build as a string literal holding the path of the tool,
        // which is why it can stand inside QStringLiteral.
        tool.start(QStringLiteral(BRELLIN_GENDB), arguments);
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), exitCode);
        if (orders < 0) {
            QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.db"))));
        } else {
            Reader reader(path);
            QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), orders);
        }
    }

    // The path the tool prints reaches the terminal with its control characters escaped.
    void pathIsPrintedEscaped()
    {
        // The name holds two real control characters, escape and bell, which Unix allows in file
        // names. A hex escape in C++ runs on for as long as hex digits follow; here "]" and "."
        // end the two escapes.
        const QString path = m_dir.filePath(QStringLiteral("demo\x1b]0;owned\x07.db"));
        QProcess tool;
        tool.start(QStringLiteral(BRELLIN_GENDB),
            { QStringLiteral("--output"), path, QStringLiteral("--orders"), QStringLiteral("3") });
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        // Both streams are joined because either of them may reach the terminal.
        const QByteArray out = tool.readAllStandardOutput() + tool.readAllStandardError();
        QVERIFY2(!out.contains('\x1b') && !out.contains('\x07'), out.constData());
        // The doubled backslashes make this the visible text \x1b and \x07, four characters in
        // place of each control byte.
        QVERIFY2(out.contains("demo\\x1b]0;owned\\x07.db: "), out.constData());
    }

    void forcedReplaceThatFailsKeepsTheOldFile()
    {
        // The complete file cannot be written (the tool may write no file beyond 8 KiB): the
        // old database stays as it was, and nothing of the new one is left beside it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.db"));
        Demo::GeneratorOptions five;
        five.orders = 5;
        Demo::generateDemoDatabase(path, five);
        const QByteArray before = fileContents(path);
        QProcess tool;
        // The modifier runs in the child between fork and exec, so the limit applies to the tool
        // and not to the test process. Only async-signal-safe calls are allowed there, which rules
        // out most Qt code and memory allocation.
        tool.setChildProcessModifier([] {
            const struct rlimit small {
                8192, 8192
            };
            ::setrlimit(RLIMIT_FSIZE, &small);
            // SIGXFSZ would by default kill the tool at the first write past the limit. An ignored
            // signal stays ignored across exec, so the write fails with an error instead, and the
            // tool can clean up and exit with code 1 as checked below.
            std::signal(SIGXFSZ, SIG_IGN);
        });
        tool.start(QStringLiteral(BRELLIN_GENDB),
            { QStringLiteral("--output"), path, QStringLiteral("--orders"), QStringLiteral("70"),
                QStringLiteral("--force") });
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 1);
        QCOMPARE(fileContents(path), before);
        // Hidden and System bring dot files and dangling links into the listing, so a leftover
        // under such a name would be noticed too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList { QStringLiteral("kept.db") });
    }

    // The rows go into a file of a random name beside the target, never one that could be
    // known (and planted as a link) beforehand.
    void partialFileHasARandomName()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("random.db"));
        QStringList partials;
        Demo::GeneratorOptions one;
        one.orders = 1;
        // Lets the second run below replace the file that the first one wrote.
        one.replaceExisting = true;
        // Called by the generator while the partial file exists, which is the only time its type
        // can be checked. A QVERIFY that fails in here returns from the lambda alone: the failure
        // is recorded, but the generator carries on.
        one.partialFileCreated = [&](const QString &partial) {
            partials.append(partial);
            QVERIFY(QFileInfo(partial).isFile() && !QFileInfo(partial).isSymLink());
        };
        Demo::generateDemoDatabase(path, one);
        Demo::generateDemoDatabase(path, one);
        // The callback must run once for each of the two runs; this also protects the indexing on
        // the next line.
        QCOMPARE(partials.size(), 2);
        QVERIFY(partials[0] != partials[1]);
        for (const QString &partial : std::as_const(partials)) {
            QCOMPARE(QFileInfo(partial).absolutePath(), dir.path());
            // The partial name must be gone once the run has succeeded, leaving only the target in
            // the directory.
            QVERIFY(!QFileInfo::exists(partial));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList { QStringLiteral("random.db") });
    }

    void interruptedRunLeavesNoPartialFile_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }

    void interruptedRunLeavesNoPartialFile()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("interrupted.db"));
        Demo::GeneratorOptions five;
        five.orders = 5;
        Demo::generateDemoDatabase(path, five);
        QProcess tool;
        // The order count is this large so that the tool is still writing when the signal arrives.
        // If it finished first, the checks on the signal and the crash exit below would fail.
        tool.start(QStringLiteral(BRELLIN_GENDB),
            { QStringLiteral("--output"), path, QStringLiteral("--orders"),
                QStringLiteral("5000000"), QStringLiteral("--force") });
        QVERIFY(tool.waitForStarted());
        // Interrupted once the new file is being written beside the old one.
        const auto partialSize = [&] {
            // Gives the size of the first file that is not the target, or 0 while there is none.
            // The partial file has a random name, so it can be found only by ruling out the known
            // one.
            const QFileInfoList files = QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden);
            for (const QFileInfo &file : files)
                if (file.fileName() != u"interrupted.db")
                    return file.size();
            return qint64(0);
        };
        // Polls until the partial file holds data, so the signal arrives while there is something
        // to remove.
        QTRY_VERIFY_WITH_TIMEOUT(partialSize() > 0, 60000);
        QCOMPARE(::kill(pid_t(tool.processId()), signalNumber), 0);
        QVERIFY(tool.waitForFinished(60000));
        // QProcess reports CrashExit when a process was ended by a signal. The tool must therefore
        // remove its partial file and still die from the signal, not turn it into an ordinary exit
        // code.
        QCOMPARE(tool.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
            QStringList { QStringLiteral("interrupted.db") });
        Reader reader(path);
        // The 5 orders are those of the file written first, so the interrupted replacement has not
        // touched it.
        QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 5);
    }

    void commandLineArabicNames()
    {
        const QString path = m_dir.filePath(QStringLiteral("cli-arabic.db"));
        QProcess tool;
        tool.start(QStringLiteral(BRELLIN_GENDB),
            { QStringLiteral("--output"), path, QStringLiteral("--arabic"),
                QStringLiteral("--orders"), QStringLiteral("3"), QStringLiteral("--seed"),
                QStringLiteral("7") });
        QVERIFY(tool.waitForFinished(60000));
        QCOMPARE(tool.exitCode(), 0);
        Reader reader(path);
        const QString name
            = reader.scalar(QStringLiteral("SELECT ProductName FROM Products WHERE ProductID = 1"))
                  .toString();
        // Stricter than arabicNames: the first character itself must be Arabic, not just some
        // character in the name.
        QVERIFY2(name.front().script() == QChar::Script_Arabic, qPrintable(name));
        QCOMPARE(reader.scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 3);
    }
#endif

private:
    // Shared by most tests and deleted with its contents along with the test object. File names in
    // it must not clash between tests, since the generator refuses existing files by default.
    QTemporaryDir m_dir;
    // The reference file written by initTestCase with default options; the other tests only read
    // it or check that it cannot be overwritten.
    QString m_path;
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestDemoGenerator)
#include "tst_demogenerator.moc"
