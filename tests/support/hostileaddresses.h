#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

namespace Brellin::Test {

// Server addresses that spell their password in every way a mask could miss: percent-encoded
// setting names, "/", "?", "@", "%" or "#" in the password, the password in the user
// information and in the settings at once. Nothing listens on their servers, so a connection
// is refused at once. Rows: "address", "secrets" (what may appear in no text written or shown)
// and "password" (what the connection is given; empty for an address that cannot be read).
inline void addHostileAddressRows()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("secrets");
    QTest::addColumn<QString>("password");
    const auto row = [](const char *name, const QString &address, const QString &password,
                         bool readable = true, const QString &given = QString()) {
        // Every piece of three characters or more between the password's punctuation.
        QStringList secrets;
        for (const QString &piece :
            password.split(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), Qt::SkipEmptyParts))
            if (piece.size() >= 3)
                secrets << piece;
        QTest::newRow(name) << address << secrets
                            << (!readable                ? QString()
                                       : given.isEmpty() ? password
                                                         : given);
    };
    const QString server = QStringLiteral("127.0.0.1:1");
    row("percent-encoded setting name",
        "postgresql://clerk@" + server + "/orders?%70assword=S3cretPw", "S3cretPw");
    row("encoded name and value", "postgresql://clerk@" + server + "/orders?pass%77ord=S3cr%65tPw",
        "S3cretPw");
    row("slash in the password", "postgresql://clerk:Sec/ret12@" + server + "/orders", "Sec/ret12");
    row("question mark in the password", "postgresql://clerk:Sec?ret12@" + server + "/orders",
        "Sec?ret12");
    row("at sign in the password", "postgresql://clerk:Sec@ret12@" + server + "/orders",
        "Sec@ret12");
    row("raw percent in the password", "postgresql://clerk:Sec%ret12@" + server + "/orders",
        "Sec%ret12");
    row("encoded percent in the password", "postgresql://clerk:Sec%25ret12@" + server + "/orders",
        "Sec%ret12");
    row("hash in the password", "postgresql://clerk:Sec#ret12@" + server + "/orders", "Sec#ret12");
    row("user information and setting both",
        "postgresql://clerk:Userinfo1@" + server + "/orders?password=Setting2",
        "Userinfo1 Setting2", true, QStringLiteral("Setting2"));
    row("setting after an at sign",
        "postgresql://" + server + "/orders?application_name=a@b&password=Sec@ret12", "Sec@ret12");
    row("ampersand in the setting", "postgresql://clerk@" + server + "/orders?password=Sec&ret12",
        "Sec&ret12", false);
    row("setting name in capitals", "postgresql://clerk@" + server + "/orders?PASSWORD=Sec_ret12",
        "Sec_ret12", false);
    row("slash, question mark and equals sign",
        "postgresql://clerk:Sec/ret?12=x@" + server + "/orders?sslmode=disable", "Sec/ret?12=x",
        false);
    row("scheme in capitals", "POSTGRES://clerk:Sec_ret12@" + server + "/orders", "Sec_ret12");
    row("no user", "postgresql://:Sec_ret12@" + server + "/orders", "Sec_ret12");
    row("colon in the user", "postgresql://cl%3Aerk:Sec_ret12@" + server + "/orders", "Sec_ret12");
    row("IPv6 host", "postgresql://clerk:Sec_ret12@[::1]:1/orders", "Sec_ret12");
    row("bad port", "postgresql://clerk:Sec_ret12@127.0.0.1:x1/orders", "Sec_ret12", false);
}

// True when none of the secrets is in the text.
inline bool holdsNone(const QString &text, const QStringList &secrets)
{
    for (const QString &secret : secrets)
        if (text.contains(secret))
            return false;
    return true;
}

} // namespace Brellin::Test
