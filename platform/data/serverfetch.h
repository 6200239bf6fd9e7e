#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

namespace Brellin {

struct RecordsetData;

// Fetches the rows of a statement on a PostgreSQL connection (PGconn *) straight from the
// client library into a recordset's columns, as the SQLite fetch does from its engine: "?"
// placeholders become the server's numbered ones, values travel as text (bytes as binary),
// and each column's type code comes from the server's type of it. Throws Failure with the
// server's message when it refuses the statement.
std::shared_ptr<RecordsetData> fetchFromServer(
    void *connection, const QString &statement, const QVariantList &values);

// The statement with its "?" placeholders numbered for the server ($1, $2, ...), those in
// quoted texts and names left alone; count is set to the number of placeholders.
QString numberedPlaceholders(const QString &statement, int &count);

} // namespace Brellin
