#include "recordset.h"

#include "connection.h"
#include "datevalues.h"
#include "keyset.h"
#include "platform/core/failure.h"
#include "platform/core/progressstep.h"
#include "providertypes.h"
#include "recordset_p.h"
#include "serverfetch.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Brellin {

// ---------------------------------------------------------------------------------------------
// Storage

int RecordsetData::columnOf(const QString &name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int RecordsetData::chapterOf(const QString &name) const
{
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        if (chapters[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

std::size_t RecordsetData::memoryBytes() const
{
    std::size_t bytes
        = sizeof(*this) + pool.capacity() + relationOrder.capacity() * sizeof(std::int32_t);
    for (const ColumnData &c : columns)
        bytes += sizeof(c) + c.kinds.capacity() + c.cells.capacity() * sizeof(std::uint64_t);
    for (const ChapterData &ch : chapters) {
        bytes += sizeof(ch) + ch.ranges.capacity() * sizeof(ch.ranges[0]);
        if (ch.child)
            bytes += ch.child->memoryBytes();
    }
    return bytes;
}

std::size_t RecordsetData::valueBytes() const
{
    std::size_t bytes = 0;
    for (const ColumnData &c : columns) {
        for (std::size_t r = 0; r < c.kinds.size(); ++r) {
            switch (c.kinds[r]) {
            case CellKind::Null:
                break;
            case CellKind::Integer:
            case CellKind::Real:
                bytes += 8;
                break;
            case CellKind::Text:
            case CellKind::Blob:
                bytes += std::size_t(c.cells[r] >> 32);
                break;
            }
        }
    }
    for (const ChapterData &ch : chapters) {
        if (ch.child)
            bytes += ch.child->valueBytes();
    }
    return bytes;
}

namespace {

std::uint64_t realBits(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double bitsReal(std::uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Appends bytes to the text pool and returns the cell that refers to them.
std::uint64_t poolCell(std::string &pool, const char *bytes, std::size_t length)
{
    const std::size_t offset = pool.size();
    if (offset > 0xFFFFFFFFu || length > 0xFFFFFFFFu)
        throw Failure(QStringLiteral("The result is too large to hold in memory."));
    pool.append(bytes, length);
    return std::uint64_t(offset) | (std::uint64_t(length) << 32);
}

// Settles the type code of columns without a declared type from their first value.
void settleTypes(RecordsetData &data)
{
    for (ColumnData &c : data.columns) {
        if (c.type != ProviderType::Empty)
            continue;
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
    data.pool.shrink_to_fit();
    for (ColumnData &c : data.columns) {
        c.kinds.shrink_to_fit();
        c.cells.shrink_to_fit();
    }
}

// --- SQLite: rows straight from the engine's statement into the columns.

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
    if (type.contains("INT"))
        return Affinity::Integer;
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return Affinity::Text;
    if (type.isEmpty() || type.contains("BLOB"))
        return Affinity::Blob;
    if (type.contains("REAL") || type.contains("FLOA") || type.contains("DOUB"))
        return Affinity::Real;
    return Affinity::Numeric;
}

std::shared_ptr<RecordsetData> fetchSqlite(
    sqlite3 *db, const QString &statement, const QVariantList &values)
{
    const QByteArray sql = statement.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, &tail) != SQLITE_OK) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(stmt);
        throw Failure(message);
    }
    struct Finalizer {
        sqlite3_stmt *s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer { stmt };
    if (!stmt)
        throw Failure(QStringLiteral("The statement is empty."));
    // One statement only: whatever follows it would otherwise be dropped without a word.
    if (tail && !QByteArray(tail).trimmed().isEmpty())
        throw Failure(QStringLiteral("Only one statement can be run at a time."));
    bindSqlite(db, stmt, values);

    auto data = std::make_shared<RecordsetData>();
    const int n = sqlite3_column_count(stmt);
    data->columns.resize(std::size_t(n));
    for (int c = 0; c < n; ++c) {
        ColumnData &col = data->columns[std::size_t(c)];
        col.name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        const char *declared = sqlite3_column_decltype(stmt, c);
        col.type = declared ? providerTypeOfDeclared(declared) : ProviderType::Empty;
        // A stored column declared without a type has no declared type either, but it has
        // an origin: its affinity is Blob; an expression has none.
        col.affinity = declared                   ? affinityOfDeclared(declared)
            : sqlite3_column_origin_name(stmt, c) ? Affinity::Blob
                                                  : Affinity::None;
    }

    int rows = 0;
    for (;;) {
        if ((rows & 1023) == 1023)
            progressStep(rows, 0);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw Failure(QString::fromUtf8(sqlite3_errmsg(db)));
        for (int c = 0; c < n; ++c) {
            ColumnData &col = data->columns[std::size_t(c)];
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
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                const int bytes = sqlite3_column_bytes(stmt, c);
                col.kinds.push_back(CellKind::Text);
                col.cells.push_back(poolCell(data->pool, text, std::size_t(bytes)));
                break;
            }
            case SQLITE_BLOB: {
                const auto *blob = static_cast<const char *>(sqlite3_column_blob(stmt, c));
                const int bytes = sqlite3_column_bytes(stmt, c);
                col.kinds.push_back(CellKind::Blob);
                col.cells.push_back(poolCell(data->pool, blob, std::size_t(bytes)));
                break;
            }
            default:
                col.kinds.push_back(CellKind::Null);
                col.cells.push_back(0);
                break;
            }
        }
        ++rows;
    }
    data->rowCount = rows;
    return data;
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
        return ProviderType::Empty;
    }
}

std::shared_ptr<RecordsetData> fetchQtSql(
    Connection &connection, const QString &statement, const QVariantList &values)
{
    QSqlQuery query(connection.database());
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
        if ((rows & 1023) == 1023)
            progressStep(rows, 0);
        for (int c = 0; c < n; ++c) {
            ColumnData &col = data->columns[std::size_t(c)];
            const QVariant v = query.value(c);
            if (v.isNull()) {
                col.kinds.push_back(CellKind::Null);
                col.cells.push_back(0);
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Short:
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UChar:
                col.kinds.push_back(CellKind::Integer);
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
                col.cells.push_back(poolCell(data->pool, b.constData(), std::size_t(b.size())));
                break;
            }
            default: {
                const QByteArray t = boundValue(v).toString().toUtf8();
                col.kinds.push_back(CellKind::Text);
                col.cells.push_back(poolCell(data->pool, t.constData(), std::size_t(t.size())));
                break;
            }
            }
        }
        ++rows;
    }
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
    if (auto *db = static_cast<sqlite3 *>(connection.sqliteHandle()))
        data = fetchSqlite(db, statement, values);
    else if (void *server = connection.serverHandle())
        data = fetchFromServer(server, statement, values);
    else
        data = fetchQtSql(connection, statement, values);
    settleTypes(*data);
    shrink(*data);
    return data;
}

// --- Comparing cells (relations and finds).

int compareCells(const RecordsetData &a, const ColumnData &ca, std::size_t ra,
    const RecordsetData &b, const ColumnData &cb, std::size_t rb)
{
    const CellKind ka = ca.kinds[ra];
    const CellKind kb = cb.kinds[rb];
    auto rank = [](CellKind k) {
        switch (k) {
        case CellKind::Null:
            return 0;
        case CellKind::Integer:
        case CellKind::Real:
            return 1;
        case CellKind::Text:
            return 2;
        case CellKind::Blob:
            return 3;
        }
        return 0;
    };
    if (rank(ka) != rank(kb))
        return rank(ka) < rank(kb) ? -1 : 1;
    const std::uint64_t va = ca.cells[ra];
    const std::uint64_t vb = cb.cells[rb];
    switch (rank(ka)) {
    case 0:
        return 0;
    case 1: {
        if (ka == CellKind::Integer && kb == CellKind::Integer) {
            const auto x = std::int64_t(va), y = std::int64_t(vb);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = ka == CellKind::Integer ? double(std::int64_t(va)) : bitsReal(va);
        const double y = kb == CellKind::Integer ? double(std::int64_t(vb)) : bitsReal(vb);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
        const std::size_t la = std::size_t(va >> 32), lb = std::size_t(vb >> 32);
        const int c = std::memcmp(a.pool.data() + (va & 0xFFFFFFFFu),
            b.pool.data() + (vb & 0xFFFFFFFFu), std::min(la, lb));
        if (c != 0)
            return c < 0 ? -1 : 1;
        return la < lb ? -1 : (la > lb ? 1 : 0);
    }
    }
}

namespace {

bool allOfKind(const ColumnData &c, CellKind kind, bool nullsToo)
{
    for (CellKind k : c.kinds) {
        if (k != kind && !(nullsToo && k == CellKind::Null))
            return false;
    }
    return true;
}

// The common case of keys that are whole numbers on both sides: the child's distinct keys
// in one sorted array, each parent key looked up in it. False when the keys are not all whole
// numbers, and the general way must be taken.
bool relateWholeNumbers(RecordsetData &parent, const ColumnData &pcol, RecordsetData &child,
    const ColumnData &ccol, const QString &chapterName, std::shared_ptr<RecordsetData> &childData)
{
    if (!allOfKind(ccol, CellKind::Integer, false) || !allOfKind(pcol, CellKind::Integer, true))
        return false;
    const auto key = [&](std::size_t row) { return std::int64_t(ccol.cells[row]); };
    bool sorted = true;
    for (std::size_t r = 1; r < std::size_t(child.rowCount) && sorted; ++r)
        sorted = key(r - 1) <= key(r);
    if (!sorted) {
        child.relationOrder.resize(std::size_t(child.rowCount));
        for (int r = 0; r < child.rowCount; ++r)
            child.relationOrder[std::size_t(r)] = r;
        std::stable_sort(child.relationOrder.begin(), child.relationOrder.end(),
            [&](std::int32_t x, std::int32_t y) {
                return key(std::size_t(x)) < key(std::size_t(y));
            });
    }
    const auto keyAt = [&](std::size_t position) {
        return key(
            child.relationOrder.empty() ? position : std::size_t(child.relationOrder[position]));
    };
    // Distinct keys with the position where each begins; one more entry marks the end.
    std::vector<std::int64_t> keys;
    std::vector<std::int32_t> begins;
    for (std::size_t p = 0; p < std::size_t(child.rowCount); ++p) {
        if (keys.empty() || keyAt(p) != keys.back()) {
            keys.push_back(keyAt(p));
            begins.push_back(std::int32_t(p));
        }
    }
    begins.push_back(child.rowCount);

    ChapterData chapter;
    chapter.name = chapterName;
    chapter.ranges.assign(std::size_t(parent.rowCount), { 0, 0 });
    for (std::size_t r = 0; r < std::size_t(parent.rowCount); ++r) {
        if (pcol.kinds[r] == CellKind::Null)
            continue;
        const auto wanted = std::int64_t(pcol.cells[r]);
        const auto it = std::lower_bound(keys.begin(), keys.end(), wanted);
        if (it == keys.end() || *it != wanted)
            continue;
        const auto i = std::size_t(it - keys.begin());
        chapter.ranges[r] = { begins[i], begins[i + 1] - begins[i] };
    }
    chapter.child = std::move(childData);
    parent.chapters.push_back(std::move(chapter));
    return true;
}

bool isNumericAffinity(Affinity a)
{
    return a == Affinity::Integer || a == Affinity::Real || a == Affinity::Numeric;
}

// A text as numeric affinity turns it into a number: a whole number, else a real number
// (whole again when it is one), blanks around it allowed; nullopt when it spells none.
std::optional<std::pair<CellKind, std::uint64_t>> numericOfText(
    const char *bytes, std::size_t length)
{
    const char *begin = bytes, *end = bytes + length;
    const auto blank
        = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    while (begin < end && blank(*begin))
        ++begin;
    while (end > begin && blank(end[-1]))
        --end;
    if (begin < end && *begin == '+')
        ++begin;
    if (begin == end
        || !(std::isdigit(static_cast<unsigned char>(*begin)) || *begin == '-' || *begin == '.'))
        return std::nullopt;
    std::int64_t whole = 0;
    if (auto r = std::from_chars(begin, end, whole); r.ec == std::errc() && r.ptr == end)
        return std::pair { CellKind::Integer, std::uint64_t(whole) };
    double real = 0;
    const auto r = std::from_chars(begin, end, real);
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(real))
        return std::nullopt;
    if (real == std::trunc(real) && std::fabs(real) < 9.2e18)
        return std::pair { CellKind::Integer, std::uint64_t(std::int64_t(real)) };
    return std::pair { CellKind::Real, realBits(real) };
}

// The key column converted as SQLite converts an operand of a comparison by the other
// operand's affinity: texts that spell numbers become numbers (numeric affinity), numbers
// become their texts (text affinity).
RecordsetData convertedKeys(const RecordsetData &data, const ColumnData &column, Affinity to)
{
    RecordsetData keys;
    keys.rowCount = data.rowCount;
    keys.columns.resize(1);
    ColumnData &out = keys.columns[0];
    out.kinds = column.kinds;
    out.cells = column.cells;
    for (std::size_t r = 0; r < out.kinds.size(); ++r) {
        const std::uint64_t v = column.cells[r];
        if (to == Affinity::Numeric && column.kinds[r] == CellKind::Text) {
            if (const auto number
                = numericOfText(data.pool.data() + (v & 0xFFFFFFFFu), std::size_t(v >> 32))) {
                out.kinds[r] = number->first;
                out.cells[r] = number->second;
            }
        } else if (to == Affinity::Text
            && (column.kinds[r] == CellKind::Integer || column.kinds[r] == CellKind::Real)) {
            char text[40];
            int n = 0;
            if (column.kinds[r] == CellKind::Integer)
                n = std::snprintf(
                    text, sizeof text, "%lld", static_cast<long long>(std::int64_t(v)));
            else if (const double d = bitsReal(v); d == std::trunc(d) && std::fabs(d) < 1e15)
                n = std::snprintf(text, sizeof text, "%.1f", d);
            else
                n = std::snprintf(text, sizeof text, "%.15g", d);
            out.kinds[r] = CellKind::Text;
            out.cells[r] = poolCell(keys.pool, text, std::size_t(n));
        } else if (column.kinds[r] == CellKind::Text || column.kinds[r] == CellKind::Blob) {
            out.cells[r]
                = poolCell(keys.pool, data.pool.data() + (v & 0xFFFFFFFFu), std::size_t(v >> 32));
        }
    }
    return keys;
}

// Relates the child rows to the parent rows by the two fields, as an SQL join on them would:
// when one field has a numeric affinity and the other not, the other's values are compared
// as numbers; when one has text affinity and the other (an expression) none, as texts.
void relate(RecordsetData &parent, const QString &chapterName, const QString &parentField,
    const QString &childField, std::shared_ptr<RecordsetData> child)
{
    const int pc = parent.columnOf(parentField);
    const int cc = child->columnOf(childField);
    if (pc < 0)
        throw Failure(QStringLiteral("Unknown field name: ") + parentField);
    if (cc < 0)
        throw Failure(QStringLiteral("Unknown field name: ") + childField);
    const ColumnData &storedParentKeys = parent.columns[std::size_t(pc)];
    const ColumnData &storedChildKeys = child->columns[std::size_t(cc)];

    const Affinity pa = storedParentKeys.affinity, ca = storedChildKeys.affinity;
    std::optional<RecordsetData> parentConverted, childConverted;
    if (isNumericAffinity(pa) && !isNumericAffinity(ca))
        childConverted = convertedKeys(*child, storedChildKeys, Affinity::Numeric);
    else if (isNumericAffinity(ca) && !isNumericAffinity(pa))
        parentConverted = convertedKeys(parent, storedParentKeys, Affinity::Numeric);
    else if (pa == Affinity::Text && ca == Affinity::None)
        childConverted = convertedKeys(*child, storedChildKeys, Affinity::Text);
    else if (ca == Affinity::Text && pa == Affinity::None)
        parentConverted = convertedKeys(parent, storedParentKeys, Affinity::Text);
    // The keys as compared, and the data whose text pool they refer to.
    const RecordsetData &parentKeyData = parentConverted ? *parentConverted : parent;
    const RecordsetData &childKeyData = childConverted ? *childConverted : *child;
    const ColumnData &pcol = parentConverted ? parentConverted->columns[0] : storedParentKeys;
    const ColumnData &ccol = childConverted ? childConverted->columns[0] : storedChildKeys;

    auto childAt = [&](std::int32_t i) -> std::size_t {
        return child->relationOrder.empty() ? std::size_t(i)
                                            : std::size_t(child->relationOrder[std::size_t(i)]);
    };
    if (relateWholeNumbers(parent, pcol, *child, ccol, chapterName, child))
        return;

    bool sorted = true;
    for (int r = 1; r < child->rowCount && sorted; ++r)
        sorted = compareCells(
                     childKeyData, ccol, std::size_t(r - 1), childKeyData, ccol, std::size_t(r))
            <= 0;
    if (!sorted) {
        child->relationOrder.resize(std::size_t(child->rowCount));
        for (int r = 0; r < child->rowCount; ++r)
            child->relationOrder[std::size_t(r)] = r;
        std::stable_sort(child->relationOrder.begin(), child->relationOrder.end(),
            [&](std::int32_t x, std::int32_t y) {
                return compareCells(
                           childKeyData, ccol, std::size_t(x), childKeyData, ccol, std::size_t(y))
                    < 0;
            });
    }

    ChapterData chapter;
    chapter.name = chapterName;
    chapter.ranges.resize(std::size_t(parent.rowCount));
    for (int r = 0; r < parent.rowCount; ++r) {
        if (pcol.kinds[std::size_t(r)] == CellKind::Null) {
            chapter.ranges[std::size_t(r)] = { 0, 0 };
            continue;
        }
        // Compares the child row at a position of the relation order with this parent's key.
        auto compareAt = [&](std::int32_t position) {
            return compareCells(
                childKeyData, ccol, childAt(position), parentKeyData, pcol, std::size_t(r));
        };
        // First position not below the key, then first position above it.
        std::int32_t lo = 0, hi = child->rowCount;
        while (lo < hi) {
            const std::int32_t mid = lo + (hi - lo) / 2;
            if (compareAt(mid) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        std::int32_t end = lo;
        hi = child->rowCount;
        while (end < hi) {
            const std::int32_t mid = end + (hi - end) / 2;
            if (compareAt(mid) <= 0)
                end = mid + 1;
            else
                hi = mid;
        }
        chapter.ranges[std::size_t(r)] = { lo, end - lo };
    }
    chapter.child = std::move(child);
    parent.chapters.push_back(std::move(chapter));
}

} // namespace

std::shared_ptr<RecordsetData> fetchShapedRows(Connection &connection, const ShapeCommand &command)
{
    std::shared_ptr<RecordsetData> data = fetchRows(connection, command.statement, command.values);
    for (const ShapeRelation &relation : command.children) {
        relate(*data, relation.chapterName, relation.parentField, relation.childField,
            fetchShapedRows(connection, relation.child));
    }
    return data;
}

QVariant cellValue(const RecordsetData &data, const ColumnData &col, std::size_t row)
{
    const std::uint64_t v = col.cells[row];
    QVariant raw;
    switch (col.kinds[row]) {
    case CellKind::Null:
        return QVariant();
    case CellKind::Integer:
        raw = QVariant(qlonglong(v));
        break;
    case CellKind::Real:
        raw = QVariant(bitsReal(v));
        break;
    case CellKind::Text:
        raw = QString::fromUtf8(data.pool.data() + (v & 0xFFFFFFFFu), qsizetype(v >> 32));
        break;
    case CellKind::Blob:
        raw = QByteArray(data.pool.data() + (v & 0xFFFFFFFFu), qsizetype(v >> 32));
        break;
    }
    if (col.type == ProviderType::Date) {
        if (const auto date = parseStoredDate(raw))
            return *date;
    }
    return raw;
}

// ---------------------------------------------------------------------------------------------
// LIKE

namespace {

inline int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

inline unsigned char foldAscii(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
}

} // namespace

bool likeMatches(
    const char *text, qsizetype textLength, const char *pattern, qsizetype patternLength)
{
    const auto *t = reinterpret_cast<const unsigned char *>(text);
    const auto *p = reinterpret_cast<const unsigned char *>(pattern);
    qsizetype ti = 0, pi = 0;
    qsizetype starP = -1, starT = 0;
    while (ti < textLength) {
        if (pi < patternLength && p[pi] == '%') {
            starP = ++pi;
            starT = ti;
            continue;
        }
        if (pi < patternLength) {
            const int tl = std::min<qsizetype>(utf8Length(t[ti]), textLength - ti);
            if (p[pi] == '_') {
                ti += tl;
                pi += 1;
                continue;
            }
            const int pl = std::min<qsizetype>(utf8Length(p[pi]), patternLength - pi);
            bool same = false;
            if (tl == 1 && pl == 1)
                same = foldAscii(t[ti]) == foldAscii(p[pi]);
            else
                same = tl == pl && std::memcmp(t + ti, p + pi, std::size_t(tl)) == 0;
            if (same) {
                ti += tl;
                pi += pl;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // Let the last "%" take one more character and try again from there.
        starT += std::min<qsizetype>(utf8Length(t[starT]), textLength - starT);
        ti = starT;
        pi = starP;
    }
    while (pi < patternLength && p[pi] == '%')
        ++pi;
    return pi == patternLength;
}

// ---------------------------------------------------------------------------------------------
// Recordset

Recordset::Recordset() = default;
Recordset::~Recordset() = default;

Recordset::Recordset(const Recordset &other)
    : m_data(other.m_data), m_rowMap(other.m_rowMap), m_first(other.m_first),
      m_count(other.m_count), m_position(other.m_position), m_command(other.m_command),
      m_keySet(other.m_keySet), m_keySetCommand(other.m_keySetCommand), m_keyRow(other.m_keyRow)
{
}

Recordset &Recordset::operator=(const Recordset &other)
{
    if (this != &other) {
        m_data = other.m_data;
        m_rowMap = other.m_rowMap;
        m_first = other.m_first;
        m_count = other.m_count;
        m_position = other.m_position;
        m_command = other.m_command;
        m_keySet = other.m_keySet;
        m_keySetCommand = other.m_keySetCommand;
        m_keyRow = other.m_keyRow;
    }
    return *this;
}

Recordset::Recordset(Recordset &&other) noexcept = default;
Recordset &Recordset::operator=(Recordset &&other) noexcept = default;

void Recordset::open(Connection &connection, const QString &statement, const QVariantList &values)
{
    ShapeCommand command;
    command.statement = statement;
    command.values = values;
    open(connection, command);
}

void Recordset::open(Connection &connection, const ShapeCommand &command)
{
    auto data = fetchShapedRows(connection, command);
    m_command = std::make_shared<const ShapeCommand>(command);
    m_keySet.reset();
    m_keySetCommand.reset();
    m_keyRow = -1;
    m_data = std::move(data);
    m_rowMap = nullptr;
    m_first = 0;
    m_count = m_data->rowCount;
    setPosition(1);
}

void Recordset::open(Connection &connection, const KeySetCommand &command)
{
    auto keySet = std::make_shared<KeySet>(connection, command);
    m_keySetCommand = std::make_shared<const KeySetCommand>(command);
    m_command.reset();
    m_keySet = std::move(keySet);
    m_data = m_keySet->columns();
    m_rowMap = nullptr;
    m_first = 0;
    m_count = m_keySet->count();
    m_keyRow = -1;
    settle(1, 1);
}

void Recordset::requery(Connection &connection)
{
    if (m_keySetCommand) {
        const auto command = m_keySetCommand;
        open(connection, *command);
        return;
    }
    if (!m_command)
        throw Failure(QStringLiteral("The recordset was never opened."));
    const auto command = m_command;
    open(connection, *command);
}

void Recordset::close()
{
    m_data.reset();
    m_keySet.reset();
    m_keyRow = -1;
    m_rowMap = nullptr;
    m_first = m_count = m_position = 0;
}

void Recordset::completeKeys()
{
    if (m_keySet) {
        m_keySet->completeKeys();
        m_count = m_keySet->count();
    }
}

bool Recordset::isOpen() const
{
    return bool(m_data);
}

int Recordset::recordCount() const
{
    return m_keySet ? m_keySet->count() : m_count;
}

bool Recordset::bof() const
{
    return !m_data || m_count == 0 || m_position <= 0;
}

bool Recordset::eof() const
{
    return !m_data || m_count == 0 || m_position > m_count;
}

bool Recordset::hasCurrent() const
{
    return !bof() && !eof() && (!m_keySet || m_keyRow >= 0);
}

void Recordset::setPosition(int position)
{
    if (m_keySet) {
        // The fetch comes first: when it fails the set stays where it was.
        KeySet::Row row;
        if (position >= 1 && position <= m_count)
            row = m_keySet->rowAt(position);
        // Taking the rest of the keys corrects a count that disagreed with them.
        m_count = m_keySet->count();
        m_data = row.data ? row.data : m_keySet->columns();
        m_keyRow = row.row;
    }
    m_position = position;
    if (m_observer)
        m_observer();
}

void Recordset::settle(int position, int direction)
{
    while (position >= 1 && position <= m_count && m_keySet->rowAt(position).row < 0)
        position += direction;
    setPosition(position < 1 ? 0 : std::min(position, m_count + 1));
}

int Recordset::dataRow(int position) const
{
    const int i = m_first + position - 1;
    return m_rowMap ? m_rowMap[i] : i;
}

int Recordset::currentRow() const
{
    return m_keySet ? m_keyRow : dataRow(m_position);
}

static void requireOpen(const Recordset &rs)
{
    if (!rs.isOpen())
        throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
}

void Recordset::moveFirst()
{
    requireOpen(*this);
    if (m_keySet)
        settle(1, 1);
    else
        setPosition(1);
}

void Recordset::moveLast()
{
    requireOpen(*this);
    if (m_keySet && m_count > 0)
        settle(m_count, -1);
    else
        setPosition(m_count > 0 ? m_count : 1);
}

void Recordset::moveNext()
{
    requireOpen(*this);
    if (eof())
        throw Failure(
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (m_keySet)
        settle(m_position + 1, 1);
    else
        setPosition(m_position + 1);
}

void Recordset::movePrevious()
{
    requireOpen(*this);
    if (bof())
        throw Failure(
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    if (m_keySet)
        settle(m_position - 1, -1);
    else
        setPosition(m_position - 1);
}

int Recordset::absolutePosition() const
{
    return hasCurrent() ? m_position : 0;
}

Recordset::Bookmark Recordset::bookmark() const
{
    if (!hasCurrent())
        throw Failure(
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return m_position;
}

void Recordset::moveToBookmark(Bookmark bookmark)
{
    requireOpen(*this);
    if (bookmark < 1 || bookmark > m_count)
        throw Failure(QStringLiteral("The bookmark is not valid."));
    setPosition(bookmark);
    if (m_keySet && m_keyRow < 0)
        throw Failure(QStringLiteral("The row at the bookmark is no longer in the database."));
}

bool Recordset::find(const FindCriterion &criterion)
{
    requireOpen(*this);
    if (m_keySet) {
        const int position = m_keySet->find(criterion, m_position);
        m_count = m_keySet->count();
        setPosition(position > 0 ? position : m_count + 1);
        return position > 0;
    }
    const int c = m_data->columnOf(criterion.field());
    if (c < 0)
        throw Failure(QStringLiteral("Unknown field name: ") + criterion.field());
    const ColumnData &col = m_data->columns[std::size_t(c)];
    const QVariant &value = criterion.value();
    const QByteArray text = value.toString().toUtf8();

    bool numeric = false;
    double number = 0;
    qint64 whole = 0;
    bool isWhole = false;
    if (criterion.kind() == FindCriterion::Kind::Equals) {
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            numeric = isWhole = true;
            whole = value.toLongLong();
            number = double(whole);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            numeric = true;
            number = value.toDouble();
            break;
        default:
            break;
        }
    }

    for (int pos = std::max(m_position, 1); pos <= m_count; ++pos) {
        const auto row = std::size_t(dataRow(pos));
        const CellKind kind = col.kinds[row];
        const std::uint64_t v = col.cells[row];
        bool hit = false;
        if (kind == CellKind::Null) {
            hit = false;
        } else if (criterion.kind() == FindCriterion::Kind::Like) {
            if (kind == CellKind::Text)
                hit = likeMatches(m_data->pool.data() + (v & 0xFFFFFFFFu), qsizetype(v >> 32),
                    text.constData(), text.size());
        } else if (numeric) {
            if (kind == CellKind::Integer)
                hit = isWhole ? qint64(v) == whole : double(qint64(v)) == number;
            else if (kind == CellKind::Real)
                hit = bitsReal(v) == number;
        } else if (kind == CellKind::Text) {
            hit = qsizetype(v >> 32) == text.size()
                && std::memcmp(m_data->pool.data() + (v & 0xFFFFFFFFu), text.constData(),
                       std::size_t(text.size()))
                    == 0;
        }
        if (hit) {
            setPosition(pos);
            return true;
        }
    }
    setPosition(m_count + 1);
    return false;
}

QStringList Recordset::fieldNames() const
{
    QStringList names;
    if (!m_data)
        return names;
    for (const ColumnData &c : m_data->columns)
        names.append(c.name);
    for (const ChapterData &ch : m_data->chapters)
        names.append(ch.name);
    return names;
}

int Recordset::columnOf(const QString &name) const
{
    return m_data ? m_data->columnOf(name) : -1;
}

bool Recordset::hasField(const QString &name) const
{
    return m_data && (m_data->columnOf(name) >= 0 || m_data->chapterOf(name) >= 0);
}

int Recordset::fieldType(const QString &name) const
{
    requireOpen(*this);
    if (const int c = m_data->columnOf(name); c >= 0)
        return m_data->columns[std::size_t(c)].type;
    if (m_data->chapterOf(name) >= 0)
        return ProviderType::Chapter;
    throw Failure(QStringLiteral(
        "Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

QVariant Recordset::value(int column) const
{
    requireOpen(*this);
    if (column < 0 || column >= int(m_data->columns.size()))
        throw Failure(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    if (!hasCurrent())
        throw Failure(
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return cellValue(*m_data, m_data->columns[std::size_t(column)], std::size_t(currentRow()));
}

QVariant Recordset::value(const QString &name) const
{
    requireOpen(*this);
    const int c = m_data->columnOf(name);
    if (c < 0)
        throw Failure(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    return value(c);
}

Field Recordset::field(const QString &name) const
{
    return Field { name, fieldType(name), value(name) };
}

bool Recordset::holdsNumbersOnly(const QString &name) const
{
    requireOpen(*this);
    const int c = m_data->columnOf(name);
    if (c < 0)
        throw Failure(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    const ColumnData &col = m_data->columns[std::size_t(c)];
    for (std::size_t r = 0; r < col.kinds.size(); ++r) {
        switch (col.kinds[r]) {
        case CellKind::Null:
        case CellKind::Integer:
            break;
        case CellKind::Real: {
            // An infinity is no amount; arithmetic with it fails or prints "inf".
            double d;
            std::memcpy(&d, &col.cells[r], sizeof d);
            if (!std::isfinite(d))
                return false;
            break;
        }
        case CellKind::Blob:
            return false;
        case CellKind::Text: {
            // "inf" and "nan" read as numbers here, but the engine's arithmetic takes them as 0.
            const std::uint64_t v = col.cells[r];
            bool ok = false;
            const double d = QByteArray::fromRawData(
                m_data->pool.data() + (v & 0xFFFFFFFFu), qsizetype(v >> 32))
                                 .trimmed()
                                 .toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return false;
            break;
        }
        }
    }
    return true;
}

Recordset Recordset::chapter(const QString &name) const
{
    requireOpen(*this);
    const int ch = m_data->chapterOf(name);
    if (ch < 0)
        throw Failure(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    if (!hasCurrent())
        throw Failure(
            QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    const ChapterData &chapter = m_data->chapters[std::size_t(ch)];
    const auto range = chapter.ranges[std::size_t(currentRow())];
    Recordset rows;
    rows.m_data = chapter.child;
    rows.m_rowMap
        = chapter.child->relationOrder.empty() ? nullptr : chapter.child->relationOrder.data();
    rows.m_first = range.first;
    rows.m_count = range.second;
    rows.m_position = 1;
    return rows;
}

Recordset Recordset::overRows(std::shared_ptr<const RecordsetData> rows)
{
    Recordset set;
    set.m_data = std::move(rows);
    set.m_count = set.m_data->rowCount;
    set.m_position = set.m_count > 0 ? 1 : 0;
    return set;
}

Recordset Recordset::chapterLevel(const QString &name) const
{
    requireOpen(*this);
    const int ch = m_data->chapterOf(name);
    if (ch < 0)
        throw Failure(QStringLiteral("Item cannot be found in the collection corresponding to the "
                                     "requested name or ordinal."));
    Recordset rows;
    rows.m_data = m_data->chapters[std::size_t(ch)].child;
    rows.m_count = rows.m_data->rowCount;
    rows.m_position = 1;
    return rows;
}

void Recordset::setMoveObserver(std::function<void()> observer)
{
    m_observer = std::move(observer);
}

std::size_t Recordset::memoryBytes() const
{
    if (m_keySet)
        return m_keySet->memoryBytes();
    return m_data ? m_data->memoryBytes() : 0;
}

std::size_t Recordset::valueBytes() const
{
    return m_data ? m_data->valueBytes() : 0;
}

} // namespace Brellin
