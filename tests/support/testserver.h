#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Brellin::Test {

// The PostgreSQL server of the test run, as scripts/test-server.sh wrote it down in the file
// that BRELLIN_TEST_SERVER names (CTest sets it for every suite). A suite run without that
// file fails its server rows with a message saying how to run it: the rows are never skipped.
class TestServer {
public:
    // The server's URI for a database, with the password: what the component is handed.
    static QString uri(const QString &database);
    // The URI without a password (the client library then looks in PGPASSWORD, ~/.pgpass).
    static QString uriWithoutPassword(const QString &database);
    static QString password();
    // An open connection to the server's maintenance database, for creating and dropping
    // the fixtures' databases. Throws std::runtime_error when there is no server.
    static QSqlDatabase admin();
};

} // namespace Brellin::Test
