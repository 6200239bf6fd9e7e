/*
 * Picks one of three ways to run a statement, by the native handle the connection offers, and
 * brings the result into the same layout of kinds, cells and text pool. The generic way goes
 * through QSqlQuery and appends value by value; the other two are left to their own fetch
 * functions. Whichever way ran, the finished level passes through settleTypes, which needs the
 * cells in place, and then shrink, before the caller gets it.
 */
#include "rowfetch.h"

#include "connection.h"
#include "platform/core/failure.h"
#include "platform/core/progressstep.h"
#include "providertypes.h"
#include "recordset_p.h"
#include "serverfetch.h"
#include "sqlitefetch.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Brellin {

namespace {

// Settles the type code of columns without a declared type from their first value.
void settleTypes(RecordsetData &data)
{
    // Reads the stored kinds, so it must run after the rows are in. A column with no rows or only
    // NULLs keeps Empty.
    for (ColumnData &c : data.columns) {
        if (c.type != ProviderType::Empty)
            continue;
        // The first cell that is not NULL decides: kinds Null, Null, Real give Double, whatever
        // follows.
        for (CellKind k : c.kinds) {
            if (k == CellKind::Null)
                continue;
            c.type = k == CellKind::Integer ? ProviderType::BigInt
                : k == CellKind::Real       ? ProviderType::Double
                : k == CellKind::Text       ? ProviderType::VarWChar
                                            : ProviderType::LongVarBinary;
            break;
        }
    }
}

void shrink(RecordsetData &data)
{
    // Pool and columns grew by appending and may hold spare capacity; no more rows are added to
    // them, so the excess is given back.
    data.pool.shrink_to_fit();
    for (ColumnData &c : data.columns) {
        c.kinds.shrink_to_fit();
        c.cells.shrink_to_fit();
    }
}

// --- Any other Qt SQL driver.

int providerTypeOfMeta(int typeId)
{
    switch (typeId) {
    case QMetaType::Short:
        return ProviderType::SmallInt;
    case QMetaType::Int:
        return ProviderType::Integer;
    case QMetaType::LongLong:
        return ProviderType::BigInt;
    case QMetaType::UChar:
        return ProviderType::UnsignedTinyInt;
    case QMetaType::Float:
        return ProviderType::Single;
    case QMetaType::Double:
        return ProviderType::Double;
    case QMetaType::Bool:
        return ProviderType::Boolean;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return ProviderType::Date;
    case QMetaType::QString:
        return ProviderType::VarWChar;
    case QMetaType::QByteArray:
        return ProviderType::LongVarBinary;
    default:
        // Not an error: Empty marks the column for settleTypes, which looks at its cells instead.
        return ProviderType::Empty;
    }
}

// Appends a value of the query's current row to the column.
void appendCell(const QVariant &v, ColumnData &col, std::string &pool)
{
    // kinds and cells each get one entry per row, so one row number indexes both; the 0 is only a
    // filler.
    if (v.isNull()) {
        col.kinds.push_back(CellKind::Null);
        col.cells.push_back(0);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UChar:
        col.kinds.push_back(CellKind::Integer);
        // The bit pattern is kept: -1 is stored with all 64 bits set and is -1 again when cast to
        // std::int64_t.
        col.cells.push_back(std::uint64_t(v.toLongLong()));
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        col.kinds.push_back(CellKind::Real);
        col.cells.push_back(realBits(v.toDouble()));
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        col.kinds.push_back(CellKind::Blob);
        col.cells.push_back(poolCell(pool, b.constData(), std::size_t(b.size())));
        break;
    }
    default: {
        // Dates and times come here too, so their column has the type code Date while its cells
        // are of kind Text.
        const QByteArray t = boundValue(v).toString().toUtf8();
        col.kinds.push_back(CellKind::Text);
        col.cells.push_back(poolCell(pool, t.constData(), std::size_t(t.size())));
        break;
    }
    }
}

std::shared_ptr<RecordsetData> fetchQtSql(
    Connection &connection, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(connection.database());
    // Has to precede exec. The rows are read once, in order, so the driver need not keep those
    // already passed.
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw Failure(query.lastError().databaseText());
    for (const QVariant &v : values)
        query.addBindValue(boundValue(v));
    if (!query.exec())
        throw Failure(query.lastError().databaseText());

    auto data = std::make_shared<RecordsetData>();
    const QSqlRecord record = query.record();
    const int n = record.count();
    data->columns.resize(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        data->columns[std::size_t(c)].name = record.fieldName(c);
        data->columns[std::size_t(c)].type = providerTypeOfMeta(record.field(c).metaType().id());
    }
    int rows = 0;
    while (query.next()) {
        // Reports when the count of stored rows reaches 1023, 2047 and so on: 2500 rows make two
        // calls.
        if ((rows & 1023) == 1023)
            progressStep(rows, 0);
        for (int c = 0; c < n; ++c)
            appendCell(query.value(c), data->columns[std::size_t(c)], data->pool);
        ++rows;
    }
    // next() returns false at the end and on an error alike; without this check a fetch broken off
    // midway would pass for a complete, shorter set.
    if (query.lastError().isValid())
        throw Failure(query.lastError().databaseText());
    data->rowCount = rows;
    return data;
}

} // namespace

std::shared_ptr<RecordsetData> fetchRows(
    Connection &connection, const QString &statement, const QVariantList &values)
{
    if (!connection.isOpen())
        throw Failure(QStringLiteral("The connection is not open."));
    std::shared_ptr<RecordsetData> data;
    // A null handle leads on to the next way; with neither handle the Qt driver runs the
    // statement.
    if (auto *db = static_cast<sqlite3 *>(connection.sqliteHandle()))
        data = fetchFromSqlite(db, statement, values);
    else if (void *server = connection.serverHandle()) {
        try {
            data = fetchFromServer(server, statement, values);
        } catch (const Failure &failure) {
            // The statement may have failed because the connection itself is gone; then the
            // failure is replaced by one that carries its description along. Otherwise the same
            // exception goes on unchanged.
            if (connection.isLost())
                throw connection.lostFailure(failure.description());
            throw;
        }
    } else
        data = fetchQtSql(connection, statement, values);
    settleTypes(*data);
    shrink(*data);
    return data;
}

} // namespace Brellin
