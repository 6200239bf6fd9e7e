#include "databaseaddress.h"

#include "platform/core/failure.h"

#include <QStringList>
#include <QUrl>

namespace Brellin {

namespace {

const QString kMask = QStringLiteral("****");

// The settings of a URI's query that are handed on to the client library. Secrets other than
// the password (a key's pass phrase) are not taken from a URI at all.
const QStringList &knownSettings()
{
    static const QStringList settings = {
        QStringLiteral("sslmode"),
        QStringLiteral("sslcert"),
        QStringLiteral("sslkey"),
        QStringLiteral("sslrootcert"),
        QStringLiteral("sslcrl"),
        QStringLiteral("sslcompression"),
        QStringLiteral("connect_timeout"),
        QStringLiteral("application_name"),
        QStringLiteral("target_session_attrs"),
        QStringLiteral("gssencmode"),
        QStringLiteral("channel_binding"),
        QStringLiteral("keepalives"),
        QStringLiteral("keepalives_idle"),
        QStringLiteral("keepalives_interval"),
        QStringLiteral("keepalives_count"),
        QStringLiteral("requiressl"),
    };
    return settings;
}

// A URI cut into its raw (still percent-encoded) pieces, so that what is stored or shown
// keeps everything but the password exactly as typed.
struct Pieces {
    QString scheme; // "postgresql://" as typed
    QString user; // before ":" of the user part
    QString password; // after it
    bool hasUser = false;
    bool hasPassword = false;
    QString hostPort;
    QString path; // "/dbname", or empty
    QStringList query; // "key=value" items
    bool hasQuery = false;
};

Pieces cut(const QString &text)
{
    Pieces p;
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    p.scheme = text.left(schemeEnd + 3);
    QString rest = text.mid(schemeEnd + 3);
    const qsizetype q = rest.indexOf(u'?');
    if (q >= 0) {
        p.hasQuery = true;
        p.query = rest.mid(q + 1).split(u'&');
        rest.truncate(q);
    }
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        p.path = rest.mid(slash);
        rest.truncate(slash);
    }
    const qsizetype at = rest.lastIndexOf(u'@');
    if (at >= 0) {
        p.hasUser = true;
        const QString userPart = rest.left(at);
        const qsizetype colon = userPart.indexOf(u':');
        p.user = colon >= 0 ? userPart.left(colon) : userPart;
        if (colon >= 0) {
            p.hasPassword = true;
            p.password = userPart.mid(colon + 1);
        }
        rest = rest.mid(at + 1);
    }
    p.hostPort = rest;
    return p;
}

bool isPasswordItem(const QString &item)
{
    return item.section(u'=', 0, 0).compare(QStringLiteral("password"), Qt::CaseInsensitive) == 0;
}

// Puts the pieces together again, the password masked or (with an empty mask) left out.
QString joined(const Pieces &p, const QString &mask)
{
    QString text = p.scheme;
    if (p.hasUser) {
        text += p.user;
        if (p.hasPassword && !mask.isEmpty())
            text += u':' + mask;
        text += u'@';
    }
    text += p.hostPort + p.path;
    QStringList items;
    for (const QString &item : p.query) {
        if (!isPasswordItem(item))
            items << item;
        else if (!mask.isEmpty())
            items << item.section(u'=', 0, 0) + u'=' + mask;
    }
    if (p.hasQuery && !items.isEmpty())
        text += u'?' + items.join(u'&');
    return text;
}

QString decoded(const QString &piece)
{
    return QUrl::fromPercentEncoding(piece.toUtf8());
}

int portNumber(const QString &text)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535 || text.startsWith(u'+'))
        throw Failure(QStringLiteral("The database address has no valid port number: ") + text);
    return port;
}

// A value for the client library's "key='value'" options: quotes and backslashes escaped.
QString quotedOption(const QString &value)
{
    QString inner = value;
    inner.replace(u'\\', QStringLiteral("\\\\"));
    inner.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + inner + u'\'';
}

} // namespace

bool ServerAddress::isServerAddress(const QString &text)
{
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

ServerAddress ServerAddress::parse(const QString &text)
{
    if (!isServerAddress(text))
        throw Failure(QStringLiteral("Not a database server address: ") + text);
    const Pieces p = cut(text);
    ServerAddress address;
    address.m_user = decoded(p.user);
    address.m_password = decoded(p.password);

    QString host = p.hostPort;
    QString port;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0)
            throw Failure(QStringLiteral("The database address has an unclosed [ in its host."));
        port = host.mid(close + 1);
        host = host.mid(1, close - 1);
        if (!port.isEmpty() && !port.startsWith(u':'))
            throw Failure(QStringLiteral("The database address has no valid port number: ") + port);
        port = port.mid(1);
    } else if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    address.m_host = decoded(host);
    if (!port.isEmpty())
        address.m_port = portNumber(port);
    address.m_database = decoded(p.path.mid(1));

    for (const QString &item : p.query) {
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf(u'=');
        if (eq <= 0)
            throw Failure(QStringLiteral("The database address has a setting without a value: ")
                + (isPasswordItem(item) ? QStringLiteral("password") : decoded(item)));
        const QString key = decoded(item.left(eq));
        const QString value = decoded(item.mid(eq + 1));
        if (key == u"password")
            address.m_password = value;
        else if (key == u"user")
            address.m_user = value;
        else if (key == u"host")
            address.m_host = value;
        else if (key == u"port")
            address.m_port = portNumber(value);
        else if (key == u"dbname")
            address.m_database = value;
        else if (knownSettings().contains(key))
            address.m_settings.append({ key, value });
        else
            throw Failure(QStringLiteral("The database address has an unknown setting: ") + key);
    }
    return address;
}

QString ServerAddress::withoutPassword(const QString &text)
{
    return isServerAddress(text) ? joined(cut(text), QString()) : text;
}

QString ServerAddress::shown(const QString &text)
{
    return isServerAddress(text) ? joined(cut(text), kMask) : text;
}

QString ServerAddress::connectOptions() const
{
    QStringList options;
    for (const auto &[key, value] : m_settings)
        options << key + u'=' + quotedOption(value);
    return options.join(u' ');
}

QString ServerAddress::serverName() const
{
    QString host = m_host.isEmpty() ? QStringLiteral("localhost") : m_host;
    if (host.startsWith(u'/'))
        return host;
    return m_port > 0 ? host + u':' + QString::number(m_port) : host;
}

} // namespace Brellin
