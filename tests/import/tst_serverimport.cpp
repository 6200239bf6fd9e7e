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
#include <QTemporaryDir>
#include <QTest>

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
    rs.open(connection, connection.dialect().browseCommand());
    QStringList invoices;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        QStringList fields;
        for (const char *name : { "OrderID", "CustomerID", "CompanyName", "SalesName", "OrderDate",
                 "RequiredDate", "Freight" })
            fields << rs.value(QString::fromLatin1(name)).toString();
        Recordset lines = rs.chapter();
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            for (const char *name : { "ProductID", "UnitPrice", "Quantity", "Discount", "Amount" })
                fields << lines.value(QString::fromLatin1(name)).toString();
        }
        Recordset total;
        total.open(connection, connection.dialect().orderTotalStatement(),
            { rs.value(QStringLiteral("OrderID")) });
        fields << (total.hasCurrent() ? total.value(QStringLiteral("OrderTotal")).toString()
                                      : QString());
        invoices << fields.join(u'|');
    }
    return invoices;
}

QString accessSource()
{
    return QStringLiteral(ACCESS_ORDER_DATABASE);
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

        const QList<ImportedTable> tables = importToServer(source.path(), server.path(), false);
        QCOMPARE(tables.size(), 5);
        QCOMPARE(server.orders(), source.orders());
        QCOMPARE(server.lines(), source.lines());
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
        demo.close();
        QFile::remove(demo.path());
        QProcess gendb;
        gendb.start(QStringLiteral(GENDB_TOOL), { QStringLiteral("--output"), demo.path() });
        QVERIFY(gendb.waitForFinished(60000));
        QCOMPARE(gendb.exitCode(), 0);
        importToServer(demo.path(), server.path(), false);
        const QStringList invoices = invoicesOf(demo.path());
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
        server.addCustomer(QStringLiteral("KEEP1"), QStringLiteral("Kept"));
        try {
            importToServer(source.path(), server.path(), false);
            QFAIL("the import should have been refused");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(
                         QStringLiteral("already holds the table 'Customers'")),
                qPrintable(failure.description()));
        }
        QCOMPARE(server.rows(QStringLiteral("SELECT CustomerID FROM Customers")),
            QStringList { "KEEP1" });

        source.exec(QStringLiteral("UPDATE Orders SET OrderDate = 'soon' WHERE OrderID = 3"));
        try {
            importToServer(source.path(), server.path(), true);
            QFAIL("the import should have failed");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(QStringLiteral("'soon'")),
                qPrintable(failure.description()));
        }
        QCOMPARE(server.rows(QStringLiteral("SELECT CustomerID FROM Customers")),
            QStringList { "KEEP1" });
        QCOMPARE(server.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 0);

        source.exec(QStringLiteral("UPDATE Orders SET OrderDate = '1996-07-08' WHERE OrderID = 3"));
        importToServer(source.path(), server.path(), true);
        QCOMPARE(server.orders(), source.orders());
    }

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
        QCOMPARE(toServer.size(), toFile.size());
        for (int i = 0; i < toFile.size(); ++i) {
            QCOMPARE(toServer[i].name, toFile[i].name);
            QCOMPARE(toServer[i].rows, toFile[i].rows);
        }
        const QStringList invoices = invoicesOf(file);
        QCOMPARE(invoices.size(), 830);
        QCOMPARE(invoicesOf(server.path()), invoices);
    }

    void commandLineTool()
    {
        TestDatabase source;
        source.addStandardRows();
        TestDatabase server(TestDatabase::Empty, Engine::PostgreSQL);
        const QString password = Test::TestServer::password();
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
        QVERIFY(!out.contains(password));
        QVERIFY(out.contains(QStringLiteral(":****@")));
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
