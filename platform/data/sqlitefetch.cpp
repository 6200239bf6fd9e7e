/*
 * Runs one SQL statement against an open SQLite connection and copies its whole result into
 * memory, column by column. The statement is compiled, its values are bound, the result columns
 * are described, and then rows are stepped through until the engine reports the end. Text and blob
 * bytes go through one pool shared by all columns, while numbers sit directly in the cells. A
 * failure at any stage leaves by exception, so a caller receives a complete result or none.
 */
#include "sqlitefetch.h"

#include "connection.h"
#include "platform/core/failure.h"
#include "platform/core/progressstep.h"
#include "providertypes.h"
#include "recordset_p.h"

#include <sqlite3.h>

namespace Brellin {

namespace {

// Values are matched to parameters by position. The count is checked first because SQLite reads an
// unbound parameter as NULL, so a short list would run and quietly give a different result.
void bindSqlite(sqlite3 *db, sqlite3_stmt *stmt, const QVariantList &values)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != values.size())
        throw Failure(QStringLiteral("The statement expects %1 values, %2 were given.")
                          .arg(expected)
                          .arg(values.size()));
    for (int i = 0; i < values.size(); ++i) {
        const QVariant v = boundValue(values[i]);
        int rc = SQLITE_OK;
        // Nulls are taken out before the type switch: a null variant that still carries an integer
        // type would otherwise be bound as 0.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::LongLong:
            case QMetaType::Long:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::ULongLong:
            case QMetaType::ULong:
                rc = sqlite3_bind_int64(stmt, i + 1, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite take its own copy at once, which is needed because
                // the local byte array is gone before the statement is stepped. The text case
                // below relies on the same.
                rc = sqlite3_bind_blob64(
                    stmt, i + 1, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, i + 1, t.constData(), sqlite3_uint64(t.size()),
                    SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
    }
}

// SQLite's rules for the affinity of a declared type, in their order.
Affinity affinityOfDeclared(const char *declared)
{
    const QByteArray type = QByteArray(declared).toUpper();
    // The first match wins, so the order of the tests matters: "FLOATING POINT" contains "INT" and
    // becomes Integer, never reaching the test for "FLOA".
    if (type.contains("INT"))
        return Affinity::Integer;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return Affinity::Text;
    if (type.isEmpty() || type.contains("BLOB"))
        return Affinity::Blob;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
        return Affinity::Real;
    // What matches no test lands here, for example "DECIMAL(10,2)" or "DATE".
    return Affinity::Numeric;
}

// A prepared statement, finalized when it goes.
using SqliteStatement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The statement prepared, with its values bound. Throws Failure when the engine refuses it,
// when it is empty and when more follows it.
SqliteStatement prepared(sqlite3 *db, const QString &statement, const QVariantList &values)
{
    // Kept in a variable because tail points into these bytes and is read after the prepare call.
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, &tail);
        rc != SQLITE_OK) {
        // The message is copied before finalizing, since a later SQLite call may overwrite the
        // connection's error text.
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw sqliteFailure(rc, message);
    }
    // Ownership is taken before the remaining checks, so the statement is finalized when one of
    // them or the binding throws. Empty or comment-only SQL prepares without error but yields a
    // null statement.
    SqliteStatement prepared(stmt, &sqlite3_finalize);
    if (!stmt)
        throw Failure(QStringLiteral("The statement is empty."));
    // One statement only: whatever follows it would otherwise be dropped without a word.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        throw Failure(QStringLiteral("Only one statement can be run at a time."));
    bindSqlite(db, stmt, values);
    return prepared;
}

// Names the columns of the statement's result and gives each its type code and affinity.
void describeColumns(sqlite3_stmt *stmt, RecordsetData &data)
{
    const int n = sqlite3_column_count(stmt);
    data.columns.resize(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        ColumnData &col = data.columns[std::size_t(c)];
        col.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        // The declared type is null for expressions such as count(*), which therefore get
        // ProviderType::Empty.
        const char *declared = sqlite3_column_decltype(stmt, c);
        col.type = declared ? providerTypeOfDeclared(declared) : ProviderType::Empty;
        // A stored column declared without a type has no declared type either, but it has
        // an origin: its affinity is Blob; an expression has none.
        col.affinity = declared                   ? affinityOfDeclared(declared)
            : sqlite3_column_origin_name(stmt, c) ? Affinity::Blob
                                                  : Affinity::None;
    }
}

// Appends the value of column c of the statement's current row to the column.
void appendCell(sqlite3_stmt *stmt, int c, ColumnData &col, std::string &pool)
{
    // SQLite types each value, not the column, so the kind is asked per cell. Every case appends
    // exactly one kind and one cell, which keeps both lists aligned by row.
    switch (sqlite3_column_type(stmt, c)) {
    case SQLITE_INTEGER:
        col.kinds.push_back(CellKind::Integer);
        col.cells.push_back(std::uint64_t(sqlite3_column_int64(stmt, c)));
        break;
    case SQLITE_FLOAT:
        col.kinds.push_back(CellKind::Real);
        col.cells.push_back(realBits(sqlite3_column_double(stmt, c)));
        break;
    case SQLITE_TEXT: {
        // The text is requested before its length, so that the length counts the UTF-8 bytes of
        // this very pointer. The pointer holds only until the next step.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
        const int bytes = sqlite3_column_bytes(stmt, c);
        col.kinds.push_back(CellKind::Text);
        col.cells.push_back(poolCell(pool, text, std::size_t(bytes)));
        break;
    }
    case SQLITE_BLOB: {
        const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, c));
        const int bytes = sqlite3_column_bytes(stmt, c);
        col.kinds.push_back(CellKind::Blob);
        col.cells.push_back(poolCell(pool, blob, std::size_t(bytes)));
        break;
    }
    default:
        col.kinds.push_back(CellKind::Null);
        // The zero is a placeholder that keeps later rows at their index; only the kind tells it
        // from a stored integer 0.
        col.cells.push_back(0);
        break;
    }
}

} // namespace

std::shared_ptr<RecordsetData> fetchFromSqlite(
    sqlite3 *db, const QString &statement, const QVariantList &values)
{
    const SqliteStatement stmt = prepared(db, statement, values);
    auto data = std::make_shared<RecordsetData>();
    // Described before the first step, so a result without rows still has its columns.
    describeColumns(stmt.get(), *data);
    const int n = int(data->columns.size());
    int rows = 0;
    for (;;) {
        // True once per 1024 rows, first when 1023 have been read, so shorter results report no
        // progress.
        if ((rows & 1023) == 1023)
            progressStep(rows, 0);
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw sqliteFailure(rc, QString::fromUtf8(sqlite3_errmsg(db)));
        for (int c = 0; c < n; ++c)
            appendCell(stmt.get(), c, data->columns[std::size_t(c)], data->pool);
        ++rows;
    }
    data->rowCount = rows;
    return data;
}

} // namespace Brellin
