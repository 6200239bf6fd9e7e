#include "keyset.h"

#include "connection.h"
#include "platform/core/failure.h"
#include "recordset.h"
#include "rowfetch.h"
#include "shapedfetch.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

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

// Keeps the first rows of a one-column fetch.
void keepFirstKeys(RecordsetData &keys, std::int64_t n)
{
    if (keys.rowCount <= n)
        return;
    ColumnData &col = keys.columns[0];
    col.kinds.resize(std::size_t(n));
    col.cells.resize(std::size_t(n));
    keys.rowCount = int(n);
}

} // namespace

// Takes a key set's keys in a thread of its own: the count and the first keys, then all of
// them, in one read transaction on a connection of its own to the same database.
struct KeySet::Loader {
    std::mutex mutex;
    std::condition_variable changed;
    bool firstTaken = false;
    bool allTaken = false;
    QString failure; // empty while nothing failed
    int count = 0;
    std::shared_ptr<RecordsetData> first;
    std::shared_ptr<RecordsetData> all;
    std::thread thread;

    // Waits for the thread: a set that failed to open, or is closed, while its keys are still
    // being taken.
    ~Loader()
    {
        if (thread.joinable())
            thread.join();
    }

    void take(const QString &databaseFile, std::optional<FileIdentity> identity,
        const KeySetCommand &command, int firstCount);
    void fail(const QString &text)
    {
        const std::lock_guard lock(mutex);
        failure = text;
        firstTaken = allTaken = true;
        changed.notify_all();
    }
};

void KeySet::Loader::take(const QString &databaseFile, std::optional<FileIdentity> identity,
    const KeySetCommand &command, int firstCount)
{
    try {
        Connection own;
        own.open(databaseFile);
        if (identity && fileIdentity(databaseFile) != identity)
            throw Failure(QStringLiteral("The database file was replaced while its orders were "
                                         "read; open the orders window again."));
        own.execute(command.beginReadStatement);
        std::shared_ptr<RecordsetData> excluded;
        if (!command.excludedKeysStatement.isEmpty())
            excluded = fetchRows(own, command.excludedKeysStatement, {});
        const std::shared_ptr<RecordsetData> counted = fetchRows(own, command.countStatement, {});
        if (counted->rowCount != 1 || counted->columns.size() != 1
            || counted->columns[0].kinds[0] != CellKind::Integer)
            throw Failure(QStringLiteral("The count of a key set is one whole number."));
        const auto total = std::int64_t(counted->columns[0].cells[0]);
        std::shared_ptr<RecordsetData> taken = fetchRows(own, command.firstKeysStatement,
            { qlonglong(firstCount) + (excluded ? excluded->rowCount : 0) });
        if (taken->columns.size() != 1)
            throw Failure(QStringLiteral("The keys of a key set are one column."));
        if (excluded)
            removeKeys(*taken, *excluded);
        keepFirstKeys(*taken, std::min<std::int64_t>(firstCount, std::max<std::int64_t>(total, 0)));
        {
            const std::lock_guard lock(mutex);
            count = int(std::clamp<std::int64_t>(total, 0, std::numeric_limits<int>::max()));
            first = std::move(taken);
            firstTaken = true;
            changed.notify_all();
        }
        taken = fetchRows(own, command.keysStatement, {});
        if (taken->columns.size() != 1)
            throw Failure(QStringLiteral("The keys of a key set are one column."));
        if (excluded)
            removeKeys(*taken, *excluded);
        own.execute(command.endReadStatement);
        own.close();
        const std::lock_guard lock(mutex);
        all = std::move(taken);
        allTaken = true;
        changed.notify_all();
    } catch (const Failure &failure) {
        fail(failure.description());
    } catch (const std::exception &e) {
        fail(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        fail(QStringLiteral("The keys of the set could not be read."));
    }
}

KeySet::KeySet(Connection &connection, KeySetCommand command)
    : m_connection(&connection), m_connectionAlive(connection.lifetime()),
      m_databaseFile(connection.databaseFile()), m_command(std::move(command))
{
    if (!connection.isServer())
        m_fileIdentity = fileIdentity(m_databaseFile);
    // Inside a transaction the keys are read on its connection, which sees what it changed.
    if (!m_command.countStatement.isEmpty() && !connection.inTransaction()) {
        auto loader = std::make_shared<Loader>();
        KeySetCommand statements;
        statements.keysStatement = m_command.keysStatement;
        statements.excludedKeysStatement = m_command.excludedKeysStatement;
        statements.countStatement = m_command.countStatement;
        statements.firstKeysStatement = m_command.firstKeysStatement;
        statements.beginReadStatement = m_command.beginReadStatement;
        statements.endReadStatement = m_command.endReadStatement;
        loader->thread
            = std::thread([l = loader.get(), file = m_databaseFile, identity = m_fileIdentity,
                              statements] { l->take(file, identity, statements, kWindowSize); });
        m_loader = std::move(loader);
        std::unique_lock lock(m_loader->mutex);
        m_loader->changed.wait(lock, [&] { return m_loader->firstTaken; });
        if (!m_loader->failure.isEmpty()) {
            const QString failure = m_loader->failure;
            lock.unlock();
            m_loader->thread.join();
            m_loader.reset();
            throw Failure(failure);
        }
        m_count = m_loader->count;
        holdKeys(std::move(m_loader->first));
    } else {
        std::shared_ptr<RecordsetData> keys = fetchRows(connection, m_command.keysStatement, {});
        if (keys->columns.size() != 1)
            throw Failure(QStringLiteral("The keys of a key set are one column."));
        if (!m_command.excludedKeysStatement.isEmpty())
            removeKeys(*keys, *fetchRows(connection, m_command.excludedKeysStatement, {}));
        holdKeys(std::move(keys));
        m_count = m_held;
        // The pages of the keys are not read again.
        connection.releaseCachedPages();
    }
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

void KeySet::holdKeys(std::shared_ptr<RecordsetData> keys)
{
    m_keys = std::move(keys);
    m_wholeKeys.clear();
    m_held = m_keys->rowCount;
    const ColumnData &fetched = m_keys->columns[0];
    const bool whole = std::all_of(fetched.kinds.begin(), fetched.kinds.end(), [](CellKind k) {
        return k == CellKind::Integer;
    }) && std::all_of(fetched.cells.begin(), fetched.cells.end(), [](std::uint64_t v) {
        return std::int64_t(v) >= std::numeric_limits<std::int32_t>::min()
            && std::int64_t(v) <= std::numeric_limits<std::int32_t>::max();
    });
    if (whole) {
        m_wholeKeys.reserve(std::size_t(m_held));
        for (int i = 0; i < m_held; ++i)
            m_wholeKeys.push_back(std::int32_t(std::int64_t(fetched.cells[std::size_t(i)])));
        m_wholeKeys.shrink_to_fit();
        m_keys.reset();
    }
    m_runs.clear();
    for (int i = 0; i < m_held; ++i) {
        if (i == 0 || compareKeys(i - 1, i) > 0)
            m_runs.push_back(i);
    }
    m_runs.push_back(m_held);
    m_runs.shrink_to_fit();
}

void KeySet::completeKeys()
{
    if (!m_loader)
        return;
    {
        std::unique_lock lock(m_loader->mutex);
        m_loader->changed.wait(lock, [&] { return m_loader->allTaken; });
    }
    m_loader->thread.join();
    const std::shared_ptr<Loader> loader = std::move(m_loader);
    if (!loader->failure.isEmpty()) {
        // Every later place beyond the first keys fails the same way.
        m_loader = std::make_shared<Loader>();
        m_loader->failure = loader->failure;
        m_loader->allTaken = true;
        throw Failure(loader->failure);
    }
    holdKeys(std::move(loader->all));
    if (m_held != m_count) {
        // The count disagreed with the keys: the keys hold, and the rows fetched for the
        // first ones may sit at other places now.
        m_count = m_held;
        m_windows.clear();
    }
}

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
    if ((index + 1) * kWindowSize > m_held && m_held < count())
        completeKeys();
    const int first = index * kWindowSize;
    const int n = std::min(kWindowSize, count() - first);
    if (n <= 0)
        throw Failure(QStringLiteral("The bookmark is not valid."));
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
    if (position > count()) // fewer keys than counted
        return {};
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
    completeKeys();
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
