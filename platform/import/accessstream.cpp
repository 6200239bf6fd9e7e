/*
 * Packs table descriptions, rows and relationships into length-prefixed binary frames, and unpacks
 * and checks them on the receiving side. The append functions build a payload straight in the
 * output string, while FrameWriter supplies the header around it. In the other direction, received
 * bytes go into a FrameBuffer, next() hands out whole frames, and the payload goes to the parse
 * function for its kind. Rows carry no column count, so parseRow depends on the table frame read
 * before them. A parsed value is then held against its column by valueMismatch. Each append
 * function and its parser must agree on field order and widths, so change both together.
 */
#include "accessstream.h"

#include <cstring>

namespace Brellin::AccessStream {

namespace {

void putU8(std::string &out, std::uint8_t v)
{
    out.push_back(static_cast<char>(v));
}

// Lowest byte first, whatever the machine's own byte order: 300 goes out as 2C 01 00 00.
void putU32(std::string &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void putI64(std::string &out, std::int64_t value)
{
    // Shifting the unsigned form keeps the sign bits as plain data: -2 becomes FE followed by
    // seven FF bytes, and Cursor::i64 turns them back into -2.
    const auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// The prefix counts bytes, not characters, so a two-byte UTF-8 letter is written with length 2.
// With no terminator needed, the content may hold zero bytes, which binary values rely on.
void putString(std::string &out, std::string_view s)
{
    putU32(out, static_cast<std::uint32_t>(s.size()));
    out.append(s);
}

// Writes the frame header in front of a payload built after it.
class FrameWriter {
public:
    // Remembers where the frame begins as an offset, not a pointer, because the string may
    // reallocate while the payload grows. The output may already hold earlier frames.
    FrameWriter(std::string &out, FrameKind kind) : m_out(out), m_start(out.size())
    {
        putU8(out, static_cast<std::uint8_t>(kind));
        // Placeholder for the length, which is known only once the payload is complete; the
        // destructor overwrites it.
        putU32(out, 0);
    }
    // Fills in the length when the writer goes out of scope, so everything appended during its
    // lifetime counts as payload. The 5 is the kind byte plus the four length bytes: an error text
    // "no" written to an empty string leaves 7 bytes, and 7 - 0 - 5 = 2.
    ~FrameWriter()
    {
        const auto length = static_cast<std::uint32_t>(m_out.size() - m_start - 5);
        for (int i = 0; i < 4; ++i)
            m_out[m_start + 1 + i] = static_cast<char>((length >> (8 * i)) & 0xff);
    }
    // A copy would patch the same header a second time, counting whatever had been appended by
    // then.
    FrameWriter(const FrameWriter &) = delete;
    FrameWriter &operator=(const FrameWriter &) = delete;

private:
    std::string &m_out;
    std::size_t m_start;
};

// Reads a payload front to back; every read checks the bytes that remain.
class Cursor {
public:
    explicit Cursor(std::string_view data) : m_data(data) { }

    bool u8(std::uint8_t *v) { return little(v); }
    bool u32(std::uint32_t *v) { return little(v); }
    bool i64(std::int64_t *v) { return little(v); }
    bool string(std::string *s)
    {
        std::uint32_t n = 0;
        // m_pos never passes the end, so the subtraction cannot wrap, whereas m_pos + n could on a
        // 32-bit size_t. On failure the length prefix is already consumed, so a caller has to give
        // up on the payload.
        if (!u32(&n) || m_data.size() - m_pos < n)
            return false;
        s->assign(m_data.substr(m_pos, n));
        m_pos += n;
        return true;
    }
    // The parsers finish with this so that surplus bytes count as malformed, just like missing
    // ones.
    bool atEnd() const { return m_pos == m_data.size(); }

private:
    // A little-endian whole number of the integer type's size.
    template <typename Integer> bool little(Integer *v)
    {
        constexpr std::size_t size = sizeof(Integer);
        if (m_data.size() - m_pos < size)
            return false;
        std::uint64_t r = 0;
        // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended over the
        // higher bits. The bytes 2C 01 00 00 give 44 + (1 << 8) = 300.
        for (std::size_t i = 0; i < size; ++i)
            r |= std::uint64_t(static_cast<std::uint8_t>(m_data[m_pos + i])) << (8 * i);
        m_pos += size;
        *v = static_cast<Integer>(r);
        return true;
    }

    std::string_view m_data;
    std::size_t m_pos = 0;
};

// Relies on the enumerators running without gaps from Boolean to Decimal. A kind added after
// Decimal is refused until this upper bound moves, and it also needs a case in valueMismatch and
// kindName.
bool validKind(std::uint8_t kind)
{
    return kind >= static_cast<std::uint8_t>(ColumnKind::Boolean)
        && kind <= static_cast<std::uint8_t>(ColumnKind::Decimal);
}

} // namespace

void appendCatalog(std::string &out, std::uint32_t tableCount)
{
    FrameWriter frame(out, FrameKind::Catalog);
    putU32(out, tableCount);
}

void appendRelations(std::string &out, const std::vector<Relationship> &relationships)
{
    FrameWriter frame(out, FrameKind::Relations);
    putU32(out, static_cast<std::uint32_t>(relationships.size()));
    for (const Relationship &r : relationships) {
        putString(out, r.name);
        putString(out, r.table);
        putString(out, r.referencedTable);
        // Bit 0 stands for updates and bit 1 for deletes, so both together are 3; parseRelations
        // tests the same bits.
        putU8(out, (r.cascadeUpdates ? 1 : 0) | (r.cascadeDeletes ? 2 : 0));
        // Must not be zero, since parseRelations refuses a relationship without columns.
        putU32(out, static_cast<std::uint32_t>(r.columns.size()));
        for (std::size_t i = 0; i < r.columns.size(); ++i) {
            putString(out, r.columns[i]);
            // Columns travel in pairs, so a missing counterpart is sent as an empty string to keep
            // the pairs aligned.
            putString(out, i < r.referencedColumns.size() ? r.referencedColumns[i] : std::string());
        }
    }
}

void appendTable(std::string &out, const Table &table)
{
    FrameWriter frame(out, FrameKind::Table);
    putString(out, table.name);
    putU32(out, table.declaredRows);
    putU32(out, static_cast<std::uint32_t>(table.columns.size()));
    for (const Column &c : table.columns) {
        putString(out, c.name);
        putU8(out, static_cast<std::uint8_t>(c.kind));
        putU32(out, c.size);
        putU8(out, (c.required ? 1 : 0) | (c.autoNumber ? 2 : 0));
        putU8(out, c.precision);
        putU8(out, c.scale);
    }
    putU32(out, static_cast<std::uint32_t>(table.indexes.size()));
    for (const Index &index : table.indexes) {
        putString(out, index.name);
        putU8(out, (index.primary ? 1 : 0) | (index.unique ? 2 : 0));
        putU32(out, static_cast<std::uint32_t>(index.columns.size()));
        for (std::size_t i = 0; i < index.columns.size(); ++i) {
            putU32(out, index.columns[i]);
            // A descending list shorter than the column list leaves the remaining keys ascending.
            putU8(out, i < index.descending.size() && index.descending[i] ? 1 : 0);
        }
    }
}

// Writes the values without a count, so they must match the table's columns in number and order. A
// Null is its tag byte alone.
void appendRow(std::string &out, const std::vector<Value> &values)
{
    FrameWriter frame(out, FrameKind::Row);
    for (const Value &v : values) {
        putU8(out, static_cast<std::uint8_t>(v.tag));
        switch (v.tag) {
        case ValueTag::Null:
            break;
        case ValueTag::Integer:
            putI64(out, v.integer);
            break;
        case ValueTag::Text:
        case ValueTag::Bytes:
            putString(out, v.bytes);
            break;
        }
    }
}

// For kinds that carry no payload, such as TableEnd and Finished: the result is the five header
// bytes with length 0.
void appendEmpty(std::string &out, FrameKind kind)
{
    FrameWriter frame(out, kind);
}

void appendError(std::string &out, std::string_view text)
{
    FrameWriter frame(out, FrameKind::Error);
    // Written without its own length prefix, as the frame length already delimits it.
    out.append(text);
}

// Call repeatedly after each append until it returns nothing, since one chunk can complete several
// frames. Nothing then means either that more bytes are needed or that damaged() is set; the
// damage is permanent, and later calls return at once. If the stream has ended and empty() is
// still false, a frame was cut off.
std::optional<Frame> FrameBuffer::next()
{
    if (m_damaged || m_data.size() - m_pos < 5)
        return std::nullopt;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
        length |= std::uint32_t(static_cast<std::uint8_t>(m_data[m_pos + 1 + i])) << (8 * i);
    // Checked before waiting for the payload, so an oversized announcement ends the stream at once
    // instead of letting the buffer fill up to it.
    if (length > maxPayload) {
        m_damaged = true;
        return std::nullopt;
    }
    // Nothing has been consumed yet, so the next call reads the same header again with more data
    // behind it.
    if (m_data.size() - m_pos - 5 < length)
        return std::nullopt;
    Frame frame;
    frame.kind = static_cast<FrameKind>(m_data[m_pos]);
    frame.payload.assign(m_data, m_pos + 5, length);
    m_pos += 5 + std::size_t(length);
    // Drop consumed bytes now and then, so the buffer does not grow with the whole stream.
    if (m_pos > (1u << 20) && m_pos * 2 > m_data.size()) {
        // Erasing moves the unread bytes to the front. As more than half of the buffer is consumed
        // by then, fewer bytes move than are dropped, which keeps the total cost in proportion to
        // the stream.
        m_data.erase(0, m_pos);
        m_pos = 0;
    }
    return frame;
}

bool parseCatalog(std::string_view payload, std::uint32_t *tableCount)
{
    Cursor c(payload);
    return c.u32(tableCount) && c.atEnd();
}

// Replaces the previous contents of the output. After a false return it may hold partly filled
// entries, so use it only on success.
bool parseRelations(std::string_view payload, std::vector<Relationship> *relationships)
{
    relationships->clear();
    Cursor c(payload);
    std::uint32_t count = 0;
    // A relationship takes many bytes, so a count above the payload's size cannot be genuine.
    // Testing it first keeps a corrupt count from driving the resize below.
    if (!c.u32(&count) || count > payload.size())
        return false;
    relationships->resize(count);
    for (Relationship &r : *relationships) {
        std::uint8_t flags = 0;
        std::uint32_t columns = 0;
        if (!c.string(&r.name) || !c.string(&r.table) || !c.string(&r.referencedTable)
            || !c.u8(&flags) || !c.u32(&columns) || columns == 0 || columns > payload.size())
            return false;
        r.cascadeUpdates = flags & 1;
        r.cascadeDeletes = flags & 2;
        r.columns.resize(columns);
        // Both lists get the same length, so callers can walk them in parallel.
        r.referencedColumns.resize(columns);
        for (std::uint32_t i = 0; i < columns; ++i) {
            if (!c.string(&r.columns[i]) || !c.string(&r.referencedColumns[i]))
                return false;
        }
    }
    return c.atEnd();
}

// Resets the table first, then reads the fields in the order appendTable wrote them. A false
// return can leave it partly filled.
bool parseTable(std::string_view payload, Table *table)
{
    *table = Table {};
    Cursor c(payload);
    std::uint32_t columns = 0;
    if (!c.string(&table->name) || !c.u32(&table->declaredRows) || !c.u32(&columns))
        return false;
    if (columns > payload.size())
        return false;
    table->columns.resize(columns);
    for (Column &col : table->columns) {
        std::uint8_t kind = 0, flags = 0;
        // The kind is checked while still a plain byte, so the cast below yields a named
        // enumerator.
        if (!c.string(&col.name) || !c.u8(&kind) || !validKind(kind) || !c.u32(&col.size)
            || !c.u8(&flags) || !c.u8(&col.precision) || !c.u8(&col.scale))
            return false;
        col.kind = static_cast<ColumnKind>(kind);
        col.required = flags & 1;
        col.autoNumber = flags & 2;
    }
    std::uint32_t indexes = 0;
    if (!c.u32(&indexes) || indexes > payload.size())
        return false;
    table->indexes.resize(indexes);
    for (Index &index : table->indexes) {
        std::uint8_t flags = 0;
        std::uint32_t keys = 0;
        if (!c.string(&index.name) || !c.u8(&flags) || !c.u32(&keys) || keys > payload.size())
            return false;
        index.primary = flags & 1;
        index.unique = flags & 2;
        for (std::uint32_t k = 0; k < keys; ++k) {
            std::uint32_t column = 0;
            std::uint8_t descending = 0;
            // Key positions are held against the column count just read, so on success they can
            // index table->columns directly.
            if (!c.u32(&column) || column >= columns || !c.u8(&descending))
                return false;
            index.columns.push_back(column);
            index.descending.push_back(descending != 0);
        }
    }
    return c.atEnd();
}

// columnCount must come from the table the row belongs to. Too few values run out of bytes and too
// many fail the final atEnd(), so a row of the wrong width is refused either way.
bool parseRow(std::string_view payload, std::size_t columnCount, std::vector<Value> *values)
{
    Cursor c(payload);
    values->resize(columnCount);
    for (Value &v : *values) {
        std::uint8_t tag = 0;
        if (!c.u8(&tag))
            return false;
        v.tag = static_cast<ValueTag>(tag);
        // The vector may be reused from row to row, and a Null or Integer would otherwise keep the
        // earlier text. The integer member is not reset, so read it only under the Integer tag.
        v.bytes.clear();
        switch (v.tag) {
        case ValueTag::Null:
            break;
        case ValueTag::Integer:
            if (!c.i64(&v.integer))
                return false;
            break;
        case ValueTag::Text:
        case ValueTag::Bytes:
            if (!c.string(&v.bytes))
                return false;
            break;
        // The tag was cast from an arbitrary byte, and without knowing its form the start of the
        // next value cannot be found.
        default:
            return false;
        }
    }
    return c.atEnd();
}

namespace {

// Plain ASCII comparison, independent of the locale and defined for negative char values, unlike
// std::isdigit.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal forms of the stream: "-12", "9.8", "1e+20", "1.5e-07".
bool isDecimalText(std::string_view t)
{
    std::size_t i = 0;
    // Advances the shared position over a run of digits and reports whether there was at least
    // one. That is what refuses ".5", "5." and "1e".
    const auto digits = [&]() {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return i > start;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    if (!digits())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digits())
            return false;
    }
    // Leftover characters make the text invalid. "1.5e-07" passes 1, the point, 5, e, the minus
    // and 07, ending at 7, its full size; "12 " stops at 2 of 3.
    return i == t.size();
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS", each part in its range.
bool isDateText(std::string_view t)
{
    if (t.size() != 10 && t.size() != 19)
        return false;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Zero marks a position that must hold a digit; the others must match their separator
        // exactly.
        const char expected = i == 4 || i == 7 ? '-' : i == 10 ? ' ' : i == 13 || i == 16 ? ':' : 0;
        if (expected ? t[i] != expected : !isDigit(t[i]))
            return false;
    }
    // Needs no checks of its own, because the loop above has proved these positions to be digits.
    const auto number = [&](std::size_t at, std::size_t length) {
        int n = 0;
        for (std::size_t i = at; i < at + length; ++i)
            n = n * 10 + (t[i] - '0');
        return n;
    };
    const int month = number(5, 2), day = number(8, 2);
    if (month < 1 || month > 12 || day < 1 || day > 31)
        return false;
    // The size test comes first because a bare date has no characters at positions 11 to 18.
    return t.size() == 10 || (number(11, 2) < 24 && number(14, 2) < 60 && number(17, 2) < 60);
}

// Well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate, nothing
// beyond U+10FFFF.
bool isUtf8(std::string_view t)
{
    for (std::size_t i = 0; i < t.size();) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xc2 && c <= 0xdf) {
            length = 2;
            code = c & 0x1f;
        } else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            code = c & 0x0f;
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + length > t.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(t[i + k]);
            if ((next & 0xc0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC gives 2, then 130, then 8364, which
            // is U+20AC.
            code = (code << 6) | (next & 0x3f);
        }
        // Two-byte forms need no test, as a lead of C2 or more already yields at least 0x80. E0 80
        // 80 decodes to 0 and is refused as overlong; F4 90 80 80 decodes to 0x110000 and is
        // refused as too large.
        if ((length == 3 && (code < 0x800 || (code >= 0xd800 && code <= 0xdfff)))
            || (length == 4 && (code < 0x10000 || code > 0x10ffff)))
            return false;
        i += length;
    }
    return true;
}

// Words the form that arrived, for valueMismatch to return when the tag is wrong for the column.
// Null is handled there beforehand.
const char *sentAs(ValueTag tag)
{
    switch (tag) {
    case ValueTag::Integer:
        return "a whole number";
    case ValueTag::Text:
        return "a text";
    case ValueTag::Bytes:
        return "binary data";
    case ValueTag::Null:
        break;
    }
    return "a value of no known form";
}

} // namespace

// Checks the tag first and the content second, since the tag decides which member is meaningful.
// The phrases are string literals, so the caller neither frees nor copies them.
const char *valueMismatch(ColumnKind kind, const Value &value)
{
    if (value.tag == ValueTag::Null)
        return nullptr;
    const auto inRange = [&](std::int64_t low, std::int64_t high) {
        return value.integer >= low && value.integer <= high;
    };
    switch (kind) {
    case ColumnKind::Boolean:
    case ColumnKind::Byte:
    case ColumnKind::SmallInt:
    case ColumnKind::Integer: {
        if (value.tag != ValueTag::Integer)
            return sentAs(value.tag);
        // For a Byte column 255 fits and 256 does not; a Boolean takes just 0 and 1.
        const bool fits = kind == ColumnKind::Boolean ? inRange(0, 1)
            : kind == ColumnKind::Byte                ? inRange(0, 255)
            : kind == ColumnKind::SmallInt            ? inRange(-32768, 32767)
                                                      : inRange(-2147483648LL, 2147483647LL);
        return fits ? nullptr : "a whole number out of the column's range";
    }
    case ColumnKind::Currency:
    case ColumnKind::Single:
    case ColumnKind::Double:
    case ColumnKind::Decimal:
        // These kinds travel as decimal text, so even a whole amount must arrive as "14"; an
        // Integer tag is refused.
        if (value.tag != ValueTag::Text)
            return sentAs(value.tag);
        return isDecimalText(value.bytes) ? nullptr : "a text that is not a number";
    case ColumnKind::DateTime:
        if (value.tag != ValueTag::Text)
            return sentAs(value.tag);
        return isDateText(value.bytes) ? nullptr : "a text that is not a date";
    case ColumnKind::Text:
    case ColumnKind::Memo:
    case ColumnKind::Guid:
        if (value.tag != ValueTag::Text)
            return sentAs(value.tag);
        return isUtf8(value.bytes) ? nullptr : "a text that is not UTF-8";
    case ColumnKind::Binary:
    case ColumnKind::LongBinary:
        return value.tag == ValueTag::Bytes ? nullptr : sentAs(value.tag);
    }
    // Reached for a kind outside the enumeration. Leaving out a default lets compilers warn when a
    // new enumerator has no case.
    return "a value for a column of no known kind";
}

// The names do not follow the enumerators: SmallInt is shown as "Integer", and Integer as "Long
// Integer".
const char *kindName(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Boolean:
        return "Yes/No";
    case ColumnKind::Byte:
        return "Byte";
    case ColumnKind::SmallInt:
        return "Integer";
    case ColumnKind::Integer:
        return "Long Integer";
    case ColumnKind::Currency:
        return "Currency";
    case ColumnKind::Single:
        return "Single";
    case ColumnKind::Double:
        return "Double";
    case ColumnKind::DateTime:
        return "Date/Time";
    case ColumnKind::Text:
        return "Text";
    case ColumnKind::Memo:
        return "Memo";
    case ColumnKind::Binary:
        return "Binary";
    case ColumnKind::LongBinary:
        return "OLE Object";
    case ColumnKind::Guid:
        return "Replication ID";
    case ColumnKind::Decimal:
        return "Decimal";
    }
    return "unknown";
}

} // namespace Brellin::AccessStream
