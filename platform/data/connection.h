#pragma once

#include "platform/core/hostfile.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

namespace Brellin {

class Failure;
class SqlDialect;

// The one connection to the order database through Qt SQL: an existing SQLite file, or a
// PostgreSQL database named by a connection URI (databaseaddress.h). Opening never creates
// a file or a database. Recordsets read through it; the editing and output code
// runs its statements through execute() with bound values, inside a Transaction where a
// change spans several statements. A connection is used on the thread that opened it; other
// threads may each open connections of their own (several clerks in one process).
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens the database file, or the server database of a URI, for reading and writing.
    // Throws Failure with the cause a person can act on: no file at the path, a folder, a
    // path too long, a file that may not be read, not a database, a damaged one, one written
    // by a newer engine, one in use by another program; or the server cannot be reached,
    // refuses the login or has no such database. Nothing is created on disk.
    void open(const QString &databaseFile);
    void close();
    bool isOpen() const;
    QString databaseFile() const { return m_file; }

    // The Qt SQL connection, for code that needs the driver itself.
    QSqlDatabase database() const;
    // The statements and expressions of this connection's engine.
    const SqlDialect &dialect() const;

    // Runs a statement that returns no rows, with positional bound values ("?"); returns the
    // number of rows it changed. Throws Failure with the engine's description.
    int execute(const QString &statement, const QVariantList &values = {});
    // Runs an INSERT with bound values and returns the key the database assigned: the first
    // column of the row the statement returns, if it returns one, else the engine's last row
    // number. Invalid when the returned key is NULL.
    QVariant insert(const QString &statement, const QVariantList &values = {});

    // Transactions; each throws Failure when the engine refuses. A transaction takes the
    // database's write lock when it begins, waiting up to the busy timeout (5 seconds) while
    // another program writes; a database still busy then fails with "The database is in use
    // by another program. ..." and the engine's text as the failure's detail. On a server
    // a statement that waits for a row another connection holds locked (another clerk's save
    // of the same invoice) waits as long and then fails in the same way.
    void beginTransaction();
    void commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_inTransaction; }
    // How long a statement waits for another program's lock before it fails (the server's
    // lock timeout on a server connection).
    void setBusyTimeout(int milliseconds);

    // True when the path a file database was opened on no longer names the file that was
    // opened (its device and inode, not its name): another file was put in its place, or it
    // was moved away or deleted. Rows read before then are not that path's rows. A server
    // database, and a closed connection, answer false. Every write (a transaction, or a
    // statement run outside one) is refused with a Failure while it is true.
    bool fileReplaced() const;

    // True when the server closed this connection under it (the server restarted, or ended
    // the session), or when opening it again failed: reconnect() opens it again.
    bool isLost() const;
    // Opens a lost server connection again on the same address, and checks that the server
    // still holds the database that was opened (its name and the cluster's system
    // identifier). Throws Failure when the server still cannot be reached or holds another
    // database; the connection then stays lost. Does nothing on a connection that is not lost.
    void reconnect();
    // The failure of a statement under which the connection was lost, with the engine's text
    // as its detail.
    Failure lostFailure(const QString &detail) const;

    // The engine's native handle when it is SQLite (sqlite3 *), else nullptr.
    void *sqliteHandle() const;
    // True when the database is on a PostgreSQL server.
    bool isServer() const;
    // The server connection's native handle (PGconn *) when it is PostgreSQL, else nullptr.
    void *serverHandle() const;

    // Lets go of the file's pages the engine keeps in memory (SQLite's page cache), after a
    // statement that read many of them once; a server connection keeps none.
    void releaseCachedPages();

    // Expires when this connection is destroyed: for holders of a reference to it that may
    // outlive it.
    std::weak_ptr<const void> lifetime() const { return m_alive; }

private:
    void openServer(const QString &address);
    void refuseWriteToReplacedFile() const;

    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
    QString m_name;
    QString m_file;
    QString m_driver;
    QString m_absolutePath; // of a file database
    std::optional<FileIdentity> m_identity; // of the file opened
    QString m_serverIdentity; // of the server database opened: its name and system identifier
    QString m_lostAddress; // of a lost server connection that is not open again
    bool m_inTransaction = false;
};

// One transaction on a connection: begun on construction, rolled back on destruction unless
// commit() was called. A failure that unwinds through it leaves the database as it was.
class Transaction {
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Connection &m_connection;
    bool m_done = false;
};

// The failure of a statement that waited for another program's lock past the busy timeout:
// a sentence of the component's own, with the database's text as the detail.
Failure busyRefusal(const QString &detail);

// The failure of a SQLite statement in the component's words, from the engine's result code
// (its primary code is the low byte) and its text, which becomes the detail: the disk full, the
// file read-only, damaged or failing, the file in use by another program; any other failure
// keeps the engine's text.
Failure sqliteFailure(int resultCode, const QString &engineText);
// The same for a PostgreSQL statement, from the server's SQLSTATE code: the disk full, a
// read-only database or transaction, damaged data, a lock waited for too long.
Failure serverFailure(const QString &sqlState, const QString &engineText);

// Binds a value for the engine: dates as ISO 8601 text, everything else as it is.
QVariant boundValue(const QVariant &value);

} // namespace Brellin
