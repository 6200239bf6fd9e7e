/*
 * Imports SQLite and Access order databases into PostgreSQL or a new SQLite file and checks that
 * the copy holds the same data and keeps the same rules. A test builds or finds a source, runs the
 * import functions or the command line tool on it, then reads the target back. invoicesOf() turns
 * a database into comparable text, while refusalOf() tries one statement and reports whether the
 * engine took it. Tests with a "server" column repeat their checks on both kinds of target. The
 * import functions report trouble by throwing Failure, whose description the tests examine.
 */
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/databaseaddress.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "platform/import/accessimport.h"
#include "platform/import/sqliteimport.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#include <optional>

using namespace Brellin;
using Brellin::Test::Engine;
using Brellin::Test::TestDatabase;

namespace {

// Every invoice of the browse set as the window shows it: number, customer, dates, freight,
// its lines with their amounts, and its order total.
QStringList invoicesOf(const QString &address)
{
    Connection connection;
    connection.open(address);
    Recordset rs;
    // The command comes from the connection's own dialect, so one function reads both engines. The
    // results are compared as lists, so the order of the invoices counts too.
    rs.open(connection, connection.dialect().browseCommand());
    QStringList invoices;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList fields;
        for (const char *name : { "OrderID", "CustomerID", "CompanyName", "SalesName", "OrderDate",
                 "RequiredDate", "Freight" })
            fields << rs.value(QString::fromLatin1(name)).toString();
        // The chapter holds the lines of the order the recordset stands on, so it is read before
        // moving to the next one.
        Recordset lines = rs.chapter();
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            for (const char *name : { "ProductID", "UnitPrice", "Quantity", "Discount", "Amount" })
                fields << lines.value(QString::fromLatin1(name)).toString();
        }
        Recordset total;
        total.open(connection, connection.dialect().orderTotalStatement(),
            { rs.value(QStringLiteral("OrderID")) });
        // An order without a total still adds an empty field, so the total keeps its place at the
        // end. An order with two lines gives 7 + 2 * 5 + 1 = 18 fields.
        fields << (total.hasCurrent() ? total.value(QStringLiteral("OrderTotal")).toString()
                                      : QString());
        invoices << fields.join(u'|');
    }
    return invoices;
}

// The path is fixed when the test is compiled, and the file may be absent where it runs. Tests
// that need it check for it first and skip themselves.
QString accessSource()
{
    return QStringLiteral(ACCESS_ORDER_DATABASE);
}

// A SQLite source with every kind of rule a table can have, and one row of each table.
void makeRuleSource(const QString &path)
{
    // A file left at this path would already hold the tables, and CREATE TABLE would fail.
    QFile::remove(path);
    const QString name = QStringLiteral("rules-source");
    {
        // The connection has a name of its own, and the handle and its queries live only in this
        // block: removeDatabase() below must find none of them still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        // Run in this order, as the index and the rows need their tables. The tests rely on the
        // values: ID 1 and Code 'A' are taken in Parent, and the pair of ParentID 1 and Price 10
        // in Child. The row's Quantity of 2 differs from the default of 1, so a default can be
        // told from a copied value.
        for (const char *statement : {
                 "CREATE TABLE Parent (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                 "Code TEXT NOT NULL UNIQUE, Kind TEXT DEFAULT 'plain ''one''', "
                 "Made DATETIME DEFAULT CURRENT_TIMESTAMP)",
                 "CREATE TABLE Child (ParentID INTEGER NOT NULL REFERENCES Parent(ID) "
                 "ON DELETE CASCADE, Quantity INTEGER NOT NULL DEFAULT 1 CHECK (Quantity > 0), "
                 "Discount REAL NOT NULL DEFAULT 0, "
                 "Price REAL CONSTRAINT PriceNotNegative CHECK (Price >= 0), "
                 "Freight REAL DEFAULT (0), Note TEXT CHECK (length(Note) <= 5), "
                 "CHECK (Discount BETWEEN 0 AND 1))",
                 "CREATE UNIQUE INDEX ChildPricePerParent ON Child (ParentID, Price)",
                 "INSERT INTO Parent (ID, Code) VALUES (1, 'A')",
                 "INSERT INTO Child (ParentID, Quantity, Discount, Price, Freight) "
                 "VALUES (1, 2, 0.5, 10, 3)",
             }) {
            QSqlQuery query(db);
            QVERIFY2(
                query.exec(QString::fromLatin1(statement)), qPrintable(query.lastError().text()));
        }
    }
    QSqlDatabase::removeDatabase(name);
}

// Runs a statement on an imported database (a SQLite file with its foreign keys checked, or a
// server URI); the engine's refusal, or empty when it took the statement.
QString refusalOf(const QString &target, const QString &statement)
{
    // A statement that is accepted stays in the database, and callers look at its effect
    // afterwards through a connection of their own.
    Connection connection;
    connection.open(target);
    QSqlQuery query(connection.database());
    // SQLite checks foreign keys only on connections that ask for it. Without this a row with an
    // unknown parent would be taken, and a cascading deletion would leave the lines behind.
    if (!target.contains(QStringLiteral("://")))
        query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    if (query.exec(statement))
        return {};
    const QString text = query.lastError().text();
    // An empty result means accepted, so a refusal for which the driver has no text needs some
    // words.
    return text.isEmpty() ? QStringLiteral("refused") : text;
}

} // namespace

// Bringing a SQLite order database, or an Access one, onto the test run's PostgreSQL server:
// the copy shows the same invoices with the same numbers and values.
class tst_ServerImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sqliteCopyShowsTheSameInvoices()
    {
        TestDatabase source;
        source.addStandardRows();
        // Awkward stored values: a price of a third, a discount of many digits, a whole price
        // stored as a whole number, an order numbered past the others, a line order that is
        // not the product order.
        source.exec(QStringLiteral("INSERT INTO Orders VALUES (10248, 'VINET', 2, '1996-07-04', "
                                   "'1996-08-01 10:30:00', 32.38)"));
        source.addLine(10248, 72, 1.0 / 3.0, 7, 0.12345);
        source.addLine(10248, 11, 14.0, 12);
        source.exec(QStringLiteral("INSERT INTO [Order Details] VALUES (10248, 42, 9, 10, 0)"));
        TestDatabase server(TestDatabase::Empty, Engine::PostgreSQL);

        // The last argument says whether tables already on the server may be replaced. The server
        // database is empty here, so false is enough.
        const QList<ImportedTable> tables = importToServer(source.path(), server.path(), false);
        QCOMPARE(tables.size(), 5);
        QCOMPARE(server.orders(), source.orders());
        QCOMPARE(server.lines(), source.lines());
        // Read as text to see each digit: the shortest form that gives the same double back is
        // 0.3333333333333333. A price rounded on the way would print differently.
        QCOMPARE(server.rows(QStringLiteral(
                     "SELECT CAST(UnitPrice AS text) FROM [Order Details] WHERE ProductID = 72 "
                     "AND OrderID = 10248")),
            QStringList { QString::number(1.0 / 3.0, 'g', QLocale::FloatingPointShortest) });
        QCOMPARE(invoicesOf(server.path()), invoicesOf(source.path()));
        // New orders are numbered on from the last one brought over.
        QCOMPARE(server.addOrder(QStringLiteral("ALFKI"), 1), 10249);
    }

    // The demo database comes over whole.
    void demoDatabaseComesOverWhole()
    {
        TestDatabase server(TestDatabase::Empty, Engine::PostgreSQL);
        TestDatabase demo(TestDatabase::Empty);
        // Only the path of this database is wanted. It is closed and its file removed so that the
        // generator writes a fresh one there.
        demo.close();
        QFile::remove(demo.path());
        QProcess gendb;
        gendb.start(QStringLiteral(GENDB_TOOL), { QStringLiteral("--output"), demo.path() });
        QVERIFY(gendb.waitForFinished(60000));
        QCOMPARE(gendb.exitCode(), 0);
        importToServer(demo.path(), server.path(), false);
        const QStringList invoices = invoicesOf(demo.path());
        // The count is checked by itself, because two equally empty or shortened lists would also
        // compare as equal.
        QCOMPARE(invoices.size(), 830);
        QCOMPARE(invoicesOf(server.path()), invoices);
    }

    // Tables the server database holds already are kept unless replacing is asked for; a
    // value that cannot travel ends the import with nothing written.
    void existingTablesAndBadValuesLeaveTheServerAsItWas()
    {
        TestDatabase source;
        source.addStandardRows();
        TestDatabase server(TestDatabase::WithSchema, Engine::PostgreSQL);
        // This customer is not in the source, so finding it alone in the table later shows that
        // the import changed nothing.
        server.addCustomer(QStringLiteral("KEEP1"), QStringLiteral("Kept"));
        try {
            importToServer(source.path(), server.path(), false);
            // Reached only if the import returns without throwing.
            QFAIL("the import should have been refused");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(
                         QStringLiteral("already holds the table 'Customers'")),
                qPrintable(failure.description()));
        }
        QCOMPARE(server.rows(QStringLiteral("SELECT CustomerID FROM Customers")),
            QStringList { "KEEP1" });

        // SQLite stores text in a date column without complaint, so the bad value is first met
        // during the import.
        source.exec(QStringLiteral("UPDATE Orders SET OrderDate = 'soon' WHERE OrderID = 3"));
        try {
            // Replacing is allowed this time, so the existing tables do not stop the import and
            // the date has to.
            importToServer(source.path(), server.path(), true);
            QFAIL("the import should have failed");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(QStringLiteral("'soon'")),
                qPrintable(failure.description()));
        }
        // KEEP1 is still the only customer although replacing was asked for: the failed import
        // took nothing away and left no rows of its own.
        QCOMPARE(server.rows(QStringLiteral("SELECT CustomerID FROM Customers")),
            QStringList { "KEEP1" });
        QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 0);

        // With the date mended the same call goes through, so it was that value alone that had
        // stopped it.
        source.exec(QStringLiteral("UPDATE Orders SET OrderDate = '1996-07-08' WHERE OrderID = 3"));
        importToServer(source.path(), server.path(), true);
        QCOMPARE(server.orders(), source.orders());
    }

    // The rules of a SQLite source hold on either target: each row the source refuses, the
    // target refuses too, and a row that leaves columns out gets the source's defaults.
    void sqliteRulesHoldOnTheTarget_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("refused");
        // Each statement breaks just the rule it is named after and is sound otherwise, so a
        // refusal can be put down to that rule. For example, the row with Quantity 0 has a known
        // parent and an unused price. The names are quoted because PostgreSQL would otherwise fold
        // them to lower case.
        const QList<QPair<const char *, const char *>> breaking {
            { "NOT NULL", R"(INSERT INTO "Parent" ("Code") VALUES (NULL))" },
            { "UNIQUE", R"(INSERT INTO "Parent" ("Code") VALUES ('A'))" },
            { "PRIMARY KEY", R"(INSERT INTO "Parent" ("ID", "Code") VALUES (1, 'B'))" },
            { "CHECK on a column",
                R"(INSERT INTO "Child" ("ParentID", "Quantity", "Price") VALUES (1, 0, 1))" },
            { "named CHECK", R"(INSERT INTO "Child" ("ParentID", "Price") VALUES (1, -1))" },
            { "CHECK of the table",
                R"(INSERT INTO "Child" ("ParentID", "Discount", "Price") VALUES (1, 1.5, 2))" },
            { "CHECK with a function",
                R"(INSERT INTO "Child" ("ParentID", "Price", "Note") VALUES (1, 3, 'too long'))" },
            { "FOREIGN KEY", R"(INSERT INTO "Child" ("ParentID", "Price") VALUES (99, 4))" },
            { "unique index", R"(INSERT INTO "Child" ("ParentID", "Price") VALUES (1, 10))" },
        };
        // Nine breaking statements and one sound row for each target make 20 rows, named like
        // "file: UNIQUE".
        for (const bool server : { false, true }) {
            const char *engine = server ? "server" : "file";
            for (const auto &[rule, statement] : breaking)
                QTest::addRow("%s: %s", engine, rule)
                    << server << QString::fromUtf8(statement) << true;
            // Guards against a target that refuses everything. It leaves out Quantity, Discount
            // and Freight, whose defaults are looked at afterwards.
            QTest::addRow("%s: a sound row", engine)
                << server
                << QStringLiteral(R"(INSERT INTO "Child" ("ParentID", "Price") VALUES (1, 5))")
                << false;
        }
    }
    void sqliteRulesHoldOnTheTarget()
    {
        QFETCH(bool, server);
        QFETCH(QString, statement);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("rules.db"));
        makeRuleSource(source);
        // The source itself refuses the row (and its copy is made before the row is tried).
        const QString copy = dir.filePath(QStringLiteral("untouched.db"));
        // The statement is tried on a copy, since a sound row would stay in the source and be
        // imported with it, and the same insert would then break the unique index on the target.
        QVERIFY(QFile::copy(source, copy));
        QCOMPARE(!refusalOf(copy, statement).isEmpty(), refused);

        // Filled only for server rows, so file rows create no PostgreSQL database. It is declared
        // out here to outlive the import and the queries below.
        std::optional<TestDatabase> database;
        QString target = dir.filePath(QStringLiteral("copy.db"));
        if (server) {
            database.emplace(TestDatabase::Empty, Engine::PostgreSQL);
            target = database->path();
            importToServer(source, target, false);
        } else {
            importToSqlite(source, target, false);
        }
        const QString refusal = refusalOf(target, statement);
        // The two must differ: a statement to be refused needs a message, and a sound one needs an
        // empty text.
        QVERIFY2(refusal.isEmpty() != refused, qPrintable(refusal));
        if (refused)
            return;
        // The defaults filled what the row left out.
        Connection connection;
        connection.open(target);
        QSqlQuery query(connection.database());
        // Price 5 picks the row just inserted, as the imported one has 10.
        QVERIFY(query.exec(QStringLiteral(
            R"(SELECT "Quantity", "Discount", "Freight" FROM "Child" WHERE "Price" = 5)")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
        QCOMPARE(query.value(1).toDouble(), 0.0);
        QCOMPARE(query.value(2).toDouble(), 0.0);
        // No ID is given, so the target numbers the row itself. The imported parent has ID 1, and
        // the expected 2 shows that counting goes on after the copied rows instead of colliding
        // with them.
        QVERIFY(query.exec(QStringLiteral(R"(INSERT INTO "Parent" ("Code") VALUES ('C'))")));
        QVERIFY(query.exec(QStringLiteral(
            R"(SELECT "ID", "Kind", "Made" IS NOT NULL FROM "Parent" WHERE "Code" = 'C')")));
        // The time itself cannot be foretold, so the query only asks whether there is one. The
        // doubled quotes of the default in the source stand for single ones in its value.
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 2);
        QCOMPARE(query.value(1).toString(), QStringLiteral("plain 'one'"));
        QVERIFY(query.value(2).toBool());
    }

    // A source whose rows break its own foreign keys (SQLite checks them only when asked) is
    // not copied: the message names the tables, and nothing is written.
    void rowsBreakingAForeignKeyAreNotCopied_data()
    {
        QTest::addColumn<bool>("server");
        QTest::newRow("file") << false;
        QTest::newRow("server") << true;
    }
    void rowsBreakingAForeignKeyAreNotCopied()
    {
        QFETCH(bool, server);
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("rules.db"));
        makeRuleSource(source);
        {
            // Parent 42 does not exist, and the insert must succeed for the test to mean anything.
            // The block closes the connection before the import opens the file.
            Connection connection;
            connection.open(source);
            QSqlQuery query(connection.database());
            QVERIFY(query.exec(
                QStringLiteral(R"(INSERT INTO "Child" ("ParentID", "Price") VALUES (42, 1))")));
        }
        std::optional<TestDatabase> database;
        const QString file = dir.filePath(QStringLiteral("copy.db"));
        // Stays empty if nothing is thrown, and the check of its beginning then fails, so no QFAIL
        // is needed in the try block.
        QString message;
        try {
            if (server) {
                database.emplace(TestDatabase::Empty, Engine::PostgreSQL);
                importToServer(source, database->path(), false);
            } else {
                importToSqlite(source, file, false);
            }
        } catch (const Failure &failure) {
            message = failure.description();
        }
        QVERIFY2(message.startsWith(
                     QStringLiteral("The SQLite database '%1' cannot be imported: ").arg(source)),
            qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("'Child'"))
                && message.contains(QStringLiteral("'Parent'")),
            qPrintable(message));
        // Counts tables, not rows: even empty ones left behind by the refused import would fail
        // this. For a file target, the file itself must not be there.
        if (server)
            QCOMPARE(database
                         ->scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE "
                                                 "schemaname = current_schema()"))
                         .toInt(),
                0);
        else
            QVERIFY(!QFile::exists(file));
    }

    // What cannot be carried over is said, never dropped in silence: a CHECK that is not a
    // plain condition on the columns, a default that is an expression.
    void rulesThatCannotTravelAreListed()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("odd.db"));
        {
            const QString name = QStringLiteral("odd");
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setDatabaseName(source);
                QVERIFY(db.open());
                QSqlQuery query(db);
                // One rule of each sort: typeof() belongs to SQLite, lower('X') is an expression
                // and no plain value, and the CHECK on C is a simple comparison that can be
                // carried over.
                QVERIFY(query.exec(
                    QStringLiteral("CREATE TABLE T (A INTEGER CHECK (typeof(A) = 'integer'), "
                                   "B TEXT DEFAULT (lower('X')), C INTEGER CHECK (C > 0))")));
            }
            QSqlDatabase::removeDatabase(name);
        }
        const QString copy = dir.filePath(QStringLiteral("copy.db"));
        const QList<ImportedTable> tables = importToSqlite(source, copy, false);
        QCOMPARE(tables.size(), 1);
        // The list is compared whole, so the order of the notes and their exact wording count, and
        // a further note about C would fail as well.
        QCOMPARE(tables[0].notes,
            (QStringList { QStringLiteral("not carried over: the default of the column 'B' "
                                          "(lower('X')): it is no plain value"),
                QStringLiteral("not carried over: the CHECK constraint (typeof(A) = 'integer'): "
                               "it calls typeof()") }));
        // With the typeof() check left behind, as the notes say, it is the CHECK on C that has to
        // refuse this 0.
        QVERIFY(!refusalOf(copy, QStringLiteral("INSERT INTO T (C) VALUES (0)")).isEmpty());
    }

    // The Access file's required fields, keys and enforced relationships hold on either
    // target: each row Access refuses, the target refuses too; a deletion its relationship
    // cascades reaches the lines.
    void accessRulesHoldOnTheTarget_data()
    {
        QTest::addColumn<bool>("server");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("refused");
        // The statements lean on rows of the Access file: order 10248 exists and already has a
        // line for product 11, which the last one repeats. Product 99999 and customer NOONE are
        // expected to be unknown.
        const QList<QPair<const char *, const char *>> breaking {
            { "relationship to Products",
                R"(INSERT INTO "Order Details" ("OrderID", "ProductID", "UnitPrice", "Quantity", "Discount") VALUES (10248, 99999, 1, 1, 0))" },
            { "relationship to Customers",
                R"(UPDATE "Orders" SET "CustomerID" = 'NOONE' WHERE "OrderID" = 10248)" },
            { "required field", R"(INSERT INTO "Customers" ("CustomerID") VALUES ('NEWCO'))" },
            { "primary key",
                R"(INSERT INTO "Order Details" ("OrderID", "ProductID", "UnitPrice", "Quantity", "Discount") VALUES (10248, 11, 1, 1, 0))" },
        };
        for (const bool server : { false, true }) {
            const char *engine = server ? "server" : "file";
            for (const auto &[rule, statement] : breaking)
                QTest::addRow("%s: %s", engine, rule)
                    << server << QString::fromUtf8(statement) << true;
            // This one must be accepted. A relationship carried over without its cascade would
            // refuse the deletion, as the order still has lines.
            QTest::addRow("%s: a deletion the relationship cascades", engine)
                << server << QStringLiteral(R"(DELETE FROM "Orders" WHERE "OrderID" = 10248)")
                << false;
        }
    }
    void accessRulesHoldOnTheTarget()
    {
        QFETCH(bool, server);
        QFETCH(QString, statement);
        QFETCH(bool, refused);
        // Checked before any database is made, and in each row, since QSKIP ends only the current
        // one.
        if (!QFile::exists(accessSource()))
            QSKIP(qPrintable(
                QStringLiteral("The Access order database %1 is not there").arg(accessSource())));
        QTemporaryDir dir;
        std::optional<TestDatabase> database;
        QString target = dir.filePath(QStringLiteral("nwind.db"));
        if (server) {
            database.emplace(TestDatabase::Empty, Engine::PostgreSQL);
            target = database->path();
            // The same two import functions take an Access file here and a SQLite file in the
            // tests above.
            importToServer(accessSource(), target, false);
        } else {
            importToSqlite(accessSource(), target, false);
        }
        const QString refusal = refusalOf(target, statement);
        QVERIFY2(refusal.isEmpty() != refused, qPrintable(refusal));
        if (refused)
            return;
        Connection connection;
        connection.open(target);
        QSqlQuery query(connection.database());
        // No statement deleted these lines directly, so a count of 0 means the deletion of the
        // order reached them.
        QVERIFY(query.exec(
            QStringLiteral(R"(SELECT count(*) FROM "Order Details" WHERE "OrderID" = 10248)")));
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 0);
    }

    // Imports one Access file twice, into SQLite and into PostgreSQL, and holds the copies against
    // each other. invoicesOf() reads the SQLite copy in place of the Access file.
    void accessFileToTheServer()
    {
        if (!QFile::exists(accessSource()))
            QSKIP(qPrintable(
                QStringLiteral("The Access order database %1 is not there").arg(accessSource())));
        TestDatabase server(TestDatabase::Empty, Engine::PostgreSQL);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("nwind.db"));
        const QList<ImportedTable> toFile = importAccessToSqlite(accessSource(), file, false);
        const QList<ImportedTable> toServer = importToServer(accessSource(), server.path(), false);
        // Comes before the loop, which uses the same index in both lists. A mismatch ends the test
        // here.
        QCOMPARE(toServer.size(), toFile.size());
        for (int i = 0; i < toFile.size(); ++i) {
            QCOMPARE(toServer[i].name, toFile[i].name);
            QCOMPARE(toServer[i].rows, toFile[i].rows);
        }
        const QStringList invoices = invoicesOf(file);
        QCOMPARE(invoices.size(), 830);
        QCOMPARE(invoicesOf(server.path()), invoices);
    }

    // --from a SQLite file --to a new file copies it with its rules; table names reach the
    // terminal with their control characters escaped.
    void commandLineToolCopiesASqliteFile()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath(QStringLiteral("rules.db"));
        makeRuleSource(source);
        {
            // The table name holds an escape and a bell character around text. Printed raw, a
            // terminal would take it as an order to change its window title.
            Connection connection;
            connection.open(source);
            QSqlQuery query(connection.database());
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE \"T\x1b]0;pwned\x07\" (A INTEGER)")));
        }
        const QString target = dir.filePath(QStringLiteral("copy.db"));
        QProcess tool;
        tool.start(QStringLiteral(IMPORT_TOOL),
            { QStringLiteral("--from"), source, QStringLiteral("--to"), target });
        QVERIFY(tool.waitForFinished(60000));
        const QString out = QString::fromUtf8(tool.readAllStandardOutput());
        QCOMPARE(tool.exitCode(), 0);
        // Parent and Child follow each other directly, so neither has a note below its row count:
        // their rules came over completely.
        QVERIFY2(out.contains(QStringLiteral("Parent: 1 rows\nChild: 1 rows\n")), qPrintable(out));
        // The control characters are expected as visible text, a backslash with x1b or x07, and
        // the next check makes sure the raw ones are nowhere in the output.
        QVERIFY2(out.contains(QStringLiteral("T\\x1b]0;pwned\\x07: 0 rows\n")), qPrintable(out));
        QVERIFY(!out.contains(QChar(0x1b)) && !out.contains(QChar(0x07)));
        // Parent 99 does not exist, so a refusal shows that the tool carried the foreign key along
        // with the rows.
        QVERIFY(!refusalOf(
            target, QStringLiteral(R"(INSERT INTO "Child" ("ParentID", "Price") VALUES (99, 4))"))
                     .isEmpty());
    }

    // Runs the tool three times on the same source and server, and the order matters: the first
    // run fills the empty database, the second must stop at the tables found there, and the third
    // replaces them with --force.
    void commandLineTool()
    {
        TestDatabase source;
        source.addStandardRows();
        TestDatabase server(TestDatabase::Empty, Engine::PostgreSQL);
        const QString password = Test::TestServer::password();
        // Returns the exit code and hands both output streams back through the pointers, so each
        // run can be judged on all three.
        auto run = [&](const QStringList &extra, QString *out, QString *err) {
            QProcess tool;
            tool.start(QStringLiteral(IMPORT_TOOL),
                QStringList {
                    QStringLiteral("--from"), source.path(), QStringLiteral("--to"), server.path() }
                    + extra);
            tool.waitForFinished(60000);
            *out = QString::fromUtf8(tool.readAllStandardOutput());
            *err = QString::fromUtf8(tool.readAllStandardError());
            return tool.exitCode();
        };
        QString out, err;
        QCOMPARE(run({}, &out, &err), 0);
        QVERIFY2(out.contains(QStringLiteral("Orders: 3 rows\n")), qPrintable(out));
        // The column the server adds is said.
        QVERIFY2(out.contains(QStringLiteral("rows\n  added on the server: the column LineID")),
            qPrintable(out));
        // The server's address carries the password and the tool prints that address, so the
        // output must show the masked form and not the password.
        QVERIFY(!out.contains(password));
        QVERIFY(out.contains(QStringLiteral(":****@")));
        // The refusal is reported by exit code 1 and a message on the error stream, which also
        // tells the user about --force.
        QCOMPARE(run({}, &out, &err), 1);
        QVERIFY2(err.contains(QStringLiteral(
                     "already holds the table 'Customers'. Use --force to replace it.")),
            qPrintable(err));
        QCOMPARE(run({ QStringLiteral("--force") }, &out, &err), 0);
        QCOMPARE(server.orders(), source.orders());
    }
};

QTEST_GUILESS_MAIN(tst_ServerImport)
#include "tst_serverimport.moc"
