#include "platform/core/failure.h"
#include "platform/data/compatibility.h"
#include "platform/data/connection.h"
#include "platform/data/databaseaddress.h"
#include "platform/data/datevalues.h"
#include "platform/data/providertypes.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"
#include "tests/support/enginerows.h"
#include "tests/support/hostileaddresses.h"
#include "tests/support/testdatabase.h"
#include "tests/support/testserver.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <memory>

#include <atomic>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Brellin;

namespace {

// A fake database server on 127.0.0.1: it declines TLS (and GSS encryption) with 'N', asks for
// the password in clear, and keeps every byte a client sends it.
class CleartextServer {
public:
    CleartextServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), size) != 0
            || ::listen(m_listener, 4) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &size) != 0)
            qFatal("the fake server cannot listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~CleartextServer()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_listener);
    }
    int port() const { return m_port; }
    QByteArray received() const
    {
        const std::lock_guard lock(m_mutex);
        return m_received;
    }

private:
    void serve()
    {
        while (!m_stop) {
            pollfd wait { m_listener, POLLIN, 0 };
            if (::poll(&wait, 1, 50) <= 0)
                continue;
            const int client = ::accept(m_listener, nullptr, nullptr);
            if (client < 0)
                continue;
            talk(client);
            ::close(client);
        }
    }
    // Reads exactly n bytes, giving up after a few seconds of silence or at the end.
    bool readAll(int fd, char *into, size_t n)
    {
        while (n > 0) {
            pollfd wait { fd, POLLIN, 0 };
            if (::poll(&wait, 1, 5000) <= 0)
                return false;
            const ssize_t got = ::read(fd, into, n);
            if (got <= 0)
                return false;
            keep(into, size_t(got));
            into += got;
            n -= size_t(got);
        }
        return true;
    }
    void keep(const char *bytes, size_t n)
    {
        const std::lock_guard lock(m_mutex);
        m_received.append(bytes, qsizetype(n));
    }
    void talk(int client)
    {
        for (;;) {
            // A message without a type: its length, then a request code or a protocol version.
            char head[8];
            if (!readAll(client, head, 8))
                return;
            const quint32 length = ntohl(*reinterpret_cast<const quint32 *>(head));
            const quint32 code = ntohl(*reinterpret_cast<const quint32 *>(head + 4));
            if (length < 8 || length > 10000)
                return;
            QByteArray rest(qsizetype(length - 8), 0);
            if (!readAll(client, rest.data(), size_t(rest.size())))
                return;
            if (code == 80877103 || code == 80877104) { // SSLRequest, GSSENCRequest
                (void)!::write(client, "N", 1);
                continue;
            }
            // The startup message: ask for the password in clear and read the answer.
            const char ask[] = { 'R', 0, 0, 0, 8, 0, 0, 0, 3 };
            (void)!::write(client, ask, sizeof ask);
            char answer[5];
            if (!readAll(client, answer, 5))
                return;
            const quint32 size = ntohl(*reinterpret_cast<const quint32 *>(answer + 1));
            QByteArray password(qsizetype(std::min<quint32>(size, 10000) - 4), 0);
            readAll(client, password.data(), size_t(password.size()));
            return;
        }
    }

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop = false;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    std::thread m_thread;
};

} // namespace
using Brellin::Test::Engine;
using Brellin::Test::TestDatabase;

Q_DECLARE_METATYPE(std::vector<int>)

// The connection, the recordsets and the statements of the order database, on real SQLite
// files and on the test run's PostgreSQL server (rows "sqlite" and "postgresql").
class tst_DataLayer : public QObject {
    Q_OBJECT

private:
    static std::vector<int> orderIds(Recordset &rs)
    {
        std::vector<int> ids;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            ids.push_back(rs.value(QStringLiteral("OrderID")).toInt());
        return ids;
    }

    // The standard rows and enough orders for several windows of a key set: customers
    // ALFKI, BONAP and VINET in turn, one order of a customer that is gone, one of a sales
    // person that is gone, one without a sales person, and orders without lines.
    static void addManyOrders(TestDatabase &db, int orders)
    {
        db.addStandardRows();
        db.db().transaction();
        const QStringList customers
            = { QStringLiteral("VINET"), QStringLiteral("ALFKI"), QStringLiteral("BONAP") };
        for (int i = 0; i < orders; ++i) {
            const int id = db.addOrder(customers[i % 3], 1 + i % 2, QStringLiteral("1997-01-01"),
                QStringLiteral("1997-02-01"), i + 0.5);
            if (i % 7 != 3)
                db.addLine(id, i % 2 ? 42 : 72, 1.0 + i, 1 + i % 4);
            if (i % 5 == 0)
                db.addLine(id, 11, 14.0, 2, 0.25);
        }
        db.addOrder(QStringLiteral("GONE1"), 1);
        db.addOrder(QStringLiteral("ALFKI"), 99);
        db.exec(
            QStringLiteral("INSERT INTO Orders (CustomerID, EmployeeID) VALUES ('BONAP', NULL)"));
        db.db().commit();
    }

    // A database of many orders with a connection and its static browse set.
    struct ManyOrders {
        TestDatabase db;
        Connection connection;
        Recordset whole;
        explicit ManyOrders(Engine engine) : db(TestDatabase::WithSchema, engine)
        {
            addManyOrders(db, 300);
            connection.open(db.path());
            whole.open(connection, connection.dialect().browseCommand());
        }
        Recordset keySet()
        {
            Recordset keys;
            keys.open(connection, connection.dialect().browseKeySet());
            return keys;
        }
    };

    // Everything a recordset shows at its place: its position, the order's values and lines.
    static QString shown(const Recordset &rs)
    {
        if (!rs.hasCurrent())
            return QStringLiteral("none at %1").arg(rs.absolutePosition());
        QStringList values { QString::number(rs.absolutePosition()) };
        for (const QString &name : rs.fieldNames()) {
            if (name != QLatin1String("ChildCMD"))
                values.append(rs.value(name).toString());
        }
        Recordset lines = rs.chapter();
        for (lines.moveFirst(); !lines.eof(); lines.moveNext()) {
            for (int c = 0; c < lines.fieldNames().size(); ++c)
                values.append(lines.value(c).toString());
        }
        return values.join(u'|');
    }

    // Why opening the path failed; "opened" when it did not.
    static QString openFailure(Connection &connection, const QString &path)
    {
        try {
            connection.open(path);
        } catch (const Failure &failure) {
            return failure.description();
        }
        return QStringLiteral("opened");
    }

    // The bytes of a real database file, changed at one offset.
    static QByteArray databaseBytes(int offset = -1, char value = 0)
    {
        TestDatabase db;
        db.addStandardRows();
        db.close();
        QFile file(db.path());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QByteArray bytes = file.readAll();
        if (offset >= 0)
            bytes[offset] = value;
        return bytes;
    }

private Q_SLOTS:
    void openRefusesWhatIsNotADatabase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
        QTest::addColumn<QString>("cause");
        const QString noFile = QStringLiteral("There is no file at this path.");
        const QString notADatabase = QStringLiteral("The file is not a database.");
        const QString damaged = QStringLiteral("The database file is damaged.");
        const QString tooNew = QStringLiteral("The database file was written by a newer version of "
                                              "the database engine than this program reads.");
        QTest::newRow("missing file") << "missing.mdb" << QByteArray() << noFile;
        QTest::newRow("missing file with apostrophe")
            << "it's missing.db" << QByteArray() << noFile;
        QTest::newRow("text file")
            << "notes.txt" << QByteArray("these are not tables\n") << notADatabase;
        QTest::newRow("empty file") << "empty.db" << QByteArray("") << notADatabase;
        QTest::newRow("damaged database")
            << "damaged.db" << QByteArray("SQLite format 3\0garbage garbage garbage", 40)
            << damaged;
        QTest::newRow("damaged header") << "header.db" << databaseBytes(21, 65) << damaged;
        QByteArray pages = databaseBytes();
        pages.replace(100, 200, QByteArray(200, '\x7F'));
        QTest::newRow("damaged schema page") << "pages.db" << pages << damaged;
        QTest::newRow("newer file format") << "newer.db" << databaseBytes(18, 3) << tooNew;
        QTest::newRow("newer schema format") << "schema.db" << databaseBytes(47, 5) << tooNew;
    }
    void openRefusesWhatIsNotADatabase()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const bool exists = QTest::currentDataTag() != QByteArray("missing file")
            && QTest::currentDataTag() != QByteArray("missing file with apostrophe");
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        Connection connection;
        QCOMPARE(openFailure(connection, path), cause);
        QVERIFY(!connection.isOpen());
        // Nothing was created or changed on disk.
        QCOMPARE(QFile::exists(path), exists);
        if (exists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), content);
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), exists ? 1 : 0);
    }

    // A folder, a path the system or the engine cannot take, a file that may not be read, one
    // that another program holds locked: each refused with its own cause.
    void openTellsWhyAPathCannotBeOpened_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("cause");
        QTest::newRow("folder") << "folder"
                                << "The path names a folder, not a database file.";
        QTest::newRow("name beyond the system's limit")
            << "long name"
            << "The path is too long for the system to open.";
        QTest::newRow("path beyond the engine's limit")
            << "long path"
            << "The path is too long for the system to open.";
        QTest::newRow("a pipe") << "pipe"
                                << "The path names a device or a pipe, not a database file.";
        QTest::newRow("in use by another program")
            << "locked"
            << "The database file is in use by another program.";
    }
    void openTellsWhyAPathCannotBeOpened()
    {
        QFETCH(QString, kind);
        QFETCH(QString, cause);
        TestDatabase db;
        db.addStandardRows();
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("orders.db"));
        if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("orders.db")));
        } else if (kind == u"long name") {
            path = dir.filePath(QString(300, u'n') + QStringLiteral(".db"));
        } else if (kind == u"long path") {
            // Each folder is a name the system takes; together they pass 512 bytes.
            const QString folders = QStringList(3, QString(200, u'f')).join(u'/');
            QVERIFY(QDir(dir.path()).mkpath(folders));
            path = dir.filePath(folders + QStringLiteral("/orders.db"));
            QVERIFY(QFile::copy(db.path(), path));
        } else if (kind == u"pipe") {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else {
            path = db.path();
            db.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
            db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            db.exec(QStringLiteral("UPDATE Orders SET Freight = 1 WHERE OrderID = 1"));
        }
        Connection connection;
        QCOMPARE(openFailure(connection, path), cause);
        QVERIFY(!connection.isOpen());
        if (kind == u"locked") {
            // Once the other program lets go, the file opens.
            db.exec(QStringLiteral("COMMIT"));
            db.close();
            connection.open(path);
            QVERIFY(connection.isOpen());
        }
    }

    // Every write asks first whether the path still names the file that was opened; reading
    // goes on from the file opened.
    void writesRefuseAReplacedFile_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("unchanged") << "none" << false;
        QTest::newRow("the same file under a new link") << "link" << false;
        QTest::newRow("replaced by another file") << "replace" << true;
        QTest::newRow("moved away") << "move" << true;
        QTest::newRow("deleted") << "delete" << true;
    }
    void writesRefuseAReplacedFile()
    {
        QFETCH(QString, change);
        QFETCH(bool, replaced);
        TestDatabase db;
        db.addStandardRows();
        const QString path = db.path();
        Connection connection;
        connection.open(path);
        QVERIFY(!connection.fileReplaced());

        TestDatabase other;
        other.addStandardRows();
        const QString moved = path + QStringLiteral(".moved");
        if (change == u"link") {
            QCOMPARE(
                ::link(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()),
                0);
            QCOMPARE(std::rename(
                         QFile::encodeName(moved).constData(), QFile::encodeName(path).constData()),
                0);
        } else if (change == u"replace") {
            QVERIFY(other.moveFileOnto(path));
        } else if (change == u"move") {
            QVERIFY(QFile::rename(path, moved));
        } else if (change == u"delete") {
            QVERIFY(QFile::remove(path));
        }
        QCOMPARE(connection.fileReplaced(), replaced);
        const QString refusal = u'\'' + path
            + QStringLiteral("' is no longer the database file that was opened: it was replaced, "
                             "moved or deleted. Nothing was written.");
        const QString update = QStringLiteral("UPDATE Orders SET Freight = 5 WHERE OrderID = 1");
        if (!replaced) {
            QCOMPARE(connection.execute(update), 1);
            Transaction transaction(connection);
            connection.execute(update);
            transaction.commit();
            return;
        }
        const QStringList otherOrders = other.orders();
        for (int step = 0; step < 3; ++step) {
            try {
                if (step == 0)
                    connection.execute(update);
                else if (step == 1)
                    connection.insert(
                        connection.dialect().insertLineStatement(), { 1, 11, 1.0, 1, 0.0 });
                else
                    Transaction transaction(connection);
                QFAIL("written");
            } catch (const Failure &failure) {
                QCOMPARE(failure.description(), refusal);
            }
        }
        QVERIFY(!connection.inTransaction());
        if (change == u"replace")
            QCOMPARE(other.orders(), otherOrders);
        // The rows of the file opened can still be read.
        Recordset rs;
        rs.open(connection, connection.dialect().browseCommand());
        QCOMPARE(rs.recordCount(), 3);
    }

    // The schema check names the table or field at fault, on both engines.
    void schemaCheckNamesWhatIsMissing_data() { Test::addEngineRows(); }
    void schemaCheckNamesWhatIsMissing()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        Connection connection;
        connection.open(db.path());
        checkSchema(connection);
        const auto detailOf = [&connection]() -> QString {
            try {
                checkSchema(connection);
            } catch (const Failure &failure) {
                return failure.detail();
            }
            return {};
        };
        db.exec(QStringLiteral("ALTER TABLE [Order Details] DROP COLUMN Discount"));
        QCOMPARE(detailOf(), QStringLiteral("The table [Order Details] has no field Discount."));
        db.exec(QStringLiteral("DROP TABLE Employees"));
        QCOMPARE(detailOf(), QStringLiteral("The database has no table Employees."));
    }

    void serverDatabaseIsNeverReplaced()
    {
        TestDatabase db(TestDatabase::WithSchema, Engine::PostgreSQL);
        Connection connection;
        connection.open(db.path());
        QVERIFY(!connection.fileReplaced());
        QCOMPARE(connection.execute(QStringLiteral("DELETE FROM \"Orders\"")), 0);
    }

    void openAcceptsAPathThatNeedsEscaping()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a b#c?d%e.db"));
        {
            TestDatabase db;
            QVERIFY(QFile::copy(db.path(), path));
        }
        Connection connection;
        connection.open(path);
        QVERIFY(connection.isOpen());
        Recordset rs;
        rs.open(connection, QStringLiteral("SELECT count(*) AS n FROM Orders"));
        QCOMPARE(rs.value(QStringLiteral("n")).toInt(), 0);
    }

    void providerTypes_data()
    {
        QTest::addColumn<QByteArray>("declared");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("text") << QByteArray("TEXT") << 202 << false;
        QTest::newRow("varchar(5)") << QByteArray("varchar(5)") << 202 << false;
        QTest::newRow("memo") << QByteArray("MEMO") << 203 << false;
        QTest::newRow("integer") << QByteArray("INTEGER") << 3 << true;
        QTest::newRow("smallint") << QByteArray("SMALLINT") << 2 << true;
        QTest::newRow("byte") << QByteArray("BYTE") << 17 << true;
        QTest::newRow("single") << QByteArray("SINGLE") << 4 << true;
        QTest::newRow("real") << QByteArray("REAL") << 5 << true;
        QTest::newRow("decimal(10,2)") << QByteArray("DECIMAL(10,2)") << 131 << true;
        QTest::newRow("currency") << QByteArray("CURRENCY") << 6 << false;
        QTest::newRow("datetime") << QByteArray("DATETIME") << 7 << false;
        QTest::newRow("affinity int") << QByteArray("UNSIGNED BIG INT") << 3 << true;
        QTest::newRow("affinity text") << QByteArray("NATIVE CHARACTER(70)") << 202 << false;
        QTest::newRow("none") << QByteArray("") << 0 << false;
    }
    void providerTypes()
    {
        QFETCH(QByteArray, declared);
        QFETCH(int, code);
        QFETCH(bool, numeric);
        QCOMPARE(providerTypeOfDeclared(declared), code);
        QCOMPARE(isNumericProviderType(code), numeric);
    }

    void browseSetShapesOrdersWithTheirLines_data() { Test::addEngineRows(); }
    void browseSetShapesOrdersWithTheirLines()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        // An order whose customer is gone, one whose sales person is gone, a line whose
        // product is gone, and two identical lines.
        db.addOrder(QStringLiteral("GONE1"), 1);
        db.addOrder(QStringLiteral("ALFKI"), 99);
        const int d = db.addOrder(QStringLiteral("BONAP"), 2, QStringLiteral("1996-07-09"),
            QStringLiteral("1996-08-06"), 1.5);
        db.addLine(d, 11, 14.0, 1);
        db.addLine(d, 11, 14.0, 1);
        db.addLine(d, 999, 1.0, 1);

        Connection connection;
        connection.open(db.path());
        Recordset rs;
        rs.open(connection, connection.dialect().browseCommand());
        QCOMPARE(rs.fieldNames(),
            QStringList({ "OrderID", "OrderDate", "RequiredDate", "Freight", "CustomerID",
                "CompanyName", "City", "Phone", "EmployeeID", "SalesName", "ChildCMD" }));
        // By customer key: ALFKI (2, 3), BONAP (6), VINET (1).
        QCOMPARE(orderIds(rs), std::vector<int>({ 2, 3, 6, 1 }));
        QCOMPARE(rs.recordCount(), 4);

        rs.moveToBookmark(3);
        QCOMPARE(rs.value(QStringLiteral("SalesName")).toString(), QStringLiteral("Andrew Fuller"));
        Recordset lines = rs.chapter(QStringLiteral("ChildCMD"));
        QCOMPARE(lines.fieldNames(),
            QStringList({ "OrderID", "ProductID", "ProductName", "UnitPrice", "Quantity",
                "Discount", "Amount", "LineRowId" }));
        QCOMPARE(lines.recordCount(), 2); // both identical lines, not the one without product
        for (lines.moveFirst(); !lines.eof(); lines.moveNext())
            QCOMPARE(lines.value(QStringLiteral("ProductName")).toString(),
                QStringLiteral("Queso Cabrales"));

        rs.moveLast();
        lines = rs.chapter();
        QCOMPARE(lines.recordCount(), 3);
        QCOMPARE(rs.value(QStringLiteral("OrderDate")).toDateTime(),
            QDateTime(QDate(1996, 7, 4), QTime(0, 0)));
        QCOMPARE(rs.fieldType(QStringLiteral("CustomerID")), int(ProviderType::VarWChar));
    }

    void salesNameIsNullWhenAPartIsNull_data() { Test::addEngineRows(); }
    void salesNameIsNullWhenAPartIsNull()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::Empty, engine);
        db.exec(QStringLiteral("CREATE TABLE Employees (EmployeeID INTEGER PRIMARY KEY, FirstName "
                               "TEXT, LastName TEXT)"));
        db.exec(QStringLiteral(
            "INSERT INTO Employees VALUES (1, 'Nancy', NULL), (2, 'Andrew', 'Fuller')"));
        Connection connection;
        connection.open(db.path());
        Recordset rs;
        rs.open(connection, connection.dialect().employeeListStatement());
        QVERIFY(rs.value(QStringLiteral("SalesName")).isNull());
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("SalesName")).toString(), QStringLiteral("Andrew Fuller"));
    }

    void amountsAndOrderTotalRound_data()
    {
        QTest::addColumn<Engine>("engine");
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("quantity");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("total");
        for (Engine engine : { Engine::Sqlite, Engine::PostgreSQL }) {
            const char *e = Test::engineName(engine);
            QTest::addRow("%s 3 at 10.0049", e)
                << engine << 10.0049 << 3 << 0.0 << 30.01 << 30.0147;
            QTest::addRow("%s 5 at 9.8 less 5%%", e)
                << engine << 9.8 << 5 << 0.05 << 46.55 << 46.55;
            QTest::addRow("%s 7 at 0.33333 less 15%%", e)
                << engine << 0.33333 << 7 << 0.15 << 1.98 << 1.9833;
            // Amounts halfway between two cents go to the even one.
            QTest::addRow("%s 1 at 10.125: even cent below", e)
                << engine << 10.125 << 1 << 0.0 << 10.12 << 10.125;
            QTest::addRow("%s 1 at 10.135: even cent above", e)
                << engine << 10.135 << 1 << 0.0 << 10.14 << 10.135;
            QTest::addRow("%s 3 at 6.75 less 50%%", e)
                << engine << 6.75 << 3 << 0.5 << 10.12 << 10.125;
        }
    }
    void amountsAndOrderTotalRound()
    {
        QFETCH(Engine, engine);
        QFETCH(double, price);
        QFETCH(int, quantity);
        QFETCH(double, discount);
        QFETCH(double, amount);
        QFETCH(double, total);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addCustomer(QStringLiteral("C1"), QStringLiteral("One"));
        db.addEmployee(1, QStringLiteral("A"), QStringLiteral("B"));
        db.addProduct(1, QStringLiteral("P"));
        const int id = db.addOrder(QStringLiteral("C1"), 1);
        db.addLine(id, 1, price, quantity, discount);

        Connection connection;
        connection.open(db.path());
        Recordset rs;
        rs.open(connection, connection.dialect().browseCommand());
        QCOMPARE(rs.chapter().value(QStringLiteral("Amount")).toDouble(), amount);
        Recordset totals;
        totals.open(connection, connection.dialect().orderTotalStatement(), { id });
        QCOMPARE(totals.value(QStringLiteral("OrderTotal")).toDouble(), total);
    }

    // Access's currency and single columns: SQLite keeps their whole values as integers, and
    // the amounts must still divide as decimals (order 10248 of the real order database).
    void amountsOfWholeNumbersInCurrencyColumns_data()
    {
        QTest::addColumn<QVariantList>("price");
        QTest::addColumn<QVariantList>("discount");
        QTest::addColumn<QVariantList>("amount");
        QTest::addColumn<double>("total");
        QTest::newRow("10248") << QVariantList { 14, 9.8, 34.8 } << QVariantList { 0, 0, 0 }
                               << QVariantList { 168.0, 98.0, 174.0 } << 440.0;
        QTest::newRow("whole discount") << QVariantList { 10, 20, 5 } << QVariantList { 1, 0, 0.25 }
                                        << QVariantList { 0.0, 200.0, 18.75 } << 218.75;
    }
    void amountsOfWholeNumbersInCurrencyColumns()
    {
        QFETCH(QVariantList, price);
        QFETCH(QVariantList, discount);
        QFETCH(QVariantList, amount);
        QFETCH(double, total);
        TestDatabase db(TestDatabase::Empty);
        db.exec(
            QStringLiteral("CREATE TABLE Customers (CustomerID \"Text (5)\" PRIMARY KEY, "
                           "CompanyName \"Text (40)\", City \"Text (15)\", Phone \"Text (24)\")"));
        db.exec(QStringLiteral("CREATE TABLE Employees (EmployeeID INTEGER PRIMARY KEY, LastName "
                               "\"Text (20)\", FirstName \"Text (10)\")"));
        db.exec(QStringLiteral(
            "CREATE TABLE Products (ProductID INTEGER PRIMARY KEY, ProductName \"Text (40)\")"));
        db.exec(QStringLiteral(
            "CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerID \"Text (5)\", EmployeeID "
            "\"Long Integer\", OrderDate DateTime, RequiredDate DateTime, Freight Currency)"));
        db.exec(QStringLiteral(
            "CREATE TABLE [Order Details] (OrderID \"Long Integer\", ProductID \"Long Integer\", "
            "UnitPrice Currency, Quantity Integer, Discount Single)"));
        db.exec(QStringLiteral("INSERT INTO Customers VALUES ('VINET', 'Vins et alcools "
                               "Chevalier', 'Reims', '26.47.15.10')"));
        db.exec(QStringLiteral("INSERT INTO Employees VALUES (5, 'Buchanan', 'Steven')"));
        db.exec(QStringLiteral("INSERT INTO Orders VALUES (10248, 'VINET', 5, '1994-08-04 "
                               "00:00:00', '1994-09-01 00:00:00', 32.38)"));
        const QList<int> quantities { 12, 10, 5 };
        for (int i = 0; i < 3; ++i) {
            db.exec(QStringLiteral("INSERT INTO Products VALUES (?, ?)"),
                { i + 1, QStringLiteral("P%1").arg(i + 1) });
            db.exec(QStringLiteral("INSERT INTO [Order Details] VALUES (10248, ?, ?, ?, ?)"),
                { i + 1, price[i], quantities[i], discount[i] });
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT typeof(UnitPrice) FROM [Order Details] LIMIT 1"))
                     .toString(),
            QStringLiteral("integer"));

        Connection connection;
        connection.open(db.path());
        Recordset rs;
        rs.open(connection, connection.dialect().browseCommand());
        Recordset lines = rs.chapter();
        QVariantList amounts;
        for (lines.moveFirst(); !lines.eof(); lines.moveNext())
            amounts.append(lines.value(QStringLiteral("Amount")).toDouble());
        QCOMPARE(amounts, amount);
        Recordset totals;
        totals.open(connection, connection.dialect().orderTotalStatement(), { 10248 });
        QCOMPARE(totals.value(QStringLiteral("OrderTotal")).toDouble(), total);
    }

    void oneStatementAtATime_data() { Test::addEngineRows(); }
    void oneStatementAtATime()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        Recordset rs;
        QVERIFY_THROWS_EXCEPTION(
            Failure, rs.open(connection, QStringLiteral("SELECT 1; DELETE FROM Orders")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 3);
        rs.open(connection, QStringLiteral("SELECT 1 AS one; "));
        QCOMPARE(rs.value(QStringLiteral("one")).toInt(), 1);
        QVERIFY_THROWS_EXCEPTION(
            Failure, rs.open(connection, QStringLiteral("SELECT ? AS one"), {}));
    }

    void orderTotalOfAnOrderWithoutLinesHasNoRow_data() { Test::addEngineRows(); }
    void orderTotalOfAnOrderWithoutLinesHasNoRow()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        Connection connection;
        connection.open(db.path());
        Recordset totals;
        totals.open(connection, connection.dialect().orderTotalStatement(), { 42 });
        QCOMPARE(totals.recordCount(), 0);
        QVERIFY(totals.bof() && totals.eof());
    }

    void movesStopAtTheEnds_data() { Test::addEngineRows(); }
    void movesStopAtTheEnds()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        Recordset rs;
        rs.open(connection, connection.dialect().browseCommand());
        QCOMPARE(rs.absolutePosition(), 1);
        rs.movePrevious();
        QVERIFY(rs.bof());
        QVERIFY(!rs.eof());
        QCOMPARE(rs.absolutePosition(), 0);
        QVERIFY_THROWS_EXCEPTION(Failure, rs.movePrevious());
        QVERIFY_THROWS_EXCEPTION(Failure, rs.value(QStringLiteral("OrderID")));
        rs.moveLast();
        QCOMPARE(rs.bookmark(), 3);
        rs.moveNext();
        QVERIFY(rs.eof());
        QVERIFY_THROWS_EXCEPTION(Failure, rs.moveNext());
        QVERIFY_THROWS_EXCEPTION(Failure, rs.bookmark());
        rs.moveToBookmark(2);
        QCOMPARE(rs.absolutePosition(), 2);
        QVERIFY_THROWS_EXCEPTION(Failure, rs.moveToBookmark(4));
        QVERIFY_THROWS_EXCEPTION(Failure, rs.moveToBookmark(0));
        int moves = 0;
        rs.setMoveObserver([&] { ++moves; });
        rs.moveFirst();
        rs.moveNext();
        QCOMPARE(moves, 2);
    }

    void findsForward_data() { Test::addEngineRows(); }
    void findsForward()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        Recordset rs;
        rs.open(connection, connection.dialect().browseCommand());
        rs.moveFirst();
        QVERIFY(rs.find(FindCriterion::equals(QStringLiteral("OrderID"), 1)));
        QCOMPARE(rs.absolutePosition(), 3);
        rs.moveFirst();
        QVERIFY(!rs.find(FindCriterion::equals(QStringLiteral("OrderID"), 250)));
        QVERIFY(rs.eof());
        rs.moveFirst();
        QVERIFY(
            rs.find(FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("vins%"))));
        QCOMPARE(rs.value(QStringLiteral("OrderID")).toInt(), 1);
        // From the current row on: the current row itself counts.
        QVERIFY(rs.find(FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("%"))));
        QCOMPARE(rs.absolutePosition(), 3);
        QVERIFY_THROWS_EXCEPTION(
            Failure, rs.find(FindCriterion::equals(QStringLiteral("NoSuchField"), 1)));
    }

    // The LIKE of finds agrees with SQLite's own LIKE.
    void likeAgreesWithSqlite_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        const QStringList texts = { QStringLiteral("Alfreds Futterkiste"),
            QStringLiteral("Ana Trujillo"), QStringLiteral("Bon app'"),
            QStringLiteral("Éclair Ltd"), QStringLiteral("éclair ltd"), QStringLiteral("100% Pure"),
            QStringLiteral("a_b"), QStringLiteral(""), QStringLiteral("مؤسسة النور"),
            QStringLiteral("Back\\slash") };
        const QStringList patterns
            = { QStringLiteral("alf%"), QStringLiteral("ALFREDS FUTTERKISTE%"),
                  QStringLiteral("_lf%"), QStringLiteral("%kiste"), QStringLiteral("%"),
                  QStringLiteral("%%"), QStringLiteral("A%a%"), QStringLiteral("_clair%"),
                  QStringLiteral("éclair%"), QStringLiteral("100%%"), QStringLiteral("a_b%"),
                  QStringLiteral("___"), QStringLiteral("مؤسسة%"), QStringLiteral("م_سسة%"),
                  QStringLiteral("%t%t%"), QStringLiteral("x%"), QStringLiteral("back\\s%"),
                  QStringLiteral("%\\%"), QStringLiteral("%\\") };
        for (const QString &t : texts)
            for (const QString &p : patterns)
                QTest::addRow("%s LIKE %s", qPrintable(t), qPrintable(p)) << t << p;
    }
    void likeAgreesWithSqlite()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        TestDatabase db(TestDatabase::Empty);
        const bool sqlite
            = db.scalar(QStringLiteral("SELECT ? LIKE ?"), { text, pattern }).toBool();
        const QByteArray t = text.toUtf8();
        const QByteArray p = pattern.toUtf8();
        QCOMPARE(likeMatches(t.constData(), t.size(), p.constData(), p.size()), sqlite);
    }

    // The server's condition for a name pattern matches as SQLite's LIKE does.
    void likeAgreesOnTheServer_data() { likeAgreesWithSqlite_data(); }
    void likeAgreesOnTheServer()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        static TestDatabase db(TestDatabase::Empty, Engine::PostgreSQL);
        static Connection connection;
        if (!connection.isOpen())
            connection.open(db.path());
        Recordset rs;
        rs.open(connection,
            QStringLiteral("SELECT ")
                + connection.dialect().likeCondition(QStringLiteral("CAST(? AS text)"))
                + QStringLiteral(" AS matches"),
            { text, pattern });
        const QByteArray t = text.toUtf8();
        const QByteArray p = pattern.toUtf8();
        QCOMPARE(rs.value(QStringLiteral("matches")).toBool(),
            likeMatches(t.constData(), t.size(), p.constData(), p.size()));
    }

    // Prices, freight and discounts are exact numbers on the server: what is written is what
    // is stored, digit for digit, and the totals are summed without binary rounding.
    void moneyIsExactOnTheServer()
    {
        TestDatabase db(TestDatabase::WithSchema, Engine::PostgreSQL);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        {
            Transaction transaction(connection);
            const QVariant id = connection.insert(connection.dialect().insertOrderStatement(),
                { QStringLiteral("ALFKI"), 1, QDate(2024, 2, 29), QDate(2024, 3, 1), 0.1 });
            for (int i = 0; i < 3; ++i)
                connection.execute(
                    connection.dialect().insertLineStatement(), { id, 11, 0.1, 1, 0.125f });
            transaction.commit();
        }
        QCOMPARE(db.rows(QStringLiteral(
                     "SELECT pg_typeof(UnitPrice), pg_typeof(Discount), pg_typeof(Freight) "
                     "FROM [Order Details], Orders LIMIT 1")),
            QStringList { "numeric|numeric|numeric" });
        QCOMPARE(
            db.rows(QStringLiteral("SELECT CAST(Freight AS text) FROM Orders WHERE OrderID = 4")),
            QStringList { "0.1" });
        QCOMPARE(db.rows(QStringLiteral(
                     "SELECT DISTINCT CAST(UnitPrice AS text), CAST(Discount AS text) "
                     "FROM [Order Details] WHERE OrderID = 4")),
            QStringList { "0.1|0.125" });
        QCOMPARE(db.rows(QStringLiteral(
                     "SELECT CAST(sum(UnitPrice * Quantity) AS text) FROM [Order Details] "
                     "WHERE OrderID = 4")),
            QStringList { "0.3" });
    }

    void serverAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("file") << "/data/it's here.db"
                              << "/data/it's here.db"
                              << "/data/it's here.db";
        QTest::newRow("no password") << "postgresql://clerk@db.example:5433/orders?sslmode=require"
                                     << "postgresql://clerk@db.example:5433/orders?sslmode=require"
                                     << "postgresql://clerk@db.example:5433/orders?sslmode=require";
        QTest::newRow("password") << "postgresql://clerk:s3cr%40t@db.example/orders"
                                  << "postgresql://clerk@db.example/orders"
                                  << "postgresql://clerk:****@db.example/orders";
        QTest::newRow("password setting")
            << "postgres://clerk@db.example/orders?password=s3cret&sslmode=verify-full"
            << "postgres://clerk@db.example/orders?sslmode=verify-full"
            << "postgres://clerk:****@db.example/orders?sslmode=verify-full";
        QTest::newRow("empty password") << "postgresql://clerk:@db.example/orders"
                                        << "postgresql://clerk@db.example/orders"
                                        << "postgresql://clerk:****@db.example/orders";
    }
    void serverAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(ServerAddress::withoutPassword(address), stored);
        QCOMPARE(ServerAddress::shown(address), shown);
    }

    void serverAddressParts()
    {
        const ServerAddress a = ServerAddress::parse(
            QStringLiteral("postgresql://cl%40erk:p%3Ass@%2Ftmp%2Fsock%20dir:5433/"
                           "order%20db?sslmode=disable&connect_timeout=5"));
        QCOMPARE(a.user(), QStringLiteral("cl@erk"));
        QCOMPARE(a.password(), QStringLiteral("p:ss"));
        QCOMPARE(a.host(), QStringLiteral("/tmp/sock dir"));
        QCOMPARE(a.port(), 5433);
        QCOMPARE(a.database(), QStringLiteral("order db"));
        QCOMPARE(a.connectOptions(), QStringLiteral("sslmode='disable' connect_timeout='5'"));
        const ServerAddress v6 = ServerAddress::parse(QStringLiteral("postgresql://[::1]:6000/x"));
        QCOMPARE(v6.host(), QStringLiteral("::1"));
        QCOMPARE(v6.port(), 6000);
        // Settings the client library would read as further options stay one quoted value.
        const ServerAddress quoted = ServerAddress::parse(
            QStringLiteral("postgresql://h/x?application_name=a%27%20host%3Dz"));
        QCOMPARE(quoted.connectOptions(),
            QStringLiteral("application_name='a\\' host=z' sslmode='require'"));
        for (const char *bad : { "postgresql://h:99999/x", "postgresql://h:port/x",
                 "postgresql://h/x?hostaddr=1.2.3.4", "postgresql://h/x?sslpassword=k",
                 "postgresql://[::1/x", "postgresql://h/x?sslmode" }) {
            QVERIFY_THROWS_EXCEPTION(Failure, ServerAddress::parse(QString::fromLatin1(bad)));
        }
    }

    // However an address spells its password, the connection is given it and no text that is
    // stored or shown holds it: the address without it, the masked one, a failure reading it.
    void hostileAddressesAreMasked_data() { Test::addHostileAddressRows(); }
    void hostileAddressesAreMasked()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, secrets);
        QFETCH(QString, password);
        const QString stored = ServerAddress::withoutPassword(address);
        const QString shown = ServerAddress::shown(address);
        QVERIFY2(Test::holdsNone(stored, secrets), qPrintable(stored));
        QVERIFY2(Test::holdsNone(shown, secrets), qPrintable(shown));
        // What is stored reads back as itself, without a password.
        QCOMPARE(ServerAddress::withoutPassword(stored), stored);
        try {
            const ServerAddress parts = ServerAddress::parse(address);
            QVERIFY2(!password.isEmpty(), "the address should not be readable");
            QCOMPARE(parts.password(), password);
            QVERIFY(!ServerAddress::parse(stored).hasPassword());
            QCOMPARE(ServerAddress::parse(stored).host(), parts.host());
            QCOMPARE(ServerAddress::parse(stored).database(), parts.database());
        } catch (const Failure &failure) {
            QVERIFY2(password.isEmpty(), qPrintable(failure.description()));
            QVERIFY2(
                Test::holdsNone(failure.description(), secrets), qPrintable(failure.description()));
        }
        Connection connection;
        try {
            connection.open(address);
            QFAIL("nothing should answer at the address");
        } catch (const Failure &failure) {
            QVERIFY2(Test::holdsNone(failure.description() + failure.detail(), secrets),
                qPrintable(failure.description()));
        }
    }

    // A server over TCP is asked for TLS unless the address chooses otherwise; a socket
    // folder keeps the client library's choice.
    void serverTlsByDefault_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("options");
        QTest::newRow("host name") << "postgresql://clerk@db.example/orders"
                                   << "sslmode='require'";
        QTest::newRow("address and port") << "postgresql://127.0.0.1:5433/orders"
                                          << "sslmode='require'";
        QTest::newRow("host setting") << "postgresql:///orders?host=db.example"
                                      << "sslmode='require'";
        QTest::newRow("disable kept") << "postgresql://db.example/orders?sslmode=disable"
                                      << "sslmode='disable'";
        QTest::newRow("prefer kept") << "postgresql://db.example/orders?sslmode=prefer"
                                     << "sslmode='prefer'";
        QTest::newRow("verify-full kept") << "postgresql://db.example/orders?sslmode=verify-full"
                                          << "sslmode='verify-full'";
        QTest::newRow("socket folder") << "postgresql://%2Frun%2Fpostgresql/orders"
                                       << "";
        QTest::newRow("default host") << "postgresql:///orders"
                                      << "";
    }
    void serverTlsByDefault()
    {
        QFETCH(QString, address);
        QFETCH(QString, options);
        QCOMPARE(ServerAddress::parse(address).connectOptions(), options);
    }

    // A server over TCP that declines TLS and asks for the password in clear does not get it,
    // unless the address itself allows a connection without TLS.
    void passwordNeverSentInClear_data()
    {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<bool>("sent");
        QTest::newRow("default") << "" << false;
        QTest::newRow("require") << "?sslmode=require" << false;
        QTest::newRow("prefer, as the address says") << "?sslmode=prefer" << true;
    }
    void passwordNeverSentInClear()
    {
        QFETCH(QString, settings);
        QFETCH(bool, sent);
        CleartextServer server;
        const QString address
            = QStringLiteral("postgresql://clerk:S3cretPw@127.0.0.1:%1/orders").arg(server.port())
            + settings;
        Connection connection;
        QVERIFY_THROWS_EXCEPTION(Failure, connection.open(address));
        QVERIFY(!server.received().isEmpty());
        QCOMPARE(server.received().contains("S3cretPw"), sent);
    }

    // What the server refuses is told by its cause; the password is in none of the texts.
    void serverRefusalsAreToldByCause_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("cause");
        const QString password = Test::TestServer::password();
        const QString good = Test::TestServer::uri(QStringLiteral("postgres"));
        QString wrong = good;
        wrong.replace(u':' + password + u'@', QStringLiteral(":not-") + password + u'@');
        QString nobody = good;
        nobody.replace(QStringLiteral("//brellin:"), QStringLiteral("//clerk:"));
        QString noDatabase = good;
        noDatabase.replace(QStringLiteral("/postgres"), QStringLiteral("/no_such_orders"));
        QTest::newRow("unreachable")
            << "postgresql://brellin:" + password + "@%2Fno%2Fsuch%2Ffolder/postgres"
            << "The database server /no/such/folder cannot be reached.";
        QTest::newRow("unreachable port")
            << "postgresql://brellin:" + password + "@127.0.0.1:1/postgres"
            << "The database server 127.0.0.1:1 cannot be reached.";
        QTest::newRow("wrong password") << wrong << "refused the login of user \"brellin\".";
        QTest::newRow("unknown user") << nobody << "refused the login of user \"clerk\".";
        QTest::newRow("missing database")
            << noDatabase << "has no database named \"no_such_orders\".";
        QTest::newRow("unknown setting") << good + "?tty=x"
                                         << "The database address has an unknown setting: tty";
    }
    void serverRefusalsAreToldByCause()
    {
        QFETCH(QString, address);
        QFETCH(QString, cause);
        Connection connection;
        try {
            connection.open(address);
            QFAIL("the connection should have been refused");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().contains(cause), qPrintable(failure.description()));
            QVERIFY(!failure.description().contains(Test::TestServer::password()));
        }
        QVERIFY(!connection.isOpen());
    }

    // An address without a user or a host is told with the user and the server the client
    // library took from its environment.
    void serverRefusalNamesTheUserAndServerTaken()
    {
        const QString folder
            = ServerAddress::parse(Test::TestServer::uri(QStringLiteral("postgres"))).host();
        qputenv("PGHOST", folder.toLocal8Bit());
        qputenv("PGUSER", "clerk");
        const auto restore = qScopeGuard([] {
            qunsetenv("PGHOST");
            qunsetenv("PGUSER");
        });
        Connection connection;
        try {
            connection.open(QStringLiteral("postgresql:///postgres"));
            QFAIL("the connection should have been refused");
        } catch (const Failure &failure) {
            QVERIFY2(failure.description().startsWith(QStringLiteral("The database server ")
                         + folder + QStringLiteral(" refused the login of user \"clerk\".")),
                qPrintable(failure.description()));
        }
    }

    // A password with quotes, blanks and backslashes reaches the server as typed, and a
    // setting's value cannot smuggle further options in: it stays one value.
    void serverPasswordWithQuotes()
    {
        TestDatabase db(TestDatabase::WithSchema, Engine::PostgreSQL);
        db.exec(QStringLiteral("CREATE ROLE quoted_clerk LOGIN PASSWORD 'it''s a \\pass word'"));
        QString address = ServerAddress::withoutPassword(db.path());
        address.replace(QStringLiteral("//brellin@"),
            QStringLiteral("//quoted_clerk:it%27s%20a%20%5Cpass%20word@"));
        Connection connection;
        connection.open(address);
        QVERIFY(connection.isOpen());
        connection.close();
        connection.open(address + QStringLiteral("?application_name=x%27%20dbname%3Dpostgres"));
        Recordset rs;
        rs.open(connection,
            QStringLiteral(
                "SELECT current_database() AS d, current_setting('application_name') AS a"));
        QCOMPARE(rs.value(QStringLiteral("a")).toString(), QStringLiteral("x' dbname=postgres"));
        QVERIFY(rs.value(QStringLiteral("d")).toString() != u"postgres");
        connection.close();
        db.exec(QStringLiteral("DROP ROLE quoted_clerk"));
    }

    // Without a password in the address, the client library's own places are used.
    void serverPasswordFromTheUsualPlaces_data()
    {
        QTest::addColumn<QString>("place");
        QTest::newRow("PGPASSWORD") << "PGPASSWORD";
        QTest::newRow("~/.pgpass") << "pgpass";
    }
    void serverPasswordFromTheUsualPlaces()
    {
        QFETCH(QString, place);
        TestDatabase db(TestDatabase::WithSchema, Engine::PostgreSQL);
        const QString address = ServerAddress::withoutPassword(db.path());
        QVERIFY(!address.contains(Test::TestServer::password()));
        QTemporaryDir home;
        const QByteArray oldHome = qgetenv("HOME");
        if (place == u"PGPASSWORD") {
            qputenv("PGPASSWORD", Test::TestServer::password().toUtf8());
        } else {
            QFile pgpass(home.filePath(QStringLiteral(".pgpass")));
            QVERIFY(pgpass.open(QIODevice::WriteOnly));
            pgpass.write("*:*:*:brellin:" + Test::TestServer::password().toUtf8() + "\n");
            pgpass.close();
            QVERIFY(pgpass.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
            qputenv("HOME", home.path().toUtf8());
        }
        Connection connection;
        const auto restore = qScopeGuard([&] {
            qunsetenv("PGPASSWORD");
            qputenv("HOME", oldHome);
        });
        connection.open(address);
        QVERIFY(connection.isOpen());
        Recordset rs;
        rs.open(connection, QStringLiteral("SELECT count(*) AS n FROM \"Orders\""));
        QCOMPARE(rs.value(QStringLiteral("n")).toInt(), 0);
    }

    void threeLevelShape_data() { Test::addEngineRows(); }
    void threeLevelShape()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        Recordset customers;
        customers.open(connection,
            connection.dialect().customerInvoicesSource(QStringLiteral("Alfreds Futterkiste")));
        QCOMPARE(customers.recordCount(), 1);
        Recordset orders = customers.chapter(QStringLiteral("rstOrders"));
        QCOMPARE(orderIds(orders), std::vector<int>({ 2, 3 }));
        orders.moveLast();
        Recordset lines = orders.chapter(QStringLiteral("rstOrderDetails"));
        QCOMPARE(lines.recordCount(), 2);
        // Four decimals: 14 x 2 x 0.75.
        lines.moveLast();
        QCOMPARE(lines.value(QStringLiteral("Amount")).toDouble(), 21.0);
    }

    // A child statement in any order is related all the same.
    void shapeRelatesUnsortedChildren_data() { Test::addEngineRows(); }
    void shapeRelatesUnsortedChildren()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        ShapeCommand command;
        command.statement
            = db.translated(QStringLiteral("SELECT OrderID FROM Orders ORDER BY OrderID DESC"));
        ShapeCommand child;
        child.statement = db.translated(QStringLiteral(
            "SELECT OrderID, ProductID FROM [Order Details] ORDER BY ProductID DESC"));
        command.append(
            QStringLiteral("Lines"), QStringLiteral("OrderID"), QStringLiteral("OrderID"), child);
        Recordset rs;
        rs.open(connection, command);
        QCOMPARE(orderIds(rs), std::vector<int>({ 3, 2, 1 }));
        std::vector<int> counts;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            Recordset lines = rs.chapter(QStringLiteral("Lines"));
            counts.push_back(lines.recordCount());
            for (lines.moveFirst(); !lines.eof(); lines.moveNext())
                QCOMPARE(
                    lines.value(QStringLiteral("OrderID")), rs.value(QStringLiteral("OrderID")));
        }
        QCOMPARE(counts, std::vector<int>({ 2, 1, 3 }));
    }

    // Keys stored with other types than their columns declare are related as SQLite's join
    // compares them (by the columns' affinities), row for row.
    void shapeRelatesMixedTypeKeysAsTheJoinDoes_data()
    {
        QTest::addColumn<QString>("orderKey");
        QTest::addColumn<QString>("lineKey");
        QTest::addColumn<QVariantList>("orderKeys");
        QTest::addColumn<QVariantList>("lineKeys");
        QTest::addColumn<std::vector<int>>("expected");
        QTest::newRow("text orders, integer lines")
            << "TEXT"
            << "INTEGER" << QVariantList { "1", " 2", "03", "4x" } << QVariantList { 1, 2, 2, 3, 4 }
            << std::vector<int> { 1, 2, 1, 0 };
        QTest::newRow("integer orders, text lines")
            << "\"Long Integer\""
            << "\"Text (10)\"" << QVariantList { 1, 2, 3 } << QVariantList { "1", "2.0", "3 ", "x" }
            << std::vector<int> { 1, 1, 1 };
        QTest::newRow("integer orders, untyped text lines")
            << "INTEGER"
            << "" << QVariantList { 1, 2 } << QVariantList { "1", "2", 2 }
            << std::vector<int> { 1, 2 };
        QTest::newRow("text orders, untyped lines compare as stored")
            << "TEXT"
            << "" << QVariantList { "7", "8" } << QVariantList { 7, 7.0, 8.5, "8" }
            << std::vector<int> { 0, 1 };
        QTest::newRow("text on both sides")
            << "TEXT"
            << "TEXT" << QVariantList { "1", "2" } << QVariantList { "1", "1.0", "02" }
            << std::vector<int> { 1, 0 };
    }
    void shapeRelatesMixedTypeKeysAsTheJoinDoes()
    {
        QFETCH(QString, orderKey);
        QFETCH(QString, lineKey);
        QFETCH(QVariantList, orderKeys);
        QFETCH(QVariantList, lineKeys);
        QFETCH(std::vector<int>, expected);
        TestDatabase db(TestDatabase::Empty);
        db.exec(QStringLiteral("CREATE TABLE Orders (OrderID %1)").arg(orderKey));
        db.exec(QStringLiteral("CREATE TABLE [Order Details] (OrderID %1, ProductID INTEGER)")
                    .arg(lineKey));
        for (const QVariant &key : orderKeys)
            db.exec(QStringLiteral("INSERT INTO Orders VALUES (?)"), { key });
        for (const QVariant &key : lineKeys)
            db.exec(QStringLiteral("INSERT INTO [Order Details] VALUES (?, 1)"), { key });
        std::vector<int> joined;
        for (int row = 1; row <= int(orderKeys.size()); ++row) {
            joined.push_back(
                db.scalar(QStringLiteral(
                              "SELECT count(*) FROM Orders INNER JOIN [Order Details] "
                              "ON Orders.OrderID = [Order Details].OrderID WHERE Orders.rowid = ?"),
                      { row })
                    .toInt());
        }
        QCOMPARE(joined, expected); // the fixture is what the rows say

        Connection connection;
        connection.open(db.path());
        ShapeCommand command;
        command.statement
            = QStringLiteral("SELECT Orders.OrderID AS OrderID FROM Orders ORDER BY rowid");
        ShapeCommand child;
        child.statement
            = QStringLiteral("SELECT [Order Details].OrderID AS OrderID FROM [Order Details]");
        command.append(
            QStringLiteral("Lines"), QStringLiteral("OrderID"), QStringLiteral("OrderID"), child);
        Recordset rs;
        rs.open(connection, command);
        std::vector<int> related;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            related.push_back(rs.chapter(QStringLiteral("Lines")).recordCount());
        QCOMPARE(related, expected);
    }

    // A write transaction takes the lock at once: while another connection holds it, it waits
    // for the busy timeout and then fails with a message of its own and the engine's reason.
    void writeTransactionWaitsThenTellsTheDatabaseIsInUse()
    {
        TestDatabase db;
        db.addStandardRows();
        db.exec(QStringLiteral("BEGIN IMMEDIATE"));
        Connection connection;
        connection.open(db.path());
        connection.setBusyTimeout(50);
        try {
            connection.beginTransaction();
            QFAIL("the transaction began");
        } catch (const Failure &failure) {
            QCOMPARE(failure.description(),
                QStringLiteral("The database is in use by another program. "
                               "Try again when that program has finished its change."));
            QCOMPARE(failure.detail(), QStringLiteral("database is locked"));
        }
        QVERIFY(!connection.inTransaction());
        db.exec(QStringLiteral("COMMIT"));
        connection.beginTransaction();
        connection.execute(QStringLiteral("DELETE FROM Orders WHERE OrderID = 3"));
        connection.commitTransaction();
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 2);
    }

    void requeryShowsTheRowsAnew_data() { Test::addEngineRows(); }
    void requeryShowsTheRowsAnew()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        Recordset rs;
        rs.open(connection, connection.dialect().browseCommand());
        rs.moveLast();
        connection.execute(connection.dialect().deleteOrderLinesStatement(), { 1 });
        connection.execute(connection.dialect().deleteOrderStatement(), { 1 });
        QCOMPARE(rs.recordCount(), 3); // static: the deletion does not show until requeried
        rs.requery(connection);
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(rs.absolutePosition(), 1);
    }

    // The key set shows what the static browse set shows: the same orders in the same order,
    // the same moves, bookmarks and finds, over several windows of rows.
    void keySetAgreesWithTheStaticSet_data() { Test::addEngineRows(); }
    void keySetAgreesWithTheStaticSet()
    {
        QFETCH(Engine, engine);
        ManyOrders f(engine);
        TestDatabase &db = f.db;
        Connection &connection = f.connection;
        Recordset &whole = f.whole;
        Recordset keys = f.keySet();
        QCOMPARE(keys.recordCount(), whole.recordCount());
        QCOMPARE(keys.recordCount(), 303);
        QCOMPARE(keys.fieldNames(), whole.fieldNames());
        QCOMPARE(keys.fieldType(QStringLiteral("CustomerID")),
            whole.fieldType(QStringLiteral("CustomerID")));
        QCOMPARE(orderIds(keys), orderIds(whole));

        for (whole.moveFirst(), keys.moveFirst(); !whole.eof(); whole.moveNext(), keys.moveNext())
            QCOMPARE(shown(keys), shown(whole));
        QVERIFY(keys.eof());
        for (whole.moveLast(), keys.moveLast(); !whole.bof();
             whole.movePrevious(), keys.movePrevious())
            QCOMPARE(shown(keys), shown(whole));
        QVERIFY(keys.bof());
        for (int bookmark : { 200, 1, 303, 65, 64, 150 }) {
            whole.moveToBookmark(bookmark);
            keys.moveToBookmark(bookmark);
            QCOMPARE(shown(keys), shown(whole));
        }

        const QList<FindCriterion> criteria = {
            FindCriterion::equals(QStringLiteral("OrderID"), 1),
            FindCriterion::equals(QStringLiteral("OrderID"), 250),
            FindCriterion::equals(QStringLiteral("OrderID"), 9999),
            FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("vins%")),
            FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("%kiste")),
            FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("B_n%")),
            FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("%")),
            FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("Nobody%")),
        };
        for (const FindCriterion &criterion : criteria) {
            for (int start : { 1, 2, 120, 303 }) {
                whole.moveToBookmark(start);
                keys.moveToBookmark(start);
                const QByteArray what = (criterion.field() + u' ' + criterion.value().toString()
                    + u' ' + QString::number(start))
                                            .toUtf8();
                QVERIFY2(keys.find(criterion) == whole.find(criterion), what.constData());
                QVERIFY2(shown(keys) == shown(whole), what.constData());
                QCOMPARE(keys.eof(), whole.eof());
            }
        }
        QVERIFY_THROWS_EXCEPTION(
            Failure, keys.find(FindCriterion::equals(QStringLiteral("NoSuchField"), 1)));
    }

    // The keys taken after the set opened (in the background, on SQLite) are those of the
    // moment it opened: an order added and one deleted by another clerk at once after do not
    // change its count or its order, and its last order is the one it was.
    void keySetTakesTheKeysOfOneMoment_data() { Test::addEngineRows(); }
    void keySetTakesTheKeysOfOneMoment()
    {
        QFETCH(Engine, engine);
        ManyOrders f(engine);
        const std::vector<int> ids = orderIds(f.whole);
        Recordset keys = f.keySet();
        // VINET is the last customer in the browse order: a new order of it would be the last.
        const int added = f.db.addOrder(QStringLiteral("VINET"), 1);
        f.db.exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = ?"), { ids[200] });
        f.db.exec(QStringLiteral("DELETE FROM Orders WHERE OrderID = ?"), { ids[200] });
        keys.completeKeys();
        QCOMPARE(keys.recordCount(), 303);
        keys.moveLast();
        QCOMPARE(keys.absolutePosition(), 303);
        QCOMPARE(keys.value(QStringLiteral("OrderID")).toInt(), ids[302]);
        QVERIFY(ids[302] != added);
        keys.moveToBookmark(200);
        keys.moveNext();
        QCOMPARE(keys.absolutePosition(), 202);
        keys.requery(f.connection);
        QCOMPARE(keys.recordCount(), 303);
        keys.moveLast();
        QCOMPARE(keys.value(QStringLiteral("OrderID")).toInt(), added);
    }

    // A database whose customer key is held twice (no primary key) gives more keys than its
    // count of orders: the keys hold once they are all taken, and the set moves over them.
    void keySetWhoseCountDisagreesWithItsKeys()
    {
        TestDatabase db(TestDatabase::Empty);
        db.exec(QStringLiteral(
            "CREATE TABLE Customers (CustomerID TEXT, CompanyName TEXT, City TEXT, Phone TEXT)"));
        db.exec(QStringLiteral("CREATE TABLE Employees (EmployeeID INTEGER PRIMARY KEY, FirstName "
                               "TEXT, LastName TEXT)"));
        db.exec(QStringLiteral(
            "CREATE TABLE Products (ProductID INTEGER PRIMARY KEY, ProductName TEXT)"));
        db.exec(QStringLiteral("CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY, CustomerID TEXT, "
                               "EmployeeID INTEGER, OrderDate TEXT, RequiredDate TEXT, Freight "
                               "REAL)"));
        db.exec(QStringLiteral("CREATE INDEX OrdersCustomerID ON Orders(CustomerID)"));
        db.exec(QStringLiteral("CREATE TABLE [Order Details] (OrderID INTEGER, ProductID INTEGER, "
                               "UnitPrice REAL, Quantity INTEGER, Discount REAL)"));
        db.exec(QStringLiteral(
            "INSERT INTO Customers VALUES ('A', 'Alpha', '', ''), ('A', 'Alpha again', '', '')"));
        db.exec(QStringLiteral("INSERT INTO Employees VALUES (1, 'Nancy', 'Davolio')"));
        for (int i = 1; i <= 100; ++i)
            db.exec(QStringLiteral("INSERT INTO Orders VALUES (?, 'A', 1, '1997-01-01', "
                                   "'1997-02-01', 1)"),
                { i });
        Connection connection;
        connection.open(db.path());
        Recordset keys;
        keys.open(connection, connection.dialect().browseKeySet());
        keys.completeKeys();
        QCOMPARE(keys.recordCount(), 200);
        int shown = 0;
        for (keys.moveFirst(); !keys.eof(); keys.moveNext()) {
            QVERIFY(keys.value(QStringLiteral("OrderID")).toInt() >= 1);
            ++shown;
        }
        QVERIFY(shown >= 100);
        for (keys.moveLast(); !keys.bof(); keys.movePrevious())
            QVERIFY(keys.value(QStringLiteral("OrderID")).toInt() <= 100);
    }

    // Order keys that are not whole numbers (texts, numbers beyond 32 bits) are kept as they
    // are fetched, and the key set still agrees with the static set.
    void keySetOfOtherKeys()
    {
        TestDatabase db(TestDatabase::Empty);
        db.exec(QStringLiteral("CREATE TABLE Customers (CustomerID TEXT PRIMARY KEY, CompanyName "
                               "TEXT, City TEXT, Phone TEXT)"));
        db.exec(QStringLiteral("CREATE TABLE Employees (EmployeeID INTEGER PRIMARY KEY, FirstName "
                               "TEXT, LastName TEXT)"));
        db.exec(QStringLiteral(
            "CREATE TABLE Products (ProductID INTEGER PRIMARY KEY, ProductName TEXT)"));
        db.exec(QStringLiteral("CREATE TABLE Orders (OrderID, CustomerID TEXT, EmployeeID INTEGER, "
                               "OrderDate TEXT, RequiredDate TEXT, Freight REAL)"));
        db.exec(QStringLiteral("CREATE TABLE [Order Details] (OrderID, ProductID INTEGER, "
                               "UnitPrice REAL, Quantity INTEGER, Discount REAL)"));
        db.exec(QStringLiteral(
            "INSERT INTO Customers VALUES ('A', 'Alpha', '', ''), ('B', 'Beta', '', '')"));
        db.exec(QStringLiteral("INSERT INTO Employees VALUES (1, 'Nancy', 'Davolio')"));
        db.exec(QStringLiteral("INSERT INTO Products VALUES (1, 'P')"));
        const QVariantList keys
            = { QStringLiteral("x7"), 5000000000LL, 3, QStringLiteral("a1"), 2.5 };
        for (int i = 0; i < keys.size(); ++i) {
            db.exec(QStringLiteral(
                        "INSERT INTO Orders VALUES (?, ?, 1, '1997-01-01', '1997-02-01', ?)"),
                { keys[i], i % 2 ? QStringLiteral("A") : QStringLiteral("B"), i });
            db.exec(QStringLiteral("INSERT INTO [Order Details] VALUES (?, 1, ?, 1, 0)"),
                { keys[i], 10 + i });
        }
        Connection connection;
        connection.open(db.path());
        Recordset whole;
        whole.open(connection, connection.dialect().browseCommand());
        Recordset keySet;
        keySet.open(connection, connection.dialect().browseKeySet());
        QCOMPARE(keySet.recordCount(), 5);
        for (whole.moveFirst(), keySet.moveFirst(); !whole.eof();
             whole.moveNext(), keySet.moveNext())
            QCOMPARE(shown(keySet), shown(whole));
        for (const QVariant &key : keys) {
            whole.moveFirst();
            keySet.moveFirst();
            QVERIFY(whole.find(FindCriterion::equals(QStringLiteral("OrderID"), key)));
            QVERIFY(keySet.find(FindCriterion::equals(QStringLiteral("OrderID"), key)));
            QCOMPARE(shown(keySet), shown(whole));
        }
    }

    // Only the keys are taken when it opens; a row is read as the database holds it when the
    // window of rows around it is fetched.
    void keySetFetchesRowsAsTheDatabaseHoldsThem_data() { Test::addEngineRows(); }
    void keySetFetchesRowsAsTheDatabaseHoldsThem()
    {
        QFETCH(Engine, engine);
        ManyOrders f(engine);
        TestDatabase &db = f.db;
        Connection &connection = f.connection;
        Recordset &whole = f.whole;
        const int order = orderIds(whole)[249];
        Recordset keys = f.keySet();
        // Another connection changes the order and its lines after the keys were taken.
        db.exec(QStringLiteral("UPDATE Orders SET Freight = 123.25 WHERE OrderID = ?"), { order });
        db.exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = ?"), { order });
        db.addLine(order, 11, 2.5, 4);
        keys.moveToBookmark(250);
        QCOMPARE(keys.value(QStringLiteral("OrderID")).toInt(), order);
        QCOMPARE(keys.value(QStringLiteral("Freight")).toDouble(), 123.25);
        Recordset lines = keys.chapter();
        QCOMPARE(lines.recordCount(), 1);
        QCOMPARE(lines.value(QStringLiteral("Amount")).toDouble(), 10.0);
    }

    // An order deleted since the keys were taken is passed over by the moves and finds; a
    // bookmark that leads to it leaves the set on no row and says so.
    void keySetPassesOverDeletedRows_data() { Test::addEngineRows(); }
    void keySetPassesOverDeletedRows()
    {
        QFETCH(Engine, engine);
        ManyOrders f(engine);
        TestDatabase &db = f.db;
        Connection &connection = f.connection;
        Recordset &whole = f.whole;
        const std::vector<int> ids = orderIds(whole);
        Recordset keys = f.keySet();
        // Orders at 100 and 101, the last one, and the first of the second window.
        for (int position : { 100, 101, 303, 65 }) {
            db.exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = ?"),
                { ids[position - 1] });
            db.exec(QStringLiteral("DELETE FROM Orders WHERE OrderID = ?"), { ids[position - 1] });
        }
        keys.moveToBookmark(99);
        keys.moveNext();
        QCOMPARE(keys.absolutePosition(), 102);
        QCOMPARE(keys.value(QStringLiteral("OrderID")).toInt(), ids[101]);
        keys.movePrevious();
        QCOMPARE(keys.absolutePosition(), 99);
        keys.moveLast();
        QCOMPARE(keys.absolutePosition(), 302);
        keys.moveNext();
        QVERIFY(keys.eof());
        keys.moveToBookmark(64);
        keys.moveNext();
        QCOMPARE(keys.absolutePosition(), 66);
        QCOMPARE(keys.recordCount(), 303);

        keys.moveFirst();
        QVERIFY(!keys.find(FindCriterion::equals(QStringLiteral("OrderID"), ids[99])));
        QVERIFY(keys.eof());

        int moves = 0;
        keys.setMoveObserver([&] { ++moves; });
        QVERIFY_THROWS_EXCEPTION(Failure, keys.moveToBookmark(100));
        QCOMPARE(moves, 1);
        QVERIFY(!keys.hasCurrent());
        QVERIFY(!keys.bof() && !keys.eof());
        QVERIFY_THROWS_EXCEPTION(Failure, keys.value(QStringLiteral("OrderID")));
        QVERIFY_THROWS_EXCEPTION(Failure, keys.chapter());
        keys.moveNext();
        QCOMPARE(keys.absolutePosition(), 102);

        keys.requery(connection);
        QCOMPARE(keys.recordCount(), 299);
        QCOMPARE(keys.absolutePosition(), 1);
    }

    // The orders window's connection is replaced before every report output; a key set opened
    // on the old one reads on.
    void keySetReadsOnWhenItsConnectionIsGone_data() { Test::addEngineRows(); }
    void keySetReadsOnWhenItsConnectionIsGone()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        addManyOrders(db, 300);
        auto connection = std::make_unique<Connection>();
        connection->open(db.path());
        Recordset keys;
        keys.open(*connection, connection->dialect().browseKeySet());
        Recordset whole;
        whole.open(*connection, connection->dialect().browseCommand());
        connection.reset();
        whole.moveToBookmark(280);
        keys.moveToBookmark(280);
        QCOMPARE(shown(keys), shown(whole));
        whole.moveFirst();
        keys.moveFirst();
        QVERIFY(
            whole.find(FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("Bon%"))));
        QVERIFY(
            keys.find(FindCriterion::like(QStringLiteral("CompanyName"), QStringLiteral("Bon%"))));
        QCOMPARE(shown(keys), shown(whole));
    }

    // ... but not from another file that has taken the path meanwhile.
    void keySetReadsNoOtherFile()
    {
        TestDatabase db;
        addManyOrders(db, 300);
        TestDatabase other;
        addManyOrders(other, 300);
        other.exec(QStringLiteral("UPDATE Orders SET Freight = 1"));
        other.close();
        auto connection = std::make_unique<Connection>();
        connection->open(db.path());
        Recordset keys;
        keys.open(*connection, connection->dialect().browseKeySet());
        connection.reset();
        db.close();
        QVERIFY(QFile::remove(db.path()));
        QVERIFY(QFile::rename(other.path(), db.path()));
        QVERIFY_THROWS_EXCEPTION(Failure, keys.moveToBookmark(280));
        QCOMPARE(keys.absolutePosition(), 1);
    }

    void transactionRollsBackUnlessCommitted_data() { Test::addEngineRows(); }
    void transactionRollsBackUnlessCommitted()
    {
        QFETCH(Engine, engine);
        TestDatabase db(TestDatabase::WithSchema, engine);
        db.addStandardRows();
        Connection connection;
        connection.open(db.path());
        try {
            Transaction transaction(connection);
            connection.execute(connection.dialect().deleteOrderLinesStatement(), { 1 });
            connection.execute(QStringLiteral("INSERT INTO NoSuchTable VALUES (1)"));
            transaction.commit();
            QFAIL("the insert should have failed");
        } catch (const Failure &) {
        }
        QVERIFY(!connection.inTransaction());
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM [Order Details] WHERE OrderID = 1"))
                     .toInt(),
            3);
        {
            Transaction transaction(connection);
            const QVariant id = connection.insert(connection.dialect().insertOrderStatement(),
                { QStringLiteral("ALFKI"), 1, QDate(2024, 2, 29), QDate(2024, 3, 1), 12.5 });
            QVERIFY(id.toInt() > 3);
            transaction.commit();
        }
        QCOMPARE(
            db.scalar(QStringLiteral("SELECT OrderDate FROM Orders ORDER BY OrderID DESC LIMIT 1"))
                .toString(),
            QStringLiteral("2024-02-29"));
    }

    // The key an insert reports is the OrderID stored, not the engine's row number: in an
    // Orders table copied without its key (OrderID a plain column) the two differ.
    void insertReportsTheStoredOrderId_data()
    {
        QTest::addColumn<QString>("orderIdColumn");
        QTest::addColumn<bool>("assigned");
        QTest::newRow("key column") << "OrderID INTEGER PRIMARY KEY AUTOINCREMENT" << true;
        QTest::newRow("plain column") << "OrderID \"Long Integer\"" << false;
    }
    void insertReportsTheStoredOrderId()
    {
        QFETCH(QString, orderIdColumn);
        QFETCH(bool, assigned);
        TestDatabase db(TestDatabase::Empty);
        db.exec(QStringLiteral(
            "CREATE TABLE Orders (%1, CustomerID TEXT, EmployeeID INTEGER, OrderDate DATETIME, "
            "RequiredDate DATETIME, Freight REAL)")
                    .arg(orderIdColumn));
        db.exec(QStringLiteral(
            "INSERT INTO Orders VALUES (10248, 'VINET', 5, '1996-07-04', '1996-08-01', 32.38)"));
        Connection connection;
        connection.open(db.path());
        const QVariant id = connection.insert(connection.dialect().insertOrderStatement(),
            { QStringLiteral("VINET"), 5, QDate(2024, 2, 29), QDate(2024, 3, 1), 12.5 });
        QCOMPARE(id.isValid(), assigned);
        if (assigned)
            QCOMPARE(id.toInt(), 10249);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Orders")).toInt(), 2);
    }

    void storedDates_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QDateTime>("expected");
        QTest::newRow("date") << QVariant(QStringLiteral("1996-07-04"))
                              << QDateTime(QDate(1996, 7, 4), QTime(0, 0));
        QTest::newRow("date time") << QVariant(QStringLiteral("1996-07-04 10:30:00"))
                                   << QDateTime(QDate(1996, 7, 4), QTime(10, 30));
        QTest::newRow("T and fraction") << QVariant(QStringLiteral("1996-07-04T10:30:00.123"))
                                        << QDateTime(QDate(1996, 7, 4), QTime(10, 30, 0, 123));
        QTest::newRow("zone") << QVariant(QStringLiteral("1996-07-04T10:30Z"))
                              << QDateTime(QDate(1996, 7, 4), QTime(10, 30));
        QTest::newRow("julian day")
            << QVariant(2450268.5) << QDateTime(QDate(1996, 7, 4), QTime(0, 0));
        QTest::newRow("unix time")
            << QVariant(qlonglong(836438400)) << QDateTime(QDate(1996, 7, 4), QTime(0, 0));
        QTest::newRow("garbage") << QVariant(QStringLiteral("soon")) << QDateTime();
        QTest::newRow("impossible day") << QVariant(QStringLiteral("1996-02-30")) << QDateTime();
    }
    void storedDates()
    {
        QFETCH(QVariant, stored);
        QFETCH(QDateTime, expected);
        const auto parsed = parseStoredDate(stored);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(*parsed, expected);
    }

    void displayedDatesKeepTheirCentury_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::newRow("C") << "C";
        QTest::newRow("en_US") << "en_US";
        QTest::newRow("de_DE") << "de_DE";
        QTest::newRow("ar_EG") << "ar_EG";
        QTest::newRow("ja_JP") << "ja_JP";
    }
    void displayedDatesKeepTheirCentury()
    {
        QFETCH(QString, locale);
        const QLocale previous;
        QLocale::setDefault(QLocale(locale));
        for (const QDate date : { QDate(1996, 7, 4), QDate(1929, 12, 31), QDate(2041, 1, 2) }) {
            const QString text = displayDate(date);
            QCOMPARE(parseDisplayDate(text), date);
        }
        QLocale::setDefault(previous);
    }
};

QTEST_GUILESS_MAIN(tst_DataLayer)
#include "tst_datalayer.moc"
