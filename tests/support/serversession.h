#pragma once

#include "platform/data/connection.h"
#include "state/processstate.h"
#include "tests/support/testdatabase.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace Brellin::Test {

// Steps of the suites that take the server away from the orders window while it works: the
// server ending the window's session, as an administrator's pg_terminate_backend does, and
// the server refusing (or again allowing) new connections to the fixture's database.

// Ends the session of the window's connection and waits until the connection knows it is
// lost (it has the server's notice once its socket is closed).
inline void endWindowSession(TestDatabase &db)
{
    QSqlQuery pid(ProcessState().Connection->database());
    QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
    const int backend = pid.value(0).toInt();
    pid.finish();
    db.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), { backend });
    QTRY_VERIFY_WITH_TIMEOUT(ProcessState().Connection->isLost(), 10000);
}

// Told through the server's maintenance database, as a database cannot close itself to
// connections.
inline void allowConnections(TestDatabase &db, const QString &database, bool allow)
{
    {
        QSqlDatabase maintenance
            = QSqlDatabase::cloneDatabase(db.db(), QStringLiteral("maintenance"));
        maintenance.setDatabaseName(QStringLiteral("postgres"));
        QVERIFY(maintenance.open());
        QSqlQuery alter(maintenance);
        QVERIFY2(alter.exec(
                     QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS %2")
                         .arg(database, allow ? QStringLiteral("true") : QStringLiteral("false"))),
            qPrintable(alter.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("maintenance"));
}

} // namespace Brellin::Test
