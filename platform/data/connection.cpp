#include "connection.h"

#include "databaseaddress.h"
#include "datevalues.h"
#include "platform/core/failure.h"
#include "sqldialect.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>

namespace Brellin {

namespace {

const QString kSqliteDriver = QStringLiteral("QSQLITE");
const QString kServerDriver = QStringLiteral("QPSQL");

// The first bytes of every SQLite 3 database file.
bool hasDatabaseHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("SQLite format 3\0", 16);
    return file.read(magic.size()) == magic;
}

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text.trimmed();
}

// What the server's client library said when the connection failed, told as the cause a
// person can act on: the server is not there, the login was refused, or the database is not.
QString serverOpenFailure(const ServerAddress &address, const QString &cause)
{
    QString text;
    if (cause.contains(QStringLiteral("database \""))
        && cause.contains(QStringLiteral("does not exist")))
        text = QStringLiteral("The database server %1 has no database named \"%2\".")
                   .arg(address.serverName(), address.database());
    else if (cause.contains(QStringLiteral("authentication failed"))
        || cause.contains(QStringLiteral("no password supplied"))
        || (cause.contains(QStringLiteral("role \""))
            && cause.contains(QStringLiteral("does not exist")))
        || cause.contains(QStringLiteral("pg_hba.conf")))
        text = QStringLiteral("The database server %1 refused the login of user \"%2\".")
                   .arg(address.serverName(), address.user());
    else
        text
            = QStringLiteral("The database server %1 cannot be reached.").arg(address.serverName());
    return text + u'\n' + cause;
}

// Runs a statement with its values bound in order on an open connection; a statement the
// database refuses throws the database's own text.
QSqlQuery executed(const Connection &connection, const QString &statement, const QVariantList &values)
{
    if (!connection.isOpen())
        throw Failure(QStringLiteral("The connection is not open."));
    QSqlQuery query(connection.database());
    if (!query.prepare(statement))
        throw Failure(errorText(query.lastError()));
    for (const QVariant &v : values)
        query.addBindValue(boundValue(v));
    if (!query.exec())
        throw Failure(errorText(query.lastError()));
    return query;
}

} // namespace

QVariant boundValue(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return storedDateText(value.toDate());
    case QMetaType::QDateTime:
        return storedDateText(value.toDateTime());
    default:
        return value;
    }
}

Connection::Connection()
    : m_name(QStringLiteral("brellin-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Connection::~Connection()
{
    close();
}

void Connection::open(const QString &databaseFile)
{
    close();
    if (ServerAddress::isServerAddress(databaseFile)) {
        openServer(databaseFile);
        return;
    }
    const QFileInfo info(databaseFile);
    if (databaseFile.isEmpty() || !info.isFile() || !hasDatabaseHeader(databaseFile))
        throw Failure(QStringLiteral("Not a database file: ") + databaseFile);

    // Open through a URI with mode=rw: SQLite then refuses to create a missing file instead
    // of making an empty database at that path.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kSqliteDriver, m_name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        bool ok = db.open();
        QString failure = ok ? QString() : errorText(db.lastError());
        if (ok) {
            // The header can be right while the rest is not; reading the schema tells.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                ok = false;
                failure = errorText(probe.lastError());
            }
        }
        if (!ok) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw Failure(failure);
        }
    }
    m_driver = kSqliteDriver;
    m_file = databaseFile;
}

void Connection::openServer(const QString &address)
{
    const ServerAddress server = ServerAddress::parse(address);
    if (!QSqlDatabase::isDriverAvailable(kServerDriver))
        throw Failure(QStringLiteral("The PostgreSQL driver of Qt SQL is not installed."));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kServerDriver, m_name);
        db.setHostName(server.host());
        db.setPort(server.port());
        db.setUserName(server.user());
        // Empty: the client library looks in PGPASSWORD and ~/.pgpass.
        db.setPassword(server.password());
        db.setDatabaseName(server.database());
        db.setConnectOptions(server.connectOptions());
        if (!db.open()) {
            const QString failure = serverOpenFailure(server, errorText(db.lastError()));
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw Failure(failure);
        }
    }
    m_driver = kServerDriver;
    m_file = address;
}

void Connection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (m_inTransaction)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_inTransaction = false;
    m_file.clear();
    m_driver.clear();
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

const SqlDialect &Connection::dialect() const
{
    return SqlDialect::forDriver(m_driver.isEmpty() ? kSqliteDriver : m_driver);
}

int Connection::execute(const QString &statement, const QVariantList &values)
{
    return executed(*this, statement, values).numRowsAffected();
}

QVariant Connection::insert(const QString &statement, const QVariantList &values)
{
    QSqlQuery query = executed(*this, statement, values);
    // A statement that returns the new row's key says what the table holds: the engine's
    // row number is the key only when the key column is that number's alias.
    if (query.isSelect()) {
        const QVariant key = query.next() ? query.value(0) : QVariant();
        return key.isNull() ? QVariant() : key;
    }
    return query.lastInsertId();
}

void Connection::beginTransaction()
{
    if (!isOpen())
        throw Failure(QStringLiteral("The connection is not open."));
    if (m_inTransaction)
        throw Failure(QStringLiteral("A transaction is already in progress."));
    QSqlDatabase db = database();
    if (!db.transaction())
        throw Failure(errorText(db.lastError()));
    m_inTransaction = true;
}

void Connection::commitTransaction()
{
    if (!m_inTransaction)
        throw Failure(QStringLiteral("No transaction is in progress."));
    QSqlDatabase db = database();
    if (!db.commit())
        throw Failure(errorText(db.lastError()));
    m_inTransaction = false;
}

void Connection::rollbackTransaction()
{
    if (!m_inTransaction)
        return;
    QSqlDatabase db = database();
    m_inTransaction = false;
    if (!db.rollback())
        throw Failure(errorText(db.lastError()));
}

bool Connection::isServer() const
{
    return m_driver == kServerDriver;
}

void *Connection::serverHandle() const
{
    if (!isOpen() || !isServer())
        return nullptr;
    const QVariant handle = database().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "PGconn*") == 0)
        return *static_cast<void *const *>(handle.constData());
    return nullptr;
}

void *Connection::sqliteHandle() const
{
    if (!isOpen())
        return nullptr;
    const QVariant handle = database().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<void *const *>(handle.constData());
    return nullptr;
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.rollbackTransaction();
    } catch (...) {
        // The engine ends the transaction itself when it cannot roll back.
    }
}

void Transaction::commit()
{
    m_connection.commitTransaction();
    m_done = true;
}

} // namespace Brellin
