#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The stream in which the Access reader process hands an Access database to the importer: a
// sequence of frames, each one kind byte, a 32-bit little-endian payload length and the
// payload. Plain C++ without Qt, so that the reader process stays small.
//
//   Catalog   table count
//   Relations the relationships the file enforces between its tables (before the tables)
//   Table     name, declared row count, columns, indexes
//   Row       one value per column of the current table
//   TableEnd  end of the current table's rows
//   Finished  the whole database was read
//   Error     a text saying why the reader stopped
//
// Values already carry the importer's form: whole numbers as 64-bit integers; currency,
// single, double and decimal numbers as their exact shortest decimal text ("9.8", "14");
// dates as ISO 8601 text; texts as UTF-8; binary values as their bytes.
namespace Brellin::AccessStream {

enum class FrameKind : std::uint8_t {
    Catalog = 'C',
    Relations = 'K',
    Table = 'T',
    Row = 'R',
    TableEnd = 'E',
    Finished = 'F',
    Error = 'X',
};

// The kinds of Access column the importer knows.
enum class ColumnKind : std::uint8_t {
    Boolean = 1, // Yes/No: 0 or 1
    Byte, // 0..255
    SmallInt, // Integer, 16 bits
    Integer, // Long Integer, 32 bits
    Currency, // four decimal places, exact
    Single, // 32-bit floating point
    Double, // 64-bit floating point
    DateTime, // ISO 8601 text
    Text, // Text (up to 255 characters)
    Memo, // Memo
    Binary, // fixed binary
    LongBinary, // OLE object
    Guid, // replication ID, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    Decimal, // Decimal with precision and scale
};

enum class ValueTag : std::uint8_t { Null = 0, Integer = 1, Text = 2, Bytes = 3 };

struct Column {
    std::string name;
    ColumnKind kind = ColumnKind::Text;
    std::uint32_t size = 0; // declared length of Text columns, in characters
    bool required = false;
    bool autoNumber = false;
    std::uint8_t precision = 0;
    std::uint8_t scale = 0;
};

struct Index {
    std::string name;
    bool primary = false;
    bool unique = false;
    std::vector<std::uint32_t> columns; // 0-based positions in the table's columns
    std::vector<bool> descending;
};

struct Table {
    std::string name;
    std::uint32_t declaredRows = 0;
    std::vector<Column> columns;
    std::vector<Index> indexes;
};

// A relationship the file enforces (referential integrity): columns of a table that refer to
// columns of another, and whether a change or deletion there reaches the rows that refer.
struct Relationship {
    std::string name;
    std::string table;
    std::string referencedTable;
    std::vector<std::string> columns;
    std::vector<std::string> referencedColumns;
    bool cascadeUpdates = false;
    bool cascadeDeletes = false;
};

struct Value {
    ValueTag tag = ValueTag::Null;
    std::int64_t integer = 0;
    std::string bytes; // text (UTF-8) or binary bytes
};

// --- Writing (the reader process).
// Appends one whole frame to out.
void appendCatalog(std::string &out, std::uint32_t tableCount);
void appendRelations(std::string &out, const std::vector<Relationship> &relationships);
void appendTable(std::string &out, const Table &table);
void appendRow(std::string &out, const std::vector<Value> &values);
void appendEmpty(std::string &out, FrameKind kind);
void appendError(std::string &out, std::string_view text);

// --- Reading (the importer). A frame whose payload does not parse is reported as damage of
// the stream, never read past its end.
struct Frame {
    FrameKind kind = FrameKind::Error;
    std::string payload;
};

// The largest payload a frame may announce; longer announcements end the stream as damaged.
constexpr std::uint32_t maxPayload = 512u * 1024u * 1024u;

// Takes whole frames from the front of a growing buffer.
class FrameBuffer {
public:
    void append(const char *data, std::size_t size) { m_data.append(data, size); }
    // The next whole frame, or nothing while it is incomplete. Sets damaged() for a frame
    // longer than maxPayload.
    std::optional<Frame> next();
    bool damaged() const { return m_damaged; }
    bool empty() const { return m_data.size() == m_pos; }

private:
    std::string m_data;
    std::size_t m_pos = 0;
    bool m_damaged = false;
};

// Payload parsers; false when the payload is malformed.
bool parseCatalog(std::string_view payload, std::uint32_t *tableCount);
bool parseRelations(std::string_view payload, std::vector<Relationship> *relationships);
bool parseTable(std::string_view payload, Table *table);
bool parseRow(std::string_view payload, std::size_t columnCount, std::vector<Value> *values);

// --- Checking a value against its column (the importer). The reader is not trusted to send
// what its table said: a value must have the form of its column's kind (above), a whole
// number must lie in the kind's range, a text must be UTF-8.
// Why the value does not fit a column of the kind, as a short phrase ("a text", "a whole
// number out of range"), or nullptr when it fits. Null fits every column.
const char *valueMismatch(ColumnKind kind, const Value &value);
// Access's own name of a kind of column ("Long Integer", "Date/Time").
const char *kindName(ColumnKind kind);

} // namespace Brellin::AccessStream
