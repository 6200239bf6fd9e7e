#pragma once

#include <QString>
#include <QVariantList>

#include <memory>

namespace Brellin {

class Connection;
struct RecordsetData;

// Runs a statement with its bound values and fetches every row into one level's columns: from
// SQLite's engine (sqlitefetch.h), from PostgreSQL's client library (serverfetch.h), or
// through the connection's Qt SQL driver for any other engine. A column without a declared
// type takes its type code from its first value. Throws Failure.
std::shared_ptr<RecordsetData> fetchRows(
    Connection &connection, const QString &statement, const QVariantList &values);

} // namespace Brellin
