#include "keyset.h"

#include "connection.h"
#include "platform/core/failure.h"
#include "recordset.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Brellin {

namespace {

// Keeps the rows of a one-column fetch whose key is not among the sorted excluded keys.
void removeKeys(RecordsetData &keys, const RecordsetData &excluded)
{
    if (excluded.rowCount == 0 || excluded.columns.empty())
        return;
    const ColumnData &ex = excluded.columns[0];
    std::vector<std::int32_t> order(static_cast<std::size_t>(excluded.rowCount));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = std::int32_t(i);
    std::sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
        return compareCells(excluded, ex, std::size_t(a), excluded, ex, std::size_t(b)) < 0;
    });
    ColumnData &col = keys.columns[0];
    std::size_t kept = 0;
    for (std::size_t r = 0; r < std::size_t(keys.rowCount); ++r) {
        const auto it
            = std::lower_bound(order.begin(), order.end(), r, [&](std::int32_t e, std::size_t k) {
                  return compareCells(excluded, ex, std::size_t(e), keys, col, k) < 0;
              });
        if (it != order.end() && compareCells(excluded, ex, std::size_t(*it), keys, col, r) == 0)
            continue;
        col.kinds[kept] = col.kinds[r];
        col.cells[kept] = col.cells[r];
        ++kept;
    }
    col.kinds.resize(kept);
    col.cells.resize(kept);
    keys.rowCount = int(kept);
}

} // namespace

KeySet::KeySet(Connection &connection, KeySetCommand command)
    : m_connection(&connection), m_connectionAlive(connection.lifetime()),
      m_databaseFile(connection.databaseFile()), m_command(std::move(command))
{
    if (!connection.isServer())
        m_fileIdentity = fileIdentity(m_databaseFile);
    m_keys = fetchRows(connection, m_command.keysStatement, {});
    if (m_keys->columns.size() != 1)
        throw Failure(QStringLiteral("The keys of a key set are one column."));
    if (!m_command.excludedKeysStatement.isEmpty())
        removeKeys(*m_keys, *fetchRows(connection, m_command.excludedKeysStatement, {}));
    m_count = m_keys->rowCount;
    const ColumnData &fetched = m_keys->columns[0];
    const bool whole = std::all_of(fetched.kinds.begin(), fetched.kinds.end(), [](CellKind k) {
        return k == CellKind::Integer;
    }) && std::all_of(fetched.cells.begin(), fetched.cells.end(), [](std::uint64_t v) {
        return std::int64_t(v) >= std::numeric_limits<std::int32_t>::min()
            && std::int64_t(v) <= std::numeric_limits<std::int32_t>::max();
    });
    if (whole) {
        m_wholeKeys.reserve(std::size_t(m_count));
        for (int i = 0; i < m_count; ++i)
            m_wholeKeys.push_back(std::int32_t(std::int64_t(fetched.cells[std::size_t(i)])));
        m_keys.reset();
    }
    for (int i = 0; i < count(); ++i) {
        if (i == 0 || compareKeys(i - 1, i) > 0)
            m_runs.push_back(i);
    }
    m_runs.push_back(count());
    // The pages of the keys are not read again.
    connection.releaseCachedPages();
    if (count() > 0) {
        m_columns = window(0).data;
    } else {
        // No keys: the rows of a key that no row has, for their columns.
        m_columns = fetchShapedRows(connection, m_command.rows({ QVariant() }));
    }
    if (m_columns->columnOf(m_command.keyField) < 0)
        throw Failure(QStringLiteral("Unknown field name: ") + m_command.keyField);
}

KeySet::~KeySet() = default;

int KeySet::compareKeys(int a, int b) const
{
    if (!m_keys) {
        const std::int32_t x = m_wholeKeys[std::size_t(a)], y = m_wholeKeys[std::size_t(b)];
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    const ColumnData &keys = m_keys->columns[0];
    return compareCells(*m_keys, keys, std::size_t(a), *m_keys, keys, std::size_t(b));
}

int KeySet::compareKey(
    int k, const RecordsetData &data, const ColumnData &column, std::size_t row) const
{
    if (m_keys)
        return compareCells(*m_keys, m_keys->columns[0], std::size_t(k), data, column, row);
    // A whole number against a cell: after NULL, before texts and blobs, by value among numbers.
    const std::int64_t key = m_wholeKeys[std::size_t(k)];
    switch (column.kinds[row]) {
    case CellKind::Null:
        return 1;
    case CellKind::Integer: {
        const auto v = std::int64_t(column.cells[row]);
        return key < v ? -1 : (key > v ? 1 : 0);
    }
    case CellKind::Real: {
        double v;
        std::memcpy(&v, &column.cells[row], sizeof v);
        return double(key) < v ? -1 : (double(key) > v ? 1 : 0);
    }
    default:
        return -1;
    }
}

QVariant KeySet::keyValue(int k) const
{
    if (!m_keys)
        return QVariant(qlonglong(m_wholeKeys[std::size_t(k)]));
    return cellValue(*m_keys, m_keys->columns[0], std::size_t(k));
}

Connection &KeySet::connection()
{
    if (!m_connectionAlive.expired() && m_connection->isOpen())
        return *m_connection;
    // The connection the set was opened on is gone: read on through one of its own.
    if (!m_ownConnection) {
        // Not another file that has taken the path since: its rows are not these keys' rows.
        if (m_fileIdentity && fileIdentity(m_databaseFile) != m_fileIdentity)
            throw Failure(
                QStringLiteral("The database file was replaced after its orders were read; "
                               "open the orders window again."));
        auto own = std::make_unique<Connection>();
        own->open(m_databaseFile);
        m_ownConnection = std::move(own);
    }
    return *m_ownConnection;
}

KeySet::Window &KeySet::window(int index)
{
    for (Window &w : m_windows) {
        if (w.index == index) {
            w.used = ++m_clock;
            return w;
        }
    }
    const int first = index * kWindowSize;
    const int n = std::min(kWindowSize, count() - first);
    QVariantList keys;
    keys.reserve(n);
    for (int i = 0; i < n; ++i)
        keys.append(keyValue(first + i));
    std::shared_ptr<RecordsetData> data = fetchShapedRows(connection(), m_command.rows(keys));
    if (m_command.checkRows)
        m_command.checkRows(Recordset::overRows(data));

    Window fresh;
    fresh.index = index;
    fresh.used = ++m_clock;
    fresh.rows.assign(std::size_t(n), -1);
    const int c = data->columnOf(m_command.keyField);
    if (c < 0)
        throw Failure(QStringLiteral("Unknown field name: ") + m_command.keyField);
    // The window's keys in key order, to place each fetched row at its key.
    std::vector<std::int32_t> byKey(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        byKey[std::size_t(i)] = first + i;
    std::sort(byKey.begin(), byKey.end(),
        [&](std::int32_t a, std::int32_t b) { return compareKeys(a, b) < 0; });
    const ColumnData &rowKeys = data->columns[std::size_t(c)];
    for (int r = 0; r < data->rowCount; ++r) {
        const auto it
            = std::lower_bound(byKey.begin(), byKey.end(), r, [&](std::int32_t k, int row) {
                  return compareKey(k, *data, rowKeys, std::size_t(row)) < 0;
              });
        if (it != byKey.end() && compareKey(*it, *data, rowKeys, std::size_t(r)) == 0)
            fresh.rows[std::size_t(*it - first)] = r;
    }
    fresh.data = std::move(data);

    if (int(m_windows.size()) < kWindowsKept) {
        m_windows.push_back(std::move(fresh));
        return m_windows.back();
    }
    auto oldest = std::min_element(m_windows.begin(), m_windows.end(),
        [](const Window &a, const Window &b) { return a.used < b.used; });
    *oldest = std::move(fresh);
    return *oldest;
}

KeySet::Row KeySet::rowAt(int position)
{
    if (position < 1 || position > count())
        throw Failure(QStringLiteral("The bookmark is not valid."));
    const Window &w = window((position - 1) / kWindowSize);
    return Row { w.data, w.rows[std::size_t((position - 1) % kWindowSize)] };
}

int KeySet::positionOfKey(const RecordsetData &data, const ColumnData &column, std::size_t row)
{
    const auto compare = [&](std::int32_t k) { return compareKey(k, data, column, row); };
    for (std::size_t run = 0; run + 1 < m_runs.size(); ++run) {
        std::int32_t lo = m_runs[run], hi = m_runs[run + 1];
        while (lo < hi) {
            const std::int32_t mid = lo + (hi - lo) / 2;
            if (compare(mid) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < m_runs[run + 1] && compare(lo) == 0)
            return lo + 1;
    }
    return 0;
}

int KeySet::find(const FindCriterion &criterion, int from)
{
    const QString statement = m_command.find(criterion);
    if (statement.isEmpty())
        throw Failure(QStringLiteral("Unknown field name: ") + criterion.field());
    const std::shared_ptr<RecordsetData> found
        = fetchRows(connection(), statement, { criterion.value() });
    if (found->columns.empty())
        return 0;
    const ColumnData &column = found->columns[0];
    // The keys come in the set's order; a key taken into the set after it was opened has no place.
    for (std::size_t r = 0; r < std::size_t(found->rowCount); ++r) {
        const int position = positionOfKey(*found, column, r);
        if (position < std::max(from, 1))
            continue;
        if (rowAt(position).row >= 0)
            return position;
    }
    return 0;
}

std::size_t KeySet::memoryBytes() const
{
    std::size_t bytes = sizeof(*this) + (m_keys ? m_keys->memoryBytes() : 0)
        + (m_wholeKeys.capacity() + m_runs.capacity()) * sizeof(std::int32_t);
    for (const Window &w : m_windows)
        bytes += w.data->memoryBytes() + w.rows.capacity() * sizeof(std::int32_t);
    return bytes;
}

} // namespace Brellin
