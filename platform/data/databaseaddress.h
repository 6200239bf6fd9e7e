#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace Brellin {

// Where the order database lives, as InvoiceDatabaseFile and the tools' --database name it:
// a PostgreSQL connection URI, postgresql://user[:password]@host[:port]/dbname[?setting=value],
// or else a file path (SQLite). The password of a URI is a secret: it is dropped from what
// is stored and masked in what is shown; without one, the server's client library takes it
// from PGPASSWORD or ~/.pgpass.
class ServerAddress {
public:
    // True when the text is a PostgreSQL URI (postgresql:// or postgres://), whatever follows.
    static bool isServerAddress(const QString &text);
    // Reads a URI; throws Failure naming what is wrong when it is not a usable one.
    static ServerAddress parse(const QString &text);

    // The text with the password left out: what a form file or a property list may hold.
    // Anything that is not a server address comes back unchanged.
    static QString withoutPassword(const QString &text);
    // The text with the password replaced by "****": what a message may show.
    static QString shown(const QString &text);

    QString user() const { return m_user; }
    QString password() const { return m_password; }
    // A host name, an address, or a Unix socket folder (beginning with "/"); empty for the
    // client library's default.
    QString host() const { return m_host; }
    int port() const { return m_port; } // -1 for the default
    QString database() const { return m_database; }
    // The further settings (sslmode, connect_timeout, ...) as the client library's
    // "key=value" options, values quoted; only settings the library knows are accepted.
    QString connectOptions() const;
    // The server named for messages: "host:port", or the socket folder.
    QString serverName() const;

private:
    QString m_user;
    QString m_password;
    QString m_host;
    int m_port = -1;
    QString m_database;
    QList<QPair<QString, QString>> m_settings;
};

} // namespace Brellin
