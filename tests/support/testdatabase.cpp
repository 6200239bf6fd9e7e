/*
 * Gives a test its own throwaway database, as a SQLite file in a temporary folder or as a freshly
 * created database on the test run's PostgreSQL server. The server's address and password come
 * from a state file named in the environment; one shared admin connection creates and drops the
 * databases, while each fixture works through a connection of its own. Statements are written
 * once, in SQLite's spelling, and pass through translated() on their way to the engine. Values
 * read back pass through asStored(), so a test can expect the same date texts on both engines.
 * Set-up and exec() report failure by throwing, whereas rows() and scalar() report it in what they
 * return.
 */
#include "testdatabase.h"

#include "apps/demodb/demoschema.h"
#include "testserver.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

#include <cstdio>
#include <stdexcept>

namespace Brellin::Test {

namespace {

// The URI is kept as the file gives it, with a user but no password; TestServer::uri() puts the
// two together.
struct ServerState {
    QString uri; // ends in "/postgres"
    QString password;
};

// Reads the state file afresh on each call and throws when there is no file or no URI in it. A
// missing password is no error here and stays empty.
ServerState serverState()
{
    const QString file = qEnvironmentVariable("BRELLIN_TEST_SERVER");
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "no PostgreSQL test server: run the suite through ctest, which starts "
            "one with scripts/test-server.sh (BRELLIN_TEST_SERVER names its state file)");
    ServerState state;
    // The offsets 4 and 9 are the lengths of "uri=" and "password=", so a value may itself contain
    // '='. Other lines, such as the empty one after a final newline, are passed over.
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("uri="))
            state.uri = QString::fromUtf8(line.mid(4));
        else if (line.startsWith("password="))
            state.password = QString::fromUtf8(line.mid(9));
    }
    if (state.uri.isEmpty())
        throw std::runtime_error("the PostgreSQL test server's state file names no server");
    return state;
}

// Replaces what follows the last slash: ".../postgres" with "fixture_1" becomes ".../fixture_1".
// The URI must therefore end in the database name, with no slash after it.
QString withDatabase(QString uri, const QString &database)
{
    uri.truncate(uri.lastIndexOf(u'/') + 1);
    return uri + database;
}

// The names of the order-entry schema, which the server keeps in their own spelling.
const QStringList &schemaNames()
{
    // Compared whole and with case by translated(). A mixed-case name missing here would reach the
    // server unquoted, be folded to lower case and not be found. "Order Details" needs no entry,
    // as statements write it in brackets.
    static const QStringList names = {
        QStringLiteral("Orders"),
        QStringLiteral("Customers"),
        QStringLiteral("Employees"),
        QStringLiteral("Products"),
        QStringLiteral("OrderID"),
        QStringLiteral("CustomerID"),
        QStringLiteral("EmployeeID"),
        QStringLiteral("OrderDate"),
        QStringLiteral("RequiredDate"),
        QStringLiteral("Freight"),
        QStringLiteral("CompanyName"),
        QStringLiteral("City"),
        QStringLiteral("Phone"),
        QStringLiteral("Address"),
        QStringLiteral("PostalCode"),
        QStringLiteral("Country"),
        QStringLiteral("FirstName"),
        QStringLiteral("LastName"),
        QStringLiteral("ProductID"),
        QStringLiteral("ProductName"),
        QStringLiteral("UnitPrice"),
        QStringLiteral("Quantity"),
        QStringLiteral("Discount"),
        QStringLiteral("LineID"),
    };
    return names;
}

// The server's timestamps as the texts SQLite keeps: midnight as the date alone.
QVariant asStored(const QVariant &v)
{
    // Only timestamps are rewritten; other types pass through unchanged.
    if (v.typeId() != QMetaType::QDateTime)
        return v;
    const QDateTime t = v.toDateTime();
    if (t.time() == QTime(0, 0))
        return t.date().toString(Qt::ISODate);
    // For example, 4 July 1996 at 13:30 becomes "1996-07-04 13:30:00", while the same day at
    // midnight has already left above as "1996-07-04".
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

QString TestServer::uri(const QString &database)
{
    const ServerState state = serverState();
    QString uri = withDatabase(state.uri, database);
    // The password goes in after the user, before the '@': "brellin@host" becomes
    // "brellin:password@host". It is inserted as it stands, without percent-encoding.
    const qsizetype at = uri.indexOf(u'@');
    return uri.left(at) + u':' + state.password + uri.mid(at);
}

QString TestServer::uriWithoutPassword(const QString &database)
{
    return withDatabase(serverState().uri, database);
}

QString TestServer::password()
{
    return serverState().password;
}

QSqlDatabase TestServer::admin()
{
    // The name is the key in Qt's connection registry: the first call opens the connection and
    // later calls get the same one back.
    const QString name = QStringLiteral("test-server-admin");
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    const ServerState state = serverState();
    // postgresql://brellin@<folder>:5432/postgres
    const QString rest = state.uri.mid(state.uri.indexOf(QStringLiteral("://")) + 3);
    const QString user = rest.left(rest.indexOf(u'@'));
    const QString hostPort = rest.mid(rest.indexOf(u'@') + 1).section(u'/', 0, 0);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    // The host is a folder whose slashes are percent-encoded in the URI, so cutting at '/' above
    // does not split it. Decoded, it starts with a slash, which the PostgreSQL client library
    // takes as the folder of the server's socket.
    db.setHostName(QUrl::fromPercentEncoding(hostPort.section(u':', 0, 0).toUtf8()));
    db.setPort(hostPort.section(u':', 1).toInt());
    db.setUserName(user);
    db.setPassword(state.password);
    db.setDatabaseName(QStringLiteral("postgres"));
    if (!db.open())
        throw std::runtime_error(
            QString(u"cannot reach the PostgreSQL test server: " + db.lastError().text())
                .toStdString());
    return db;
}

TestDatabase::TestDatabase(Schema schema, Engine engine) : m_engine(engine)
{
    // A fresh name per fixture lets several be open in one process; adding a connection under a
    // used name would replace the earlier one.
    m_connectionName
        = QStringLiteral("fixture-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (engine == Engine::PostgreSQL) {
        QSqlDatabase admin = TestServer::admin();
        // The Id128 form is 32 hex digits without hyphens, so the name works in SQL without
        // quotes. With the prefix it has 40 characters, within PostgreSQL's limit of 63.
        m_serverDatabase = QStringLiteral("fixture_") + QUuid::createUuid().toString(QUuid::Id128);
        QSqlQuery create(admin);
        if (!create.exec(QStringLiteral("CREATE DATABASE ") + m_serverDatabase))
            throw std::runtime_error(create.lastError().text().toStdString());
        m_path = TestServer::uri(m_serverDatabase);
        // The clone takes over driver, host, port, user and password but is not open yet, so the
        // database name can still be changed before open().
        m_db = QSqlDatabase::cloneDatabase(admin, m_connectionName);
        m_db.setDatabaseName(m_serverDatabase);
        if (!m_db.open())
            throw std::runtime_error("cannot open the fixture database on the server");
        // Needs m_db open and m_engine set, as createSchema() sends its statements through exec().
        if (schema == WithSchema)
            createSchema(Refusal::None);
        return;
    }
    m_path = m_dir.filePath(QStringLiteral("fixture.db"));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    m_db.setDatabaseName(m_path);
    if (!m_db.open())
        throw std::runtime_error("cannot create the fixture database");
    if (schema == WithSchema)
        Demo::createDemoSchema(m_db);
}

TestDatabase::~TestDatabase()
{
    // Comes first so that the SQLite file is released before m_dir removes its folder, and the
    // server database is not dropped under the fixture's own open connection.
    close();
    if (!m_serverDatabase.isEmpty()) {
        // Connections the component left open go with it.
        QSqlQuery drop(TestServer::admin());
        // Runs on the admin connection because PostgreSQL does not drop the database a session is
        // connected to. The result is not looked at, so a failed drop does not fail the test.
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_serverDatabase
            + QStringLiteral(" WITH (FORCE)"));
    }
}

bool TestDatabase::moveFileOnto(const QString &path)
{
    // rename() replaces the target in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(path).constData())
        != 0)
        return false;
    // Changed only after the move succeeded, so path() keeps naming the old file on failure. The
    // open m_db is left alone.
    m_path = path;
    return true;
}

void TestDatabase::close()
{
    // The name doubles as the "still open" mark: a test may call close() itself and the
    // destructor's call then does nothing.
    if (m_connectionName.isEmpty())
        return;
    m_db.close();
    // Qt wants no QSqlDatabase object left on a connection when it is removed, so the member lets
    // go of it first.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

// For the server, SELECT OrderID FROM [Order Details] ORDER BY rowid becomes SELECT "OrderID" FROM
// "Order Details" ORDER BY "LineID". SQLite gets the statement unchanged.
QString TestDatabase::translated(const QString &sql) const
{
    if (m_engine != Engine::PostgreSQL)
        return sql;
    // Walks the statement: texts in quotes stay as they are, [names] and the schema's bare
    // names are double-quoted, and SQLite's row number of a line is its LineID.
    QString out;
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql.at(i);
        // A doubled apostrophe needs no case of its own: 'it''s' is copied as two quoted texts
        // side by side. Names already in double quotes are not quoted again, so the server's own
        // schema statements can pass through too. An unclosed quote copies the rest of the
        // statement.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += sql.mid(i, stop - i);
            i = stop;
        } else if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            out += u'"' + sql.mid(i + 1, end - i - 1) + u'"';
            i = end + 1;
        } else if (c.isLetter() || c == u'_') {
            // Anchoring at i takes the whole word from here, so a longer name that merely contains
            // a schema name, such as keep_orders, is not touched.
            const QRegularExpressionMatch m = word.match(sql, i, QRegularExpression::NormalMatch,
                QRegularExpression::AnchorAtOffsetMatchOption);
            const QString w = m.captured();
            if (schemaNames().contains(w))
                out += u'"' + w + u'"';
            else if (w.compare(QStringLiteral("rowid"), Qt::CaseInsensitive) == 0)
                out += QStringLiteral("\"LineID\"");
            else
                out += w;
            i += w.size();
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// Expects a database without the schema. On SQLite, ReadOnly changes nothing here.
void TestDatabase::createSchema(Refusal refusal)
{
    if (m_engine == Engine::PostgreSQL) {
        // A copy of each statement, since the refusals edit its text.
        for (QString statement : Demo::serverSchemaStatements()) {
            if (statement.startsWith(u"CREATE TABLE \"Order Details\"")) {
                // "DEFAULT 0)" is the last column together with the bracket that closes the table,
                // so the constraint slips in before that bracket. If the demo schema stopped
                // ending this way, replace() would find nothing and the table would be made
                // without the refusal.
                if (refusal == Refusal::KeyOnOrderAndProduct)
                    statement.replace(QStringLiteral("DEFAULT 0)"),
                        QStringLiteral("DEFAULT 0, UNIQUE (\"OrderID\", \"ProductID\"))"));
                if (refusal == Refusal::DiscountAtMostHalf)
                    statement.replace(QStringLiteral("DEFAULT 0)"),
                        QStringLiteral("DEFAULT 0, CHECK (\"Discount\" <= 0.5))"));
            }
            exec(statement);
        }
        if (refusal == Refusal::OrderDeletion) {
            exec(QStringLiteral("CREATE FUNCTION keep_orders() RETURNS trigger LANGUAGE plpgsql AS "
                                "$$BEGIN RAISE EXCEPTION 'orders are kept'; END$$"));
            // translated() quotes Orders here, as the table's name requires; KeepOrders is not a
            // schema name and stays bare.
            exec(QStringLiteral("CREATE TRIGGER KeepOrders BEFORE DELETE ON Orders "
                                "FOR EACH ROW EXECUTE FUNCTION keep_orders()"));
        }
        // A database's setting applies to sessions started afterwards. The fixture's open
        // connection can still add rows, while a component connecting later gets read-only
        // transactions.
        if (refusal == Refusal::ReadOnly)
            exec(QStringLiteral("ALTER DATABASE ") + m_serverDatabase
                + QStringLiteral(" SET default_transaction_read_only = on"));
        return;
    }
    for (QString statement : Demo::demoSchemaStatements()) {
        if (statement.startsWith(u"CREATE TABLE [Order Details]")) {
            if (refusal == Refusal::KeyOnOrderAndProduct)
                statement.replace(QStringLiteral("DEFAULT 0)"),
                    QStringLiteral("DEFAULT 0, PRIMARY KEY (OrderID, ProductID))"));
            if (refusal == Refusal::DiscountAtMostHalf)
                statement.replace(QStringLiteral("DEFAULT 0)"),
                    QStringLiteral("DEFAULT 0, CHECK (Discount <= 0.5))"));
        }
        exec(statement);
    }
    // ABORT undoes the DELETE and fails it with this text, the same one the server's trigger
    // raises.
    if (refusal == Refusal::OrderDeletion)
        exec(QStringLiteral("CREATE TRIGGER KeepOrders BEFORE DELETE ON Orders "
                            "BEGIN SELECT RAISE(ABORT, 'orders are kept'); END"));
}

QStringList TestDatabase::rows(const QString &sql)
{
    QStringList result;
    QSqlQuery query(m_db);
    // A failed query becomes a row of its own, so a comparison with the expected rows fails
    // visibly instead of looking like an empty table.
    if (!query.exec(translated(sql)))
        return { QStringLiteral("query failed") };
    while (query.next()) {
        QStringList values;
        // A NULL becomes an empty text between the bars, so it looks the same as an empty string.
        for (int i = 0; i < query.record().count(); ++i)
            values << asStored(query.value(i)).toString();
        result << values.join(u'|');
    }
    return result;
}

QStringList TestDatabase::orders()
{
    return rows(QStringLiteral("SELECT * FROM Orders ORDER BY OrderID"));
}

QStringList TestDatabase::lines()
{
    return rows(QStringLiteral(
        "SELECT OrderID, ProductID, UnitPrice, Quantity, Discount FROM [Order Details] "
        "ORDER BY rowid"));
}

QStringList TestDatabase::linesOf(int orderId)
{
    // rows() takes no values to bind, so the number is written into the text; being an int, it
    // needs no quoting.
    return rows(
        QStringLiteral("SELECT ProductID, UnitPrice, Quantity, Discount FROM [Order Details] "
                       "WHERE OrderID = %1 ORDER BY rowid")
            .arg(orderId));
}

void TestDatabase::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    // The server prepares only what returns or changes rows; a statement without values
    // (the schema's among them) runs as it is.
    if (values.isEmpty()) {
        // The messages carry the statement as the test wrote it, not its translated form.
        if (!query.exec(translated(sql)))
            throw std::runtime_error(
                QString(u"fixture: " + sql + u": " + query.lastError().text()).toStdString());
        return;
    }
    if (!query.prepare(translated(sql)))
        throw std::runtime_error(
            QString(u"fixture: " + sql + u": " + query.lastError().text()).toStdString());
    for (const auto &v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw std::runtime_error(
            QString(u"fixture: " + sql + u": " + query.lastError().text()).toStdString());
}

QVariant TestDatabase::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_db);
    query.prepare(translated(sql));
    for (const auto &v : values)
        query.addBindValue(v);
    // A failed statement and a query without rows both give an invalid QVariant, which toInt()
    // turns into 0.
    if (!query.exec() || !query.next())
        return {};
    return asStored(query.value(0));
}

void TestDatabase::addCustomer(
    const QString &id, const QString &company, const QString &city, const QString &phone)
{
    exec(QStringLiteral(
             "INSERT INTO Customers (CustomerID, CompanyName, City, Phone) VALUES (?, ?, ?, ?)"),
        { id, company, city, phone });
}

void TestDatabase::addEmployee(int id, const QString &first, const QString &last)
{
    exec(QStringLiteral("INSERT INTO Employees (EmployeeID, FirstName, LastName) VALUES (?, ?, ?)"),
        { id, first, last });
}

void TestDatabase::addProduct(int id, const QString &name)
{
    exec(QStringLiteral("INSERT INTO Products (ProductID, ProductName) VALUES (?, ?)"),
        { id, name });
}

int TestDatabase::addOrder(const QString &customerId, int employeeId, const QString &orderDate,
    const QString &requiredDate, double freight)
{
    // RETURNING makes the insert hand back a row, which scalar() reads as the new number. A
    // refused insert therefore gives 0 here, while on SQLite exec() throws.
    if (m_engine == Engine::PostgreSQL)
        return scalar(
            QStringLiteral(
                "INSERT INTO Orders (CustomerID, EmployeeID, OrderDate, RequiredDate, Freight) "
                "VALUES (?, ?, ?, ?, ?) RETURNING OrderID"),
            { customerId, employeeId, orderDate, requiredDate, freight })
            .toInt();
    exec(QStringLiteral(
             "INSERT INTO Orders (CustomerID, EmployeeID, OrderDate, RequiredDate, Freight) "
             "VALUES (?, ?, ?, ?, ?)"),
        { customerId, employeeId, orderDate, requiredDate, freight });
    // SQLite keeps this number per connection, so it must be asked on m_db before another insert.
    // It equals the OrderID only as long as that column is the table's row number.
    return scalar(QStringLiteral("SELECT last_insert_rowid()")).toInt();
}

void TestDatabase::addLine(
    int orderId, int productId, double unitPrice, int quantity, double discount)
{
    exec(QStringLiteral(
             "INSERT INTO [Order Details] (OrderID, ProductID, UnitPrice, Quantity, Discount) "
             "VALUES (?, ?, ?, ?, ?)"),
        { orderId, productId, unitPrice, quantity, discount });
}

// Customers, employees and products come before the orders, and an order before its lines, so that
// a row refers only to rows already there.
void TestDatabase::addStandardRows()
{
    addCustomer(QStringLiteral("ALFKI"), QStringLiteral("Alfreds Futterkiste"),
        QStringLiteral("Berlin"), QStringLiteral("030-0074321"));
    addCustomer(QStringLiteral("BONAP"), QStringLiteral("Bon app'"), QStringLiteral("Marseille"),
        QStringLiteral("91.24.45.40"));
    addCustomer(QStringLiteral("VINET"), QStringLiteral("Vins et alcools Chevalier"),
        QStringLiteral("Reims"), QStringLiteral("26.47.15.10"));
    addEmployee(1, QStringLiteral("Nancy"), QStringLiteral("Davolio"));
    addEmployee(2, QStringLiteral("Andrew"), QStringLiteral("Fuller"));
    addProduct(11, QStringLiteral("Queso Cabrales"));
    addProduct(42, QStringLiteral("Singaporean Hokkien Fried Mee"));
    addProduct(72, QStringLiteral("Mozzarella di Giovanni"));
    // The assigned numbers are kept for the lines, so nothing here depends on where the engine
    // starts counting.
    const int a = addOrder(QStringLiteral("VINET"), 1, QStringLiteral("1996-07-04"),
        QStringLiteral("1996-08-01"), 32.38);
    // Price times quantity gives 168 + 98 + 174 = 440 for this order, without discounts and before
    // its freight of 32.38.
    addLine(a, 11, 14.0, 12);
    addLine(a, 42, 9.8, 10);
    addLine(a, 72, 34.8, 5);
    const int b = addOrder(QStringLiteral("ALFKI"), 2, QStringLiteral("1996-07-05"),
        QStringLiteral("1996-08-16"), 11.61);
    addLine(b, 42, 9.8, 5, 0.05);
    const int c = addOrder(QStringLiteral("ALFKI"), 1, QStringLiteral("1996-07-08"),
        QStringLiteral("1996-08-05"), 65.83);
    // Product 72 goes in before 11, so storage order and product order differ for this order. With
    // the discount its lines come to 104.4 + 28 * 0.75 = 125.4.
    addLine(c, 72, 34.8, 3);
    addLine(c, 11, 14.0, 2, 0.25);
}

} // namespace Brellin::Test
