#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

struct sqlite3;

namespace Brellin {

struct RecordsetData;

// Fetches the rows of a statement on a SQLite connection straight from the engine's statement
// into a recordset's columns: the values bound by their type, each column's type code taken
// from its declared type and its affinity derived as SQLite derives it. Throws Failure with
// the engine's message, and when the text holds more than one statement.
std::shared_ptr<RecordsetData> fetchFromSqlite(
    sqlite3 *db, const QString &statement, const QVariantList &values);

} // namespace Brellin
