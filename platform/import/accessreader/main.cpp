// brellin-mdbreader: reads an Access database with libmdb and writes every user table, its
// columns, keys, indexes and rows to standard output in the importer's stream (see
// platform/import/accessstream.h). The importer runs it as a child process with memory and
// time limits, so that a damaged file that makes libmdb crash or run away cannot take the
// program that imports it down. It writes nothing else and never opens the file for writing.

#include "platform/import/accessstream.h"
#include "platform/import/accessvalues.h"

#include <mdbtools.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Brellin::AccessStream;
namespace AccessValues = Brellin::AccessValues;

namespace {

// A failure that ends the reading with a text for the person importing.
struct ReadError {
    std::string text;
    bool damage = true; // false: the file is sound but holds what cannot be imported
};

// The stream's own descriptor: libmdb prints some of its warnings to standard output, so the
// stream takes the original standard output and fd 1 is pointed at standard error.
int streamFd = STDOUT_FILENO;

void writeAll(const std::string &data)
{
    const char *p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(streamFd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            std::_Exit(3); // the importer is gone
        }
        p += n;
        left -= std::size_t(n);
    }
}

// Sends what has gathered once it is large enough to be worth a write.
class Output {
public:
    std::string &buffer() { return m_buffer; }
    void flushIfLarge()
    {
        if (m_buffer.size() >= 256 * 1024)
            flush();
    }
    void flush()
    {
        writeAll(m_buffer);
        m_buffer.clear();
    }

private:
    std::string m_buffer;
};

ColumnKind kindOf(const MdbColumn *col)
{
    switch (col->col_type) {
    case MDB_BOOL:
        return ColumnKind::Boolean;
    case MDB_BYTE:
        return ColumnKind::Byte;
    case MDB_INT:
        return ColumnKind::SmallInt;
    case MDB_LONGINT:
        return ColumnKind::Integer;
    case MDB_COMPLEX:
        return ColumnKind::Integer;
    case MDB_MONEY:
        return ColumnKind::Currency;
    case MDB_FLOAT:
        return ColumnKind::Single;
    case MDB_DOUBLE:
        return ColumnKind::Double;
    case MDB_DATETIME:
        return ColumnKind::DateTime;
    case MDB_TEXT:
        return ColumnKind::Text;
    case MDB_MEMO:
        return ColumnKind::Memo;
    case MDB_BINARY:
        return ColumnKind::Binary;
    case MDB_OLE:
        return ColumnKind::LongBinary;
    case MDB_REPID:
        return ColumnKind::Guid;
    case MDB_NUMERIC:
        return ColumnKind::Decimal;
    default:
        throw ReadError { "the column \"" + std::string(col->name) + "\" of the table \""
                + std::string(col->table ? col->table->name : "") + "\" has a type ("
                + std::to_string(col->col_type) + ") that cannot be imported",
            false };
    }
}

// Reads a little-endian value from the current page, checking that it lies inside it.
struct Page {
    const unsigned char *data;
    std::size_t size;

    void need(int start, int length) const
    {
        if (start < 0 || length < 0 || std::size_t(start) + std::size_t(length) > size)
            throw ReadError { "a row points outside its page" };
    }
    std::uint64_t le(int start, int length) const
    {
        need(start, length);
        std::uint64_t v = 0;
        for (int i = length - 1; i >= 0; --i)
            v = (v << 8) | data[start + i];
        return v;
    }
};

std::string checked(std::optional<std::string> text, const char *damage)
{
    if (!text)
        throw ReadError { damage };
    return std::move(*text);
}

// Text bytes of the file (the code page of Jet 3, UCS-2 of Jet 4, compressed or not) as UTF-8.
std::string utf8Text(MdbHandle *mdb, const unsigned char *src, std::size_t length)
{
    if (length == 0)
        return {};
    // Each source byte becomes at most three bytes of UTF-8 (a compressed UCS-2 character),
    // and a surrogate pair of four bytes becomes four.
    std::vector<char> out(length * 3 + 16);
    const int n = mdb_unicode2ascii(
        mdb, reinterpret_cast<const char *>(src), length, out.data(), out.size() - 1);
    if (n < 0 || std::size_t(n) >= out.size())
        throw ReadError { "a text value could not be converted" };
    return std::string(out.data(), std::size_t(n));
}

// The bytes of a Memo or OLE value: stored in the row itself, on one other page, or on a
// chain of pages. The announced length bounds what is gathered, so a looping chain ends.
std::string longValue(MdbHandle *mdb, const Page &page, int start, int size)
{
    if (size < MDB_MEMO_OVERHEAD)
        return {};
    page.need(start, MDB_MEMO_OVERHEAD);
    const std::uint32_t header = std::uint32_t(page.le(start, 4));
    const std::uint32_t length = header & 0x3fffffff;
    if (header & 0x80000000) { // in the row
        page.need(start + MDB_MEMO_OVERHEAD, size - MDB_MEMO_OVERHEAD);
        return std::string(reinterpret_cast<const char *>(page.data) + start + MDB_MEMO_OVERHEAD,
            std::size_t(size - MDB_MEMO_OVERHEAD));
    }
    std::int32_t pgRow = std::int32_t(page.le(start + 4, 4));
    std::string bytes;
    if (header & 0x40000000) { // one other page
        void *buf = nullptr;
        int off = 0;
        size_t len = 0;
        if (mdb_find_pg_row(mdb, pgRow, &buf, &off, &len) != 0 || buf == nullptr)
            throw ReadError { "a long value points to a page that cannot be read" };
        Page other { static_cast<const unsigned char *>(buf), std::size_t(mdb->fmt->pg_size) };
        other.need(off, int(len));
        bytes.assign(static_cast<const char *>(buf) + off, len);
    } else if ((header & 0xc0000000) == 0) { // a chain of pages
        while (pgRow != 0) {
            void *buf = nullptr;
            int off = 0;
            size_t len = 0;
            if (mdb_find_pg_row(mdb, pgRow, &buf, &off, &len) != 0 || buf == nullptr || len < 4)
                throw ReadError { "a long value points to a page that cannot be read" };
            Page other { static_cast<const unsigned char *>(buf), std::size_t(mdb->fmt->pg_size) };
            other.need(off, int(len));
            if (bytes.size() + len - 4 > length)
                throw ReadError { "a long value is longer than its stored length" };
            bytes.append(static_cast<const char *>(buf) + off + 4, len - 4);
            pgRow = std::int32_t(other.le(off, 4));
        }
    } else {
        throw ReadError { "a long value has an unknown form" };
    }
    if (bytes.size() > length)
        bytes.resize(length);
    return bytes;
}

Value integerValue(std::int64_t integer)
{
    Value v;
    v.tag = ValueTag::Integer;
    v.integer = integer;
    return v;
}

Value textValue(std::string text)
{
    Value v;
    v.tag = ValueTag::Text;
    v.bytes = std::move(text);
    return v;
}

Value bytesValue(std::string bytes)
{
    Value v;
    v.tag = ValueTag::Bytes;
    v.bytes = std::move(bytes);
    return v;
}

// A value of a column of fixed size (numbers, dates, replication ids, decimals) at start.
Value fixedValue(MdbHandle *mdb, const MdbColumn *col, const Page &page, int start)
{
    switch (col->col_type) {
    case MDB_BYTE:
        return integerValue(std::int64_t(page.le(start, 1)));
    case MDB_INT:
        return integerValue(std::int16_t(page.le(start, 2)));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return integerValue(std::int32_t(page.le(start, 4)));
    case MDB_MONEY:
        return textValue(AccessValues::currencyText(std::int64_t(page.le(start, 8))));
    case MDB_FLOAT: {
        const std::uint32_t bits = std::uint32_t(page.le(start, 4));
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return textValue(checked(AccessValues::decimalText(f), "a Single value is not a number"));
    }
    case MDB_DOUBLE:
    case MDB_DATETIME: {
        const std::uint64_t bits = page.le(start, 8);
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return textValue(col->col_type == MDB_DOUBLE
                ? checked(AccessValues::decimalText(d), "a Double value is not a number")
                : checked(
                    AccessValues::dateText(d), "a date lies outside the range of Access dates"));
    }
    case MDB_REPID: {
        page.need(start, 16);
        char *text = mdb_uuid_to_string(page.data, start);
        Value v = textValue(text ? text : "");
        g_free(text);
        return v;
    }
    case MDB_NUMERIC: {
        page.need(start, 17);
        char *text = mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec);
        Value v = textValue(AccessValues::trimmedDecimal(text ? text : "0"));
        g_free(text);
        return v;
    }
    default:
        return Value();
    }
}

// A value of a column of variable size (texts, memos, binary and OLE values): size bytes at
// start, or for the long ones the reference there to where they are stored.
Value variableValue(MdbHandle *mdb, int type, const Page &page, int start, int size)
{
    switch (type) {
    case MDB_TEXT:
        page.need(start, size);
        return textValue(utf8Text(mdb, page.data + start, std::size_t(size)));
    case MDB_MEMO: {
        const std::string raw = longValue(mdb, page, start, size);
        return textValue(
            utf8Text(mdb, reinterpret_cast<const unsigned char *>(raw.data()), raw.size()));
    }
    case MDB_OLE:
        return bytesValue(longValue(mdb, page, start, size));
    case MDB_BINARY:
        page.need(start, size);
        return bytesValue(
            std::string(reinterpret_cast<const char *>(page.data) + start, std::size_t(size)));
    default:
        return Value();
    }
}

Value valueOf(MdbHandle *mdb, MdbColumn *col, const MdbField &field, const Page &page)
{
    // A Yes/No value is its null bit: set means Yes.
    if (col->col_type == MDB_BOOL)
        return integerValue(field.is_null ? 0 : 1);
    if (field.is_null)
        return Value();
    switch (col->col_type) {
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_OLE:
    case MDB_BINARY:
        return variableValue(mdb, col->col_type, page, field.start, field.siz);
    default:
        return fixedValue(mdb, col, page, field.start);
    }
}

Table describe(MdbHandle *mdb, MdbTableDef *table)
{
    Table t;
    t.name = table->name;
    t.declaredRows = table->num_rows;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
        Column c;
        c.name = col->name;
        c.kind = kindOf(col);
        c.size = col->col_type == MDB_TEXT
            ? std::uint32_t(IS_JET3(mdb) ? col->col_size : col->col_size / 2)
            : 0;
        const char *required = mdb_col_get_prop(col, "Required");
        c.required = col->col_type == MDB_BOOL || (required && required[0] == 'y');
        c.autoNumber = col->is_long_auto || col->is_uuid_auto;
        c.precision = std::uint8_t(col->col_prec);
        c.scale = std::uint8_t(col->col_scale);
        t.columns.push_back(std::move(c));
    }
    for (unsigned i = 0; table->indices && i < table->indices->len; ++i) {
        auto *idx = static_cast<MdbIndex *>(g_ptr_array_index(table->indices, i));
        // Type 2 indexes are the engine's own, kept for relationships; they are no index
        // of the table's design.
        if (idx->index_type == 2)
            continue;
        Index index;
        index.name = idx->name;
        index.primary = idx->index_type == 1;
        index.unique = index.primary || (idx->flags & MDB_IDX_UNIQUE);
        if (idx->num_keys == 0 || idx->num_keys > MDB_MAX_IDX_COLS)
            throw ReadError { "the index \"" + index.name + "\" of the table \"" + t.name
                + "\" is damaged" };
        for (unsigned k = 0; k < idx->num_keys; ++k) {
            const int column = idx->key_col_num[k] - 1;
            if (column < 0 || unsigned(column) >= table->num_cols)
                throw ReadError { "the index \"" + index.name + "\" of the table \"" + t.name
                    + "\" is damaged" };
            index.columns.push_back(std::uint32_t(column));
            index.descending.push_back(!index.primary && idx->key_col_order[k] != 0);
        }
        t.indexes.push_back(std::move(index));
    }
    return t;
}

// Calls row(values) for every row of a table whose columns are read, the values in the
// order of the table's columns.
template <typename Row>
void forEachRow(MdbHandle *mdb, MdbTableDef *table, const std::string &name, Row &&row)
{
    mdb_rewind_table(table);
    std::vector<MdbField> fields(table->num_cols + 1);
    std::vector<Value> values(table->num_cols);
    while (mdb_fetch_row(table)) {
        // The row just read is the one before cur_row, on the page in pg_buf.
        int rowStart = 0;
        size_t rowSize = 0;
        if (table->cur_row == 0
            || mdb_find_row(mdb, int(table->cur_row) - 1, &rowStart, &rowSize) != 0)
            throw ReadError { "a row of the table \"" + name + "\" cannot be found again" };
        const int n = mdb_crack_row(table, rowStart & 0x1fff, rowSize, fields.data());
        if (n < 0 || unsigned(n) < table->num_cols)
            throw ReadError { "a row of the table \"" + name + "\" is damaged" };
        const Page page { mdb->pg_buf, std::size_t(mdb->fmt->pg_size) };
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const unsigned colnum = unsigned(fields[i].colnum);
            if (colnum >= table->num_cols)
                throw ReadError { "a row of the table \"" + name + "\" is damaged" };
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, colnum));
            values[colnum] = valueOf(mdb, col, fields[i], page);
        }
        row(values);
    }
}

// The relationships the file enforces between its user tables, from its system table of
// relationships (one row per column pair); a file without that table has none.
std::vector<Relationship> readRelationships(
    MdbHandle *mdb, const std::vector<MdbCatalogEntry *> &userTables)
{
    // Looked up in the catalog already read (reading it again would free the entries the
    // user tables are read from).
    const std::string name = "MSysRelationships";
    MdbTableDef *table = nullptr;
    for (unsigned i = 0; !table && i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && name == entry->object_name)
            table = mdb_read_table(entry);
    }
    if (!table)
        return {};
    if (!mdb_read_columns(table)) {
        mdb_free_tabledef(table);
        throw ReadError { "the relationships cannot be read" };
    }
    // Positions of the columns the relationships are read from.
    const char *wanted[] = { "szRelationship", "szObject", "szColumn", "szReferencedObject",
        "szReferencedColumn", "grbit", "icolumn" };
    int at[7];
    for (int w = 0; w < 7; ++w) {
        at[w] = -1;
        for (unsigned i = 0; i < table->num_cols; ++i) {
            auto *col = static_cast<MdbColumn *>(g_ptr_array_index(table->columns, i));
            if (std::strcmp(col->name, wanted[w]) == 0)
                at[w] = int(i);
        }
        if (at[w] < 0) {
            mdb_free_tabledef(table);
            throw ReadError { "the relationships are damaged" };
        }
    }
    const auto isUserTable = [&](const std::string &t) {
        for (MdbCatalogEntry *entry : userTables) {
            if (t == entry->object_name)
                return true;
        }
        return false;
    };
    struct Pair {
        std::int64_t position;
        std::string column, referencedColumn;
    };
    std::vector<Relationship> relationships;
    std::vector<std::vector<Pair>> pairs;
    try {
        forEachRow(mdb, table, name, [&](const std::vector<Value> &v) {
            const auto text = [&](int w) { return v[std::size_t(at[w])].bytes; };
            const std::int64_t flags = v[std::size_t(at[5])].integer;
            // Flag 2: the relationship is drawn but its integrity is not enforced.
            if ((flags & 0x2) != 0 || !isUserTable(text(1)) || !isUserTable(text(3)))
                return;
            std::size_t r = 0;
            while (r < relationships.size() && relationships[r].name != text(0))
                ++r;
            if (r == relationships.size()) {
                Relationship relationship;
                relationship.name = text(0);
                relationship.table = text(1);
                relationship.referencedTable = text(3);
                relationship.cascadeUpdates = (flags & 0x100) != 0;
                relationship.cascadeDeletes = (flags & 0x1000) != 0;
                relationships.push_back(relationship);
                pairs.emplace_back();
            }
            pairs[r].push_back({ v[std::size_t(at[6])].integer, text(2), text(4) });
        });
    } catch (...) {
        mdb_free_tabledef(table);
        throw;
    }
    mdb_free_tabledef(table);
    for (std::size_t r = 0; r < relationships.size(); ++r) {
        std::sort(pairs[r].begin(), pairs[r].end(),
            [](const Pair &a, const Pair &b) { return a.position < b.position; });
        for (const Pair &p : pairs[r]) {
            relationships[r].columns.push_back(p.column);
            relationships[r].referencedColumns.push_back(p.referencedColumn);
        }
    }
    return relationships;
}

void readTable(MdbHandle *mdb, MdbCatalogEntry *entry, Output &out)
{
    MdbTableDef *table = mdb_read_table(entry);
    if (!table)
        throw ReadError { "the table \"" + std::string(entry->object_name) + "\" cannot be read" };
    if (!mdb_read_columns(table)) {
        mdb_free_tabledef(table);
        throw ReadError { "the columns of the table \"" + std::string(entry->object_name)
            + "\" cannot be read" };
    }
    mdb_read_indices(table);
    const Table t = describe(mdb, table);
    appendTable(out.buffer(), t);
    out.flush();

    forEachRow(mdb, table, t.name, [&](const std::vector<Value> &values) {
        appendRow(out.buffer(), values);
        out.flushIfLarge();
    });
    appendEmpty(out.buffer(), FrameKind::TableEnd);
    out.flush();
    mdb_free_tabledef(table);
}

} // namespace

// What the file's first bytes say it is.
enum class Header { NotAccess, Known, NewerVersion };

// An Access (Jet or ACE) database begins with its format's name and, at 0x14, the number of
// its version; libmdb reads the versions up to that of Access 2019.
Header headerOf(const char *path)
{
    FILE *f = std::fopen(path, "rb");
    if (!f)
        return Header::NotAccess;
    unsigned char head[0x18] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    if (n < 19 || head[0] != 0 || head[1] != 1 || head[2] != 0 || head[3] != 0
        || (std::memcmp(head + 4, "Standard Jet DB", 15) != 0
            && std::memcmp(head + 4, "Standard ACE DB", 15) != 0))
        return Header::NotAccess;
    if (n < sizeof head) // cut short after the name: libmdb reports it damaged
        return Header::Known;
    const std::uint32_t version = std::uint32_t(head[0x14]) | std::uint32_t(head[0x15]) << 8
        | std::uint32_t(head[0x16]) << 16 | std::uint32_t(head[0x17]) << 24;
    return version > MDB_VER_ACCDB_2019 ? Header::NewerVersion : Header::Known;
}

int main(int argc, char **argv)
{
    streamFd = dup(STDOUT_FILENO);
    if (streamFd < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 3;
    Output out;
    if (argc != 2) {
        appendError(out.buffer(), "usage: brellin-mdbreader FILE.mdb");
        out.flush();
        return 2;
    }
    const Header header = headerOf(argv[1]);
    MdbHandle *mdb = header == Header::Known ? mdb_open(argv[1], MDB_NOFLAGS) : nullptr;
    if (!mdb) {
        appendError(out.buffer(),
            header == Header::NotAccess ? "the file is not an Access database"
                : header == Header::NewerVersion
                ? "the file is of a newer Access version than this reader knows (it reads the "
                  "versions up to Access 2019)"
                : "the file is damaged: its first page cannot be read");
        out.flush();
        return 2;
    }
    try {
        if (!mdb_read_catalog(mdb, MDB_TABLE))
            throw ReadError { "the list of tables cannot be read" };
        std::vector<MdbCatalogEntry *> tables;
        for (unsigned i = 0; i < mdb->num_catalog; ++i) {
            auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
            if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
                tables.push_back(entry);
        }
        appendCatalog(out.buffer(), std::uint32_t(tables.size()));
        appendRelations(out.buffer(), readRelationships(mdb, tables));
        for (MdbCatalogEntry *entry : tables)
            readTable(mdb, entry, out);
        appendEmpty(out.buffer(), FrameKind::Finished);
        out.flush();
    } catch (const ReadError &e) {
        out.buffer().clear();
        appendError(out.buffer(), e.damage ? "the file is damaged: " + e.text : e.text);
        out.flush();
        mdb_close(mdb);
        return 2;
    }
    mdb_close(mdb);
    return 0;
}
