#include "databaseaddress.h"

#include "platform/core/failure.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <cctype>

#include <optional>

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

// A URI cut into its raw (still percent-encoded) pieces.
struct Pieces {
    QString scheme; // "postgresql://" as typed
    QString userInfo; // before the "@" that ends it
    bool hasUserInfo = false;
    QString hostPort;
    QString path; // "/dbname", or empty
    bool hasPath = false;
    QStringList query; // "key=value" items
};

// True when an "@" at this place ends the user information: no "?" before it is followed by
// a "=" before it, which would make it part of a setting's value.
bool endsUserInfo(const QString &rest, qsizetype at)
{
    const qsizetype question = rest.left(at).indexOf(u'?');
    return question < 0 || rest.indexOf(u'=', question) < 0 || rest.indexOf(u'=', question) > at;
}

Pieces cut(const QString &text)
{
    Pieces p;
    const qsizetype schemeEnd = text.indexOf(QStringLiteral("://"));
    p.scheme = text.left(schemeEnd + 3);
    QString rest = text.mid(schemeEnd + 3);
    // The user information runs to the last "@" that ends it, whatever it holds before.
    for (qsizetype at = rest.lastIndexOf(u'@'); at >= 0;
         at = at > 0 ? rest.lastIndexOf(u'@', at - 1) : -1) {
        if (endsUserInfo(rest, at)) {
            p.hasUserInfo = true;
            p.userInfo = rest.left(at);
            rest = rest.mid(at + 1);
            break;
        }
    }
    const qsizetype q = rest.indexOf(u'?');
    if (q >= 0) {
        p.query = rest.mid(q + 1).split(u'&', Qt::SkipEmptyParts);
        rest.truncate(q);
    }
    const qsizetype slash = rest.indexOf(u'/');
    if (slash >= 0) {
        p.hasPath = true;
        p.path = rest.mid(slash);
        rest.truncate(slash);
    }
    p.hostPort = rest;
    return p;
}

// A piece with its "%XX" escapes decoded; a "%" not followed by two hexadecimal digits stays
// as it is.
QString decoded(const QString &piece)
{
    const QByteArray bytes = piece.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '%' && i + 2 < bytes.size() && isxdigit(uchar(bytes[i + 1]))
            && isxdigit(uchar(bytes[i + 2]))) {
            out += char(QByteArray(bytes.constData() + i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            out += bytes[i];
        }
    }
    return QString::fromUtf8(out);
}

QString encoded(const QString &part, const QByteArray &keep = {})
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part, keep));
}

// A piece of the address a failure may quote: a setting's name or a port as the client
// library spells them. Anything else may be part of a mistyped password.
bool quotable(const QString &piece)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]{1,40}$"));
    return name.match(piece).hasMatch();
}

void fail(QString *fault, const QString &text)
{
    if (fault->isEmpty())
        *fault = text;
}

std::optional<int> portNumber(const QString &text, QString *fault)
{
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535 || text.startsWith(u'+')) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,12}$"));
        fail(fault,
            QStringLiteral("The database address has no valid port number")
                + (digits.match(text).hasMatch() ? QStringLiteral(": ") + text
                                                 : QStringLiteral(".")));
        return std::nullopt;
    }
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

// True when a host (a list of them, comma-separated) is reached over TCP: a name or an
// address rather than a socket folder.
bool tcpHost(const QString &hosts)
{
    for (const QString &host : hosts.split(u','))
        if (!host.isEmpty() && !host.startsWith(u'/') && !host.startsWith(u'@'))
            return true;
    return false;
}

} // namespace

bool ServerAddress::isServerAddress(const QString &text)
{
    return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
        || text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

ServerAddress ServerAddress::read(const QString &text, QString *fault)
{
    const Pieces p = cut(text);
    ServerAddress address;
    address.m_scheme = p.scheme;
    if (p.hasUserInfo) {
        address.m_hasUser = true;
        const qsizetype colon = p.userInfo.indexOf(u':');
        address.m_user = decoded(colon >= 0 ? p.userInfo.left(colon) : p.userInfo);
        if (colon >= 0) {
            address.m_hasPassword = true;
            address.m_password = decoded(p.userInfo.mid(colon + 1));
        }
    }

    QString host = p.hostPort;
    QString port;
    bool hostRead = true;
    if (host.startsWith(u'[')) {
        const qsizetype close = host.indexOf(u']');
        if (close < 0) {
            fail(fault, QStringLiteral("The database address has an unclosed [ in its host."));
            hostRead = false;
        } else {
            port = host.mid(close + 1);
            host = host.mid(1, close - 1);
            if (!port.isEmpty() && !port.startsWith(u':')) {
                fail(fault, QStringLiteral("The database address has no valid port number."));
                hostRead = false;
            }
            port = port.mid(1);
        }
    } else if (const qsizetype colon = host.lastIndexOf(u':'); colon >= 0) {
        port = host.mid(colon + 1);
        host.truncate(colon);
    }
    if (hostRead && !port.isEmpty()) {
        const std::optional<int> number = portNumber(port, fault);
        hostRead = number.has_value();
        address.m_port = number.value_or(-1);
    }
    // A host that cannot be read may be a piece of a mistyped password: it is left out.
    if (hostRead)
        address.m_host = decoded(host);
    address.m_hasDatabase = p.hasPath;
    address.m_database = decoded(p.path.mid(1));

    for (const QString &item : p.query) {
        const qsizetype eq = item.indexOf(u'=');
        const QString key = decoded(eq >= 0 ? item.left(eq) : item);
        if (eq <= 0) {
            const bool known = knownSettings().contains(key) || key == u"password" || key == u"user"
                || key == u"host" || key == u"port" || key == u"dbname";
            fail(fault,
                QStringLiteral("The database address has a setting without a value")
                    + (known ? QStringLiteral(": ") + key : QStringLiteral(".")));
            continue;
        }
        const QString value = decoded(item.mid(eq + 1));
        if (key == u"password") {
            address.m_hasPassword = true;
            address.m_password = value;
        } else if (key == u"user") {
            address.m_hasUser = true;
            address.m_user = value;
        } else if (key == u"host") {
            address.m_host = value;
        } else if (key == u"port") {
            address.m_port = portNumber(value, fault).value_or(address.m_port);
        } else if (key == u"dbname") {
            address.m_hasDatabase = true;
            address.m_database = value;
        } else if (knownSettings().contains(key)) {
            address.m_settings.append({ key, value });
        } else {
            // An unknown setting is not kept: its value may be a secret under another name.
            fail(fault,
                QStringLiteral("The database address has an unknown setting")
                    + (quotable(key) ? QStringLiteral(": ") + key : QStringLiteral(".")));
        }
    }
    return address;
}

ServerAddress ServerAddress::parse(const QString &text)
{
    if (!isServerAddress(text))
        throw Failure(QStringLiteral("Not a database server address."));
    QString fault;
    ServerAddress address = read(text, &fault);
    if (!fault.isEmpty())
        throw Failure(fault);
    return address;
}

QString ServerAddress::written(const QString &mask) const
{
    QString text = m_scheme;
    const bool passwordShown = m_hasPassword && !mask.isEmpty();
    if (!m_user.isEmpty() || passwordShown) {
        text += encoded(m_user);
        if (passwordShown)
            text += u':' + mask;
        text += u'@';
    }
    if (m_host.contains(u':') && !m_host.contains(u','))
        text += u'[' + m_host + u']';
    else
        text += encoded(m_host, QByteArrayLiteral(","));
    if (m_port > 0)
        text += u':' + QString::number(m_port);
    if (m_hasDatabase || !m_database.isEmpty())
        text += u'/' + encoded(m_database);
    QStringList items;
    for (const auto &[key, value] : m_settings)
        items << key + u'=' + encoded(value, QByteArrayLiteral("/:,"));
    if (!items.isEmpty())
        text += u'?' + items.join(u'&');
    return text;
}

QString ServerAddress::writtenAsRead(const QString &text, const QString &mask)
{
    if (!isServerAddress(text))
        return text;
    QString fault;
    ServerAddress address = read(text, &fault);
    if (!fault.isEmpty()) {
        // Of an address that cannot be read, the settings are left out (one may be a secret
        // under another name), and everything when an "@" leaves unclear where the user
        // information ends.
        if (!cut(text).hasUserInfo && text.indexOf(u'@', address.m_scheme.size()) >= 0)
            return address.m_scheme;
        address.m_settings.clear();
    }
    return address.written(mask);
}

QString ServerAddress::withoutPassword(const QString &text)
{
    return writtenAsRead(text, QString());
}

QString ServerAddress::shown(const QString &text)
{
    return writtenAsRead(text, kMask);
}

bool ServerAddress::overTcp() const
{
    return tcpHost(m_host.isEmpty() ? qEnvironmentVariable("PGHOST") : m_host);
}

QString ServerAddress::connectOptions() const
{
    QStringList options;
    bool sslChosen
        = qEnvironmentVariableIsSet("PGSSLMODE") || qEnvironmentVariableIsSet("PGREQUIRESSL");
    for (const auto &[key, value] : m_settings) {
        options << key + u'=' + quotedOption(value);
        sslChosen = sslChosen || key == u"sslmode" || key == u"requiressl";
    }
    if (!sslChosen && overTcp())
        options << QStringLiteral("sslmode='require'");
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
