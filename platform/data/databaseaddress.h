#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace Brellin {

// Where the order database lives, as InvoiceDatabaseFile and the tools' --database name it:
// a PostgreSQL connection URI, postgresql://user[:password]@host[:port]/dbname[?setting=value],
// or else a file path (SQLite). The password of a URI is a secret: what is stored or shown is
// written from the parsed parts, without it (stored) or with "****" in its place (shown),
// however the URI spells it; without one, the server's client library takes it from
// PGPASSWORD or ~/.pgpass.
//
// The user information ends at the last "@" before the settings, so a password may hold a
// raw "/", "?", "@" or "%"; a "?" followed by "=" before an "@" begins the settings. Setting
// names are read percent-decoded, as the client library reads them.
class ServerAddress {
public:
    // True when the text is a PostgreSQL URI (postgresql:// or postgres://), whatever follows.
    static bool isServerAddress(const QString &text);
    // Reads a URI; throws Failure naming what is wrong when it is not a usable one. The
    // failure never quotes the password.
    static ServerAddress parse(const QString &text);

    // The text with the password left out: what a form file or a property list may hold.
    // Anything that is not a server address comes back unchanged. Of an address that cannot
    // be read, only the parts that could be read are kept.
    static QString withoutPassword(const QString &text);
    // The text with the password replaced by "****": what a message may show.
    static QString shown(const QString &text);

    QString user() const { return m_user; }
    QString password() const { return m_password; }
    bool hasPassword() const { return m_hasPassword; }
    // A host name, an address, or a Unix socket folder (beginning with "/"); empty for the
    // client library's default.
    QString host() const { return m_host; }
    int port() const { return m_port; } // -1 for the default
    QString database() const { return m_database; }
    // The further settings (sslmode, connect_timeout, ...) as the client library's
    // "key=value" options, values quoted; only settings the library knows are accepted.
    // A server reached over TCP gets sslmode=require unless the address (or PGSSLMODE) says
    // otherwise, so a password never crosses the network in clear; a Unix socket keeps the
    // client library's default.
    QString connectOptions() const;
    // The server named for messages: "host:port", or the socket folder.
    QString serverName() const;
    // True when the connection goes over TCP: a host name or address, given or in PGHOST.
    bool overTcp() const;

    // The address written from its parts: the password as the mask says, or left out when
    // the mask is empty.
    QString written(const QString &mask) const;

private:
    static ServerAddress read(const QString &text, QString *fault);
    static QString writtenAsRead(const QString &text, const QString &mask);

    QString m_scheme;
    QString m_user;
    QString m_password;
    bool m_hasUser = false;
    bool m_hasPassword = false;
    QString m_host;
    int m_port = -1;
    QString m_database;
    bool m_hasDatabase = false;
    QList<QPair<QString, QString>> m_settings;
};

} // namespace Brellin
