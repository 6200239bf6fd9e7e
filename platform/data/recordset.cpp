/*
 * Keeps fetched rows as columns of 64-bit cells and moves a cursor over them. A recordset reads
 * either one block of rows held whole, directly or through a row map for chapters, or a key set
 * that swaps a window of rows into m_data as the cursor moves. Positions count from 1, with 0
 * before the first row and m_count + 1 after the last. The open, move and find methods end in
 * setPosition, which for a key set fetches before it changes any state and then tells the
 * observer. Reads of values and chapters then go through currentRow, so they need a current row.
 * Copies and chapters share the row data instead of duplicating it.
 */
#include "recordset.h"

#include "datevalues.h"
#include "keyset.h"
#include "platform/core/failure.h"
#include "platform/core/freedmemory.h"
#include "providertypes.h"
#include "recordset_p.h"
#include "shapedfetch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Brellin {

// ---------------------------------------------------------------------------------------------
// Storage

int RecordsetData::columnOf(const QString &name) const
{
    // Names compare without regard to case, and the first match wins when a statement returns the
    // same name twice.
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
    // Counts capacity rather than size, since reserved but unused room is held as well; child
    // levels are added recursively.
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

// Measures the values themselves, without the overhead of storing them: 8 bytes a number, the byte
// length of a text or blob, nothing for NULL. A row of one integer, a five-byte text and a NULL
// counts 13.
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

// Appends bytes to the text pool and returns the cell that refers to them.
std::uint64_t poolCell(std::string &pool, const char *bytes, std::size_t length)
{
    const std::size_t offset = pool.size();
    // Offset and length each get 32 bits of the cell, so neither may exceed 0xFFFFFFFF. The test
    // precedes the append, which leaves the pool unchanged when it throws.
    if (offset > 0xFFFFFFFFu || length > 0xFFFFFFFFu)
        throw Failure(QStringLiteral("The result is too large to hold in memory."));
    pool.append(bytes, length);
    // The offset goes in the low half and the length in the high half: 3 bytes appended at offset
    // 10 give 0x000000030000000A. Readers of text and blob cells take them apart with the same
    // mask and shift.
    return std::uint64_t(offset) | (std::uint64_t(length) << 32);
}

// --- Comparing cells (relations and finds).

int compareCells(const RecordsetData &a, const ColumnData &ca, std::size_t ra,
    const RecordsetData &b, const ColumnData &cb, std::size_t rb)
{
    // Gives a total order over the kinds, NULL before numbers before text before blobs, as SQLite
    // orders its storage classes. Two NULLs compare equal here, unlike in an SQL comparison.
    const CellKind ka = ca.kinds[ra];
    const CellKind kb = cb.kinds[rb];
    // Whole and real numbers share a rank, so 2 and 2.0 are compared by value and come out equal.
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
        // Two whole numbers are compared as integers because a double is exact only up to 2^53:
        // 9007199254740993 and 9007199254740992 would become equal as doubles.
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
        // Bytes decide, without regard to language or case, so "Z" (0x5A) comes before "a" (0x61).
        // Just the shorter length is compared, which keeps the read inside both values.
        const int c = std::memcmp(a.pool.data() + (va & 0xFFFFFFFFu),
            b.pool.data() + (vb & 0xFFFFFFFFu), std::min(la, lb));
        if (c != 0)
            return c < 0 ? -1 : 1;
        // With one value a prefix of the other, the shorter comes first: "ab" before "abc".
        return la < lb ? -1 : (la > lb ? 1 : 0);
    }
    }
}

// Turns a cell into a value that owns its bytes, so it stays valid after the row data is released.
// NULL becomes an invalid QVariant whatever the column's type.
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
    // A date column may hold a value that does not parse as a date; it is then returned as stored
    // rather than lost.
    if (col.type == ProviderType::Date) {
        if (const auto date = parseStoredDate(raw))
            return *date;
    }
    return raw;
}

// ---------------------------------------------------------------------------------------------
// Recordset

Recordset::Recordset() = default;
Recordset::~Recordset()
{
    releaseRows();
}

void Recordset::releaseRows()
{
    // The size must be taken before the reset, while the data still exists. It matters only for
    // the last owner: with a copy or chapter still sharing the rows, the reset frees nothing.
    // Testing the use count first also spares the walk over all columns.
    const bool large
        = m_data && m_data.use_count() == 1 && m_data->memoryBytes() >= kLargeFreedMemory;
    m_data.reset();
    if (large)
        returnFreedMemory();
}

// The copy shares the rows, command and key set but has its own cursor. The move observer is left
// out, so moving the copy does not notify whoever watches the original; assignment likewise keeps
// the target's own observer.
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

// Unlike a copy, a move takes the observer along. The source is left without row data and so
// counts as closed.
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
    // Fetched into a local first: if this throws, the recordset keeps its old rows, command and
    // position.
    auto data = fetchShapedRows(connection, command);
    m_command = std::make_shared<const ShapeCommand>(command);
    m_keySet.reset();
    m_keySetCommand.reset();
    m_keyRow = -1;
    m_data = std::move(data);
    // The map and offset may remain from a chapter this object held before; the new rows are read
    // straight through from row 0.
    m_rowMap = nullptr;
    m_first = 0;
    m_count = m_data->rowCount;
    setPosition(1);
}

void Recordset::open(Connection &connection, const KeySetCommand &command)
{
    // Built before any member changes, so a failure to take the keys leaves the recordset as it
    // was.
    auto keySet = std::make_shared<KeySet>(connection, command);
    m_keySetCommand = std::make_shared<const KeySetCommand>(command);
    m_command.reset();
    m_keySet = std::move(keySet);
    // Supplies the columns until settle brings in a window, and keeps the set open and its fields
    // known even when it has no rows.
    m_data = m_keySet->columns();
    m_rowMap = nullptr;
    m_first = 0;
    m_count = m_keySet->count();
    m_keyRow = -1;
    // The row of the first key may already be gone, so the cursor goes to the first position that
    // still has one.
    settle(1, 1);
}

void Recordset::requery(Connection &connection)
{
    if (m_keySetCommand) {
        // The local pointer keeps the command alive while open, which receives a reference to it,
        // replaces the member.
        const auto command = m_keySetCommand;
        open(connection, *command);
        return;
    }
    // A chapter or a set made by overRows carries no command either, so it cannot be requeried.
    if (!m_command)
        throw Failure(QStringLiteral("The recordset was never opened."));
    const auto command = m_command;
    open(connection, *command);
}

// Drops the rows and the key set but keeps the command, so requery can open the recordset again.
void Recordset::close()
{
    releaseRows();
    m_keySet.reset();
    m_keyRow = -1;
    m_rowMap = nullptr;
    m_first = m_count = m_position = 0;
}

void Recordset::completeKeys()
{
    if (m_keySet) {
        m_keySet->completeKeys();
        // The keys actually taken may differ in number from the count the set opened with, and the
        // cursor's end tests rely on m_count.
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

// An empty set is at both ends at once, wherever the position stands.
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
    // In a key set a position within range is not enough: its row may have gone since the keys
    // were taken, which leaves m_keyRow at -1.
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
        // Outside the rows there is no window, so the column set stands in and field names and
        // types can still be asked for.
        m_data = row.data ? row.data : m_keySet->columns();
        m_keyRow = row.row;
    }
    m_position = position;
    // Comes last, so the observer sees the new position together with its row.
    if (m_observer)
        m_observer();
}

// Moves to the nearest position from the given one, in the given direction, whose row still
// exists; needs a key set. With 10 keys and the rows of 9 and 10 gone, moveNext from 8 tries 9 and
// 10 and ends at 11, the end. A failed fetch in the loop throws before the cursor has moved.
void Recordset::settle(int position, int direction)
{
    while (position >= 1 && position <= m_count && m_keySet->rowAt(position).row < 0)
        position += direction;
    setPosition(position < 1 ? 0 : std::min(position, m_count + 1));
}

// Maps a position to a row of m_data without checking it, so the position must lie in 1..m_count.
// With m_first 4, position 2 gives index 5, which is the row itself or, with a map, the place in
// the map where the row is found.
int Recordset::dataRow(int position) const
{
    const int i = m_first + position - 1;
    return m_rowMap ? m_rowMap[i] : i;
}

int Recordset::currentRow() const
{
    // The window replaces m_data at each move, so a key set's row counts within that window and
    // not within the whole set.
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
    // An empty set goes to position 1, as in moveFirst; settling from 0 would put it elsewhere.
    if (m_keySet && m_count > 0)
        settle(m_count, -1);
    else
        setPosition(m_count > 0 ? m_count : 1);
}

void Recordset::moveNext()
{
    requireOpen(*this);
    // Stepping onto the end from the last row is allowed, and stepping further is refused. From
    // before the first row this moves to the first.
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
    // A bookmark is a plain position, so it holds for the present order of rows; after a requery
    // the same number may mean another row.
    return m_position;
}

void Recordset::moveToBookmark(Bookmark bookmark)
{
    requireOpen(*this);
    if (bookmark < 1 || bookmark > m_count)
        throw Failure(QStringLiteral("The bookmark is not valid."));
    setPosition(bookmark);
    // Whether the row still exists is known only once its window is fetched. When this throws, the
    // cursor already stands at the bookmark, without a current row.
    if (m_keySet && m_keyRow < 0)
        throw Failure(QStringLiteral("The row at the bookmark is no longer in the database."));
}

namespace {

// A find's criterion as the cells of a fetched level are compared with it: equal to a number
// (whole or not), equal to a text, or matching a LIKE pattern. A NULL cell meets none.
class CellCriterion {
public:
    explicit CellCriterion(const FindCriterion &criterion)
        : m_like(criterion.kind() == FindCriterion::Kind::Like),
          m_text(criterion.value().toString().toUtf8())
    {
        if (m_like)
            return;
        // The criterion's type picks the comparison: the listed number types match numeric cells
        // by value, and any other type is compared as UTF-8 text. The number 5 therefore does not
        // match a text cell "5", nor the text "5" a numeric one.
        const QVariant &value = criterion.value();
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            m_numeric = m_isWhole = true;
            m_whole = value.toLongLong();
            m_number = double(m_whole);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            m_numeric = true;
            m_number = value.toDouble();
            break;
        default:
            break;
        }
    }

    bool matches(const RecordsetData &data, const ColumnData &col, std::size_t row) const
    {
        const CellKind kind = col.kinds[row];
        const std::uint64_t v = col.cells[row];
        if (kind == CellKind::Null)
            return false;
        if (m_like)
            return kind == CellKind::Text
                && likeMatches(data.pool.data() + (v & 0xFFFFFFFFu), qsizetype(v >> 32),
                    m_text.constData(), m_text.size());
        if (m_numeric) {
            // Two whole numbers are compared exactly as integers; once either side is real, both
            // are compared as doubles, so 5 finds a stored 5.0.
            if (kind == CellKind::Integer)
                return m_isWhole ? qint64(v) == m_whole : double(qint64(v)) == m_number;
            return kind == CellKind::Real && bitsReal(v) == m_number;
        }
        // Equal means the same bytes, case included; the length test comes first and bounds the
        // memcmp.
        return kind == CellKind::Text && qsizetype(v >> 32) == m_text.size()
            && std::memcmp(data.pool.data() + (v & 0xFFFFFFFFu), m_text.constData(),
                   std::size_t(m_text.size()))
            == 0;
    }

private:
    bool m_like;
    QByteArray m_text;
    bool m_numeric = false;
    bool m_isWhole = false;
    qint64 m_whole = 0;
    double m_number = 0;
};

} // namespace

bool Recordset::find(const FindCriterion &criterion)
{
    requireOpen(*this);
    if (m_keySet) {
        // The key set runs the search as a statement, so rows need not be fetched to be tested.
        // That may complete the keys, hence the count is read again before the position is set.
        const int position = m_keySet->find(criterion, m_position);
        m_count = m_keySet->count();
        setPosition(position > 0 ? position : m_count + 1);
        return position > 0;
    }
    const int c = m_data->columnOf(criterion.field());
    if (c < 0)
        throw Failure(QStringLiteral("Unknown field name: ") + criterion.field());
    const ColumnData &col = m_data->columns[std::size_t(c)];
    const CellCriterion wanted(criterion);
    // The current row is tested too, so a caller looking for the next match must move on first.
    // From before the first row the search starts at 1.
    for (int pos = std::max(m_position, 1); pos <= m_count; ++pos) {
        if (wanted.matches(*m_data, col, std::size_t(dataRow(pos)))) {
            setPosition(pos);
            return true;
        }
    }
    // Without a match the cursor is left at the end, not where the search began.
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
    // A column takes precedence over a chapter of the same name.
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
    // For a chapter's name fieldType succeeds but value, which looks among the columns alone,
    // throws; chapters are read through chapter().
    return Field { name, fieldType(name), value(name) };
}

// Tells whether each value in the column can be used in arithmetic; NULL passes, and so does a
// column without rows. It scans all of m_data rather than this set's positions: for a chapter that
// takes in the rows of other parents, for a key set just the rows now in m_data.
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
            // The whole trimmed text must be a finite number: " 12.5 " passes, "12 pcs" does not.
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
    // A raw pointer into the child level's own vector, valid because m_data holds that level; the
    // two must be set and copied together. Without an order the child rows are read as they lie.
    rows.m_rowMap
        = chapter.child->relationOrder.empty() ? nullptr : chapter.child->relationOrder.data();
    // The range is the first index and the number of rows: {4, 3} makes positions 1 to 3 read
    // indexes 4 to 6. A parent without children gives a count of 0, an open set that is at both
    // ends.
    rows.m_first = range.first;
    rows.m_count = range.second;
    rows.m_position = 1;
    return rows;
}

Recordset Recordset::overRows(std::shared_ptr<const RecordsetData> rows)
{
    Recordset set;
    set.m_data = std::move(rows);
    // The rows must not be null, as their count is read at once.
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
    // Spans the child rows of every parent, in stored order and without the relation's map, so no
    // current row is needed.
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
    // The key set accounts for its own storage, so m_data is not added to it.
    if (m_keySet)
        return m_keySet->memoryBytes();
    return m_data ? m_data->memoryBytes() : 0;
}

std::size_t Recordset::valueBytes() const
{
    return m_data ? m_data->valueBytes() : 0;
}

} // namespace Brellin
