#pragma once

#include "keysetcommand.h"
#include "platform/core/hostfile.h"
#include "recordset_p.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Brellin {

class Connection;

// The rows behind a key set recordset: the ordered keys of every row, taken when it opens,
// and the rows themselves fetched a window of neighbouring keys at a time when a place among
// them is asked for, with the last few windows kept. A row is read as the database holds it
// when its window is fetched; a key whose row has gone since the keys were taken has no row.
//
// Where the command has a count statement and the connection is in no transaction, it opens
// on the count and the first keys and takes the rest in a thread of its own, on a connection
// of its own, in the same read transaction as the count; a place beyond the first keys (and
// a find) waits for them. The keys are then those of one moment, as if taken at once.
//
// It reads through the connection it was opened on while that connection lives, and through
// a connection of its own to the same database file after it has been closed or replaced;
// when another file has taken the path meanwhile, a fetch fails instead.
class KeySet {
public:
    // Keys per window and windows kept.
    static constexpr int kWindowSize = 32;
    static constexpr int kWindowsKept = 16;

    // Takes the keys and fetches the first window (or, without keys, the columns of the rows).
    // Throws Failure with the engine's description.
    KeySet(Connection &connection, KeySetCommand command);
    ~KeySet();

    // The number of keys; it stays as it was opened with, unless the keys taken in the
    // background turn out to be more or fewer (a database whose count disagrees with its keys).
    int count() const { return m_count; }
    // Waits until every key is taken. Throws Failure when taking them failed.
    void completeKeys();

    // A row of the set: the fetched rows it is among and its row there; row -1 when the row
    // of that key is no longer in the database.
    struct Row {
        std::shared_ptr<const RecordsetData> data;
        int row = -1;
    };
    // The row at a position, 1..count(); fetches its window when it is not kept. Throws
    // Failure when the fetch fails.
    Row rowAt(int position);
    // Fetched rows for the set's columns when there is no row to read them from.
    std::shared_ptr<const RecordsetData> columns() const { return m_columns; }

    // The first position from `from` on whose row meets the criterion and is still in the
    // database; 0 when there is none. Runs as a statement over the set's order. Throws Failure.
    int find(const FindCriterion &criterion, int from);

    std::size_t memoryBytes() const;

private:
    struct Window {
        int index = -1;
        std::uint64_t used = 0;
        std::shared_ptr<const RecordsetData> data;
        std::vector<std::int32_t> rows; // data row of each key of the window, -1 when gone
    };

    struct Loader;

    Connection &connection();
    // Holds fetched keys (one column): whole numbers in four bytes, others as fetched.
    void holdKeys(std::shared_ptr<RecordsetData> keys);
    Window &window(int index);
    // The keys: compared with each other, with a fetched cell (in the order of compareCells),
    // and as a value to bind.
    int compareKeys(int a, int b) const;
    int compareKey(
        int k, const RecordsetData &data, const ColumnData &column, std::size_t row) const;
    QVariant keyValue(int k) const;
    int positionOfKey(const RecordsetData &data, const ColumnData &column, std::size_t row);

    Connection *m_connection = nullptr;
    std::weak_ptr<const void> m_connectionAlive;
    QString m_databaseFile;
    std::optional<FileIdentity> m_fileIdentity; // of a file database
    std::unique_ptr<Connection> m_ownConnection;
    KeySetCommand m_command;
    // The keys in the set's order: 32-bit whole numbers as such (the common case, 4 bytes a
    // key), other keys as their fetched column.
    int m_count = 0;
    // The keys held: all of them, or while the rest are taken, the first ones.
    int m_held = 0;
    std::shared_ptr<Loader> m_loader; // while the rest are taken
    std::vector<std::int32_t> m_wholeKeys;
    std::shared_ptr<RecordsetData> m_keys;
    std::shared_ptr<const RecordsetData> m_columns;
    std::vector<Window> m_windows;
    std::uint64_t m_clock = 0;
    // Where the keys run in ascending order, and the end: they do within each group of the
    // set's order (the orders of one customer by OrderID), so a key is found by a binary
    // search in each run, without an index of its own.
    std::vector<std::int32_t> m_runs;
};

} // namespace Brellin
