#include "connection.h"

#include "databaseaddress.h"
#include "datevalues.h"
#include "editions/storage_edition.h"
#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "sqldialect.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace Brellin {

namespace {

const QString kSqliteDriver = QStringLiteral("QSQLITE");
const QString kServerDriver = QStringLiteral("QPSQL");

// Why a file cannot be opened as the order database, in words a person can act on.
const QString kNoFile = QStringLiteral("There is no file at this path.");
const QString kFolder = QStringLiteral("The path names a folder, not a database file.");
const QString kNotAFile = QStringLiteral("The path names a device or a pipe, not a database file.");
const QString kPathTooLong = QStringLiteral("The path is too long for the system to open.");
const QString kNoAccess
    = QStringLiteral("This user may not read the file, or a folder on its path.");
const QString kNotADatabase = QStringLiteral("The file is not a database.");
const QString kDamaged = QStringLiteral("The database file is damaged.");
const QString kTooNew = QStringLiteral("The database file was written by a newer version of the "
                                       "database engine than this program reads.");
// How long a statement waits for another program's lock by default, in milliseconds.
constexpr int kBusyTimeout = 5000;

const QString kInUse = QStringLiteral("The database file is in use by another program.");

// SQLite's primary result codes that tell why it could not open or read a file, and the
// longest full path its file system layer takes.
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteNotADatabase = 26;
constexpr qsizetype kSqlitePathLimit = 512;

QString errorText(const QSqlError &error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    return text.trimmed();
}

// What the 100-byte header of a SQLite 3 file tells before the engine opens it: nothing for
// a database this engine reads and writes, else why not.
QString headerFault(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kNoAccess;
    const QByteArray header = file.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (!header.startsWith(magic))
        return kNotADatabase;
    if (header.size() < 100)
        return kDamaged;
    const auto byte = [&header](int offset) { return uint(quint8(header.at(offset))); };
    // Fixed in every version of the format: a page size that is a power of two from 512 to
    // 65536 (1 stands for 65536) and the payload fractions 64, 32 and 32.
    const uint pageSize = byte(16) << 8 | byte(17);
    const bool pageSizeValid
        = pageSize == 1 || (pageSize >= 512 && (pageSize & (pageSize - 1)) == 0);
    if (!pageSizeValid || byte(21) != 64 || byte(22) != 32 || byte(23) != 32 || byte(18) == 0
        || byte(19) == 0)
        return kDamaged;
    // File format versions 1 (rollback journal) and 2 (write-ahead log) and schema formats
    // up to 4 are this engine's; higher ones a newer engine's, which this one cannot write.
    const quint32 schemaFormat = qFromBigEndian<quint32>(header.constData() + 44);
    if (byte(18) > 2 || byte(19) > 2 || schemaFormat > 4)
        return kTooNew;
    return {};
}

// Why the file at a path cannot be the order database, told before the engine opens it;
// nothing when it may be one.
QString fileFault(const QString &path)
{
    struct stat info { };
    if (path.isEmpty())
        return kNoFile;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) {
        switch (errno) {
        case ENAMETOOLONG:
            return kPathTooLong;
        case EACCES:
            return kNoAccess;
        case ENOENT:
        case ENOTDIR:
            return kNoFile;
        default:
            return QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (S_ISDIR(info.st_mode))
        return kFolder;
    if (!S_ISREG(info.st_mode))
        return kNotAFile;
    return headerFault(path);
}

// Why the engine could not open or read a file whose header looked right.
QString engineFault(const QSqlError &error, const QString &absolutePath)
{
    switch (error.nativeErrorCode().toInt() & 0xFF) {
    case kSqliteBusy:
    case kSqliteLocked:
        return kInUse;
    case kSqliteCorrupt:
    case kSqliteNotADatabase:
        return kDamaged;
    case kSqliteCantOpen:
        if (QFile::encodeName(absolutePath).size() >= kSqlitePathLimit)
            return kPathTooLong;
        break;
    default:
        break;
    }
    return errorText(error);
}

// The user the client library logs in as when the address names none: PGUSER, else the
// login name.
QString loginUser(const ServerAddress &address)
{
    if (!address.user().isEmpty())
        return address.user();
    if (const QString user = qEnvironmentVariable("PGUSER"); !user.isEmpty())
        return user;
    const passwd *entry = getpwuid(geteuid());
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString();
}

// The server the client library goes to when the address names no host: PGHOST (and
// PGPORT), else this computer's.
QString serverShownName(const ServerAddress &address)
{
    const QString host = qEnvironmentVariable("PGHOST");
    if (!address.host().isEmpty() || host.isEmpty())
        return address.serverName();
    const QString port
        = address.port() > 0 ? QString::number(address.port()) : qEnvironmentVariable("PGPORT");
    return host.startsWith(u'/') || port.isEmpty() ? host : host + u':' + port;
}

// What the server's client library said when the connection failed, told as the cause a
// person can act on: the server is not there, the login was refused, or the database is not.
QString serverOpenFailure(const ServerAddress &address, const QString &cause)
{
    const QString server = serverShownName(address);
    QString text;
    if (cause.contains(QStringLiteral("database \""))
        && cause.contains(QStringLiteral("does not exist")))
        text = QStringLiteral("The database server %1 has no database named \"%2\".")
                   .arg(server,
                       address.database().isEmpty() ? loginUser(address) : address.database());
    else if (cause.contains(QStringLiteral("authentication failed"))
        || cause.contains(QStringLiteral("no password supplied"))
        || (cause.contains(QStringLiteral("role \""))
            && cause.contains(QStringLiteral("does not exist")))
        || cause.contains(QStringLiteral("pg_hba.conf")))
        text = QStringLiteral("The database server %1 refused the login of user \"%2\".")
                   .arg(server, loginUser(address));
    else
        text = QStringLiteral("The database server %1 cannot be reached.").arg(server);
    return text + u'\n' + cause;
}

// The failure of a statement the database refused: its own text, except when another program
// holds the file locked past the busy timeout; that gets a sentence of the component's own,
// with the database's text as the detail.
Failure refusal(const Connection &connection, const QSqlError &error)
{
    if (connection.sqliteHandle())
        return sqliteFailure(error.nativeErrorCode().toInt(), errorText(error));
    if (connection.isLost())
        return connection.lostFailure(errorText(error));
    if (connection.isServer())
        return serverFailure(error.nativeErrorCode(), errorText(error));
    return Failure(errorText(error));
}

// Runs a statement with its values bound in order on an open connection; a statement the
// database refuses throws the database's own text.
QSqlQuery executed(
    const Connection &connection, const QString &statement, const QVariantList &values)
{
    if (!connection.isOpen())
        throw Failure(QStringLiteral("The connection is not open."));
    QSqlQuery query(connection.database());
    if (!query.prepare(statement))
        throw refusal(connection, query.lastError());
    for (const QVariant &v : values)
        query.addBindValue(boundValue(v));
    if (!query.exec())
        throw refusal(connection, query.lastError());
    return query;
}

// Runs a statement that takes no values as it is, unprepared: the transaction statements,
// which a server may refuse to prepare.
void executedDirectly(const Connection &connection, const QString &statement)
{
    if (!connection.isOpen())
        throw Failure(QStringLiteral("The connection is not open."));
    QSqlQuery query(connection.database());
    if (!query.exec(statement))
        throw refusal(connection, query.lastError());
}

// --- The number rules as SQL functions, so that the statements that compute amounts round
// as the windows do: Currency(x), LineAmount(price, quantity, discount) and
// LineTotal(price, quantity, discount). A NULL argument gives NULL, as arithmetic does; so
// does an infinite one, which no amount can come from: the number checks then refuse the
// stored value itself, naming its field, instead of the statement failing with "Overflow".

bool anyNullOrInfinite(int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return true;
        if (sqlite3_value_type(argv[i]) == SQLITE_FLOAT
            && !std::isfinite(sqlite3_value_double(argv[i])))
            return true;
    }
    return false;
}

template <typename Rule>
void numberFunction(sqlite3_context *context, int argc, sqlite3_value **argv, Rule rule)
{
    if (anyNullOrInfinite(argc, argv)) {
        sqlite3_result_null(context);
        return;
    }
    try {
        sqlite3_result_double(context, rule(argv));
    } catch (const Failure &failure) {
        const QByteArray text = failure.description().toUtf8();
        sqlite3_result_error(context, text.constData(), int(text.size()));
    }
}

LineNumbers lineNumbersOf(sqlite3_value **argv)
{
    return { sqlite3_value_double(argv[0]), sqlite3_value_double(argv[1]),
        sqlite3_value_double(argv[2]) };
}

void registerNumberFunctions(sqlite3 *db)
{
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(
        db, "Currency", 1, flags, nullptr,
        [](sqlite3_context *c, int n, sqlite3_value **v) {
            numberFunction(c, n, v,
                [](sqlite3_value **a) { return currencyValue(sqlite3_value_double(a[0])); });
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "LineAmount", 3, flags, nullptr,
        [](sqlite3_context *c, int n, sqlite3_value **v) {
            numberFunction(c, n, v, [](sqlite3_value **a) { return lineAmount(lineNumbersOf(a)); });
        },
        nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(
        db, "LineTotal", 3, flags, nullptr,
        [](sqlite3_context *c, int n, sqlite3_value **v) {
            numberFunction(c, n, v, [](sqlite3_value **a) { return lineTotal(lineNumbersOf(a)); });
        },
        nullptr, nullptr, nullptr);
}

// The connections open in the process. They are closed when the application ends (its
// object is destroyed, or the process exits without destroying it): Qt SQL's own records of
// them are gone by the time the process's static objects, the shared connection among them,
// are destroyed. Held in a set that is never destroyed itself; threads that each open a
// connection of their own enter and leave it under its lock.
struct OpenConnections {
    QMutex lock;
    QSet<Connection *> connections;
};

OpenConnections &openConnections()
{
    static auto *open = new OpenConnections;
    return *open;
}

void enterOpenConnection(Connection *connection)
{
    OpenConnections &open = openConnections();
    const QMutexLocker locker(&open.lock);
    open.connections.insert(connection);
}

void leaveOpenConnection(Connection *connection)
{
    OpenConnections &open = openConnections();
    const QMutexLocker locker(&open.lock);
    open.connections.remove(connection);
}

void closeOpenConnections()
{
    OpenConnections &open = openConnections();
    QSet<Connection *> connections;
    {
        const QMutexLocker locker(&open.lock);
        connections = open.connections;
    }
    for (Connection *connection : connections)
        connection->close();
}

// Closes the open connections when the application object is destroyed and, for a process
// that exits without destroying it, at exit, before Qt SQL's records are destroyed (which
// were made before this handler was registered, so they go after it).
void closeOpenConnectionsAtTheEnd()
{
    static const bool atExit = [] { return std::atexit(closeOpenConnections) == 0; }();
    Q_UNUSED(atExit);
    static QPointer<QCoreApplication> hooked;
    const QMutexLocker locker(&openConnections().lock);
    if (QCoreApplication::instance() && hooked != QCoreApplication::instance()) {
        hooked = QCoreApplication::instance();
        qAddPostRoutine(closeOpenConnections);
    }
}

} // namespace

Failure sqliteFailure(int resultCode, const QString &engineText)
{
    switch (resultCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return busyRefusal(engineText);
    case SQLITE_FULL:
        return Failure(StorageEdition::diskFullText(), engineText);
    case SQLITE_READONLY:
        return Failure(StorageEdition::readOnlyText(), engineText);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Failure(StorageEdition::damagedText(), engineText);
    case SQLITE_IOERR:
        return Failure(StorageEdition::diskFailedText(), engineText);
    default:
        return Failure(engineText);
    }
}

Failure serverFailure(const QString &sqlState, const QString &engineText)
{
    if (SqlDialect::forDriver(kServerDriver).isLockTimeout(sqlState))
        return busyRefusal(engineText);
    if (sqlState == u"53100") // disk_full
        return Failure(StorageEdition::diskFullText(), engineText);
    if (sqlState == u"25006") // read_only_sql_transaction
        return Failure(StorageEdition::readOnlyText(), engineText);
    if (sqlState == u"XX001" || sqlState == u"XX002") // data_corrupted, index_corrupted
        return Failure(StorageEdition::damagedText(), engineText);
    return Failure(engineText);
}

Failure busyRefusal(const QString &detail)
{
    return Failure(QStringLiteral("The database is in use by another program. "
                                  "Try again when that program has finished its change."),
        detail);
}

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
    if (const QString fault = fileFault(databaseFile); !fault.isEmpty())
        throw Failure(fault);
    const QFileInfo info(databaseFile);

    // Open through a URI with mode=rw: SQLite then refuses to create a missing file instead
    // of making an empty database at that path.
    QUrl uri = QUrl::fromLocalFile(info.absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=rw"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kSqliteDriver, m_name);
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeout));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        bool ok = db.open();
        QString failure = ok ? QString() : engineFault(db.lastError(), info.absoluteFilePath());
        if (ok) {
            // The header can be right while the rest is not, and another program may hold
            // the file locked; reading the schema tells.
            QSqlQuery probe(db);
            if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
                ok = false;
                failure = engineFault(probe.lastError(), info.absoluteFilePath());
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
    enterOpenConnection(this);
    closeOpenConnectionsAtTheEnd();
    if (auto *handle = static_cast<sqlite3 *>(sqliteHandle()))
        registerNumberFunctions(handle);
    m_absolutePath = info.absoluteFilePath();
    m_identity = fileIdentity(m_absolutePath);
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
    enterOpenConnection(this);
    closeOpenConnectionsAtTheEnd();
    // What the database is, so that a connection opened again can tell it is the same one:
    // the first of the dialect's statements the server answers.
    m_serverIdentity.clear();
    for (const QString &statement : dialect().databaseIdentityStatements()) {
        QSqlQuery query(database());
        if (query.exec(statement) && query.next()) {
            m_serverIdentity = query.value(0).toString();
            break;
        }
    }
    // A statement waits for another clerk's lock (a save of the same invoice) as long as a
    // SQLite file's writer waits for the file, not for ever.
    setBusyTimeout(kBusyTimeout);
}

void Connection::close()
{
    // Only an open connection asks Qt SQL about itself: at the end of the process Qt SQL may
    // be gone already, and the connection was closed before.
    if (m_driver.isEmpty())
        return;
    leaveOpenConnection(this);
    if (!QSqlDatabase::contains(m_name)) {
        m_driver.clear();
        return;
    }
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
    m_absolutePath.clear();
    m_identity.reset();
    m_serverIdentity.clear();
    m_lostAddress.clear();
}

bool Connection::isLost() const
{
    if (!m_lostAddress.isEmpty())
        return true;
    if (!isServer() || !QSqlDatabase::contains(m_name))
        return false;
    // Qt SQL counts a server connection that the server closed as no longer open.
    if (!isOpen())
        return true;
    auto *server = static_cast<PGconn *>(serverHandle());
    if (!server)
        return false;
    // What the server sent while the connection stood idle: its notice that it ends the
    // session (an administrator's command, a shutdown) and the closed socket are read here,
    // without waiting, so that the loss is known before the next statement meets it.
    // The notice comes first, the end of the socket with the next read.
    for (int read = 0; read < 4 && PQstatus(server) == CONNECTION_OK; ++read)
        PQconsumeInput(server);
    return PQstatus(server) == CONNECTION_BAD;
}

void Connection::reconnect()
{
    if (!isLost())
        return;
    const QString address = m_lostAddress.isEmpty() ? m_file : m_lostAddress;
    const QString identity = m_serverIdentity;
    const QString server = serverShownName(ServerAddress::parse(address));
    close();
    const auto stayLost = [&] {
        m_lostAddress = address;
        m_serverIdentity = identity;
    };
    try {
        openServer(address);
    } catch (const Failure &failure) {
        stayLost();
        throw Failure(StorageEdition::stillAwayText(server), failure.description());
    }
    if (m_serverIdentity != identity) {
        const QString found = m_serverIdentity;
        close();
        stayLost();
        throw Failure(StorageEdition::otherDatabaseText(server), identity + u" / " + found);
    }
}

Failure Connection::lostFailure(const QString &detail) const
{
    const QString address = m_lostAddress.isEmpty() ? m_file : m_lostAddress;
    return Failure(
        StorageEdition::connectionLostText(serverShownName(ServerAddress::parse(address))), detail);
}

bool Connection::isOpen() const
{
    return !m_driver.isEmpty() && QSqlDatabase::contains(m_name)
        && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

const SqlDialect &Connection::dialect() const
{
    return SqlDialect::forDriver(m_driver.isEmpty() ? kSqliteDriver : m_driver);
}

bool Connection::fileReplaced() const
{
    return isOpen() && m_identity && fileIdentity(m_absolutePath) != m_identity;
}

void Connection::refuseWriteToReplacedFile() const
{
    if (fileReplaced())
        throw Failure(u'\'' + m_file
            + QStringLiteral("' is no longer the database file that was opened: it was replaced, "
                             "moved or deleted. Nothing was written."));
}

int Connection::execute(const QString &statement, const QVariantList &values)
{
    if (!m_inTransaction)
        refuseWriteToReplacedFile();
    return executed(*this, statement, values).numRowsAffected();
}

QVariant Connection::insert(const QString &statement, const QVariantList &values)
{
    if (!m_inTransaction)
        refuseWriteToReplacedFile();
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
    refuseWriteToReplacedFile();
    // The write lock is taken at the start, where the busy timeout lets the transaction wait
    // for another program's write, not at the first write after its reads.
    executedDirectly(*this, dialect().beginWriteStatement());
    m_inTransaction = true;
}

void Connection::commitTransaction()
{
    if (!m_inTransaction)
        throw Failure(QStringLiteral("No transaction is in progress."));
    refuseWriteToReplacedFile();
    executedDirectly(*this, dialect().commitStatement());
    m_inTransaction = false;
}

void Connection::rollbackTransaction()
{
    if (!m_inTransaction)
        return;
    m_inTransaction = false;
    executedDirectly(*this, dialect().rollbackStatement());
}

void Connection::setBusyTimeout(int milliseconds)
{
    if (auto *handle = static_cast<sqlite3 *>(sqliteHandle()))
        sqlite3_busy_timeout(handle, milliseconds);
    else if (isServer() && isOpen())
        executedDirectly(*this, dialect().lockTimeoutStatement(milliseconds));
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
    if (handle.isValid()
        && (qstrcmp(handle.typeName(), "PGconn*") == 0
            || qstrcmp(handle.typeName(), "pg_conn*") == 0))
        return *static_cast<void *const *>(handle.constData());
    return nullptr;
}

void Connection::releaseCachedPages()
{
    if (auto *handle = static_cast<sqlite3 *>(sqliteHandle()))
        sqlite3_db_release_memory(handle);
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
