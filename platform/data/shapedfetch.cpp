#include "shapedfetch.h"

#include "platform/core/failure.h"
#include "recordset_p.h"
#include "rowfetch.h"
#include "shapecommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace Brellin {

namespace {

bool allOfKind(const ColumnData &c, CellKind kind, bool nullsToo)
{
    for (CellKind k : c.kinds) {
        if (k != kind && !(nullsToo && k == CellKind::Null))
            return false;
    }
    return true;
}

// Puts the child's rows in the order of their keys, compare telling the order of two rows as
// compareCells does, in its relation order: a stable order, so the rows of one key keep
// theirs. Leaves the relation order empty when the rows are in that order already.
template <typename Compare> void orderByKeys(RecordsetData &child, Compare compare)
{
    bool sorted = true;
    for (std::size_t r = 1; r < std::size_t(child.rowCount) && sorted; ++r)
        sorted = compare(r - 1, r) <= 0;
    if (sorted)
        return;
    child.relationOrder.resize(std::size_t(child.rowCount));
    for (int r = 0; r < child.rowCount; ++r)
        child.relationOrder[std::size_t(r)] = r;
    std::stable_sort(child.relationOrder.begin(), child.relationOrder.end(),
        [&](std::int32_t x, std::int32_t y) {
            return compare(std::size_t(x), std::size_t(y)) < 0;
        });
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
    orderByKeys(child, [&](std::size_t x, std::size_t y) {
        return key(x) < key(y) ? -1 : (key(x) > key(y) ? 1 : 0);
    });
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

// The key column of a level by the field's name. Throws Failure when it has none.
const ColumnData &keyColumn(const RecordsetData &data, const QString &field)
{
    const int c = data.columnOf(field);
    if (c < 0)
        throw Failure(QStringLiteral("Unknown field name: ") + field);
    return data.columns[std::size_t(c)];
}

// The affinity one side's keys are converted to before they are compared with the other
// side's, as SQLite converts an operand of a comparison: to numbers when only the other side
// has a numeric affinity, to texts when the other side has text affinity and this one (an
// expression) none; nullopt when they are compared as they are.
std::optional<Affinity> comparedAs(Affinity own, Affinity other)
{
    if (isNumericAffinity(other) && !isNumericAffinity(own))
        return Affinity::Numeric;
    if (other == Affinity::Text && own == Affinity::None)
        return Affinity::Text;
    return std::nullopt;
}

// One side's keys converted for the comparison with the other side's (comparedAs); nullopt
// when the stored keys are compared.
std::optional<RecordsetData> comparedKeys(
    const RecordsetData &data, const ColumnData &column, Affinity other)
{
    if (const auto to = comparedAs(column.affinity, other))
        return convertedKeys(data, column, *to);
    return std::nullopt;
}

// The run of positions in a relation order of count positions whose rows are equal to a key,
// compareAt telling how the row at a position compares with it: its first position and its
// length (at the place the key would take when no row equals it).
template <typename CompareAt>
std::pair<std::int32_t, std::int32_t> equalRun(std::int32_t count, CompareAt compareAt)
{
    // First position not below the key, then first position above it.
    std::int32_t lo = 0, hi = count;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (compareAt(mid) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    std::int32_t end = lo;
    hi = count;
    while (end < hi) {
        const std::int32_t mid = end + (hi - end) / 2;
        if (compareAt(mid) <= 0)
            end = mid + 1;
        else
            hi = mid;
    }
    return { lo, end - lo };
}

// Relates the child rows to the parent rows by the two fields, as an SQL join on them would:
// when one field has a numeric affinity and the other not, the other's values are compared
// as numbers; when one has text affinity and the other (an expression) none, as texts.
void relate(RecordsetData &parent, const QString &chapterName, const QString &parentField,
    const QString &childField, std::shared_ptr<RecordsetData> child)
{
    const ColumnData &storedParentKeys = keyColumn(parent, parentField);
    const ColumnData &storedChildKeys = keyColumn(*child, childField);
    const std::optional<RecordsetData> parentConverted
        = comparedKeys(parent, storedParentKeys, storedChildKeys.affinity);
    const std::optional<RecordsetData> childConverted
        = comparedKeys(*child, storedChildKeys, storedParentKeys.affinity);
    // The keys as compared, and the data whose text pool they refer to.
    const RecordsetData &parentKeyData = parentConverted ? *parentConverted : parent;
    const RecordsetData &childKeyData = childConverted ? *childConverted : *child;
    const ColumnData &pcol = parentConverted ? parentConverted->columns[0] : storedParentKeys;
    const ColumnData &ccol = childConverted ? childConverted->columns[0] : storedChildKeys;

    if (relateWholeNumbers(parent, pcol, *child, ccol, chapterName, child))
        return;

    orderByKeys(*child, [&](std::size_t x, std::size_t y) {
        return compareCells(childKeyData, ccol, x, childKeyData, ccol, y);
    });
    auto childAt = [&](std::int32_t i) -> std::size_t {
        return child->relationOrder.empty() ? std::size_t(i)
                                            : std::size_t(child->relationOrder[std::size_t(i)]);
    };
    ChapterData chapter;
    chapter.name = chapterName;
    chapter.ranges.resize(std::size_t(parent.rowCount));
    for (int r = 0; r < parent.rowCount; ++r) {
        if (pcol.kinds[std::size_t(r)] == CellKind::Null) {
            chapter.ranges[std::size_t(r)] = { 0, 0 };
            continue;
        }
        // The run of child rows whose key equals this parent row's.
        chapter.ranges[std::size_t(r)] = equalRun(child->rowCount, [&](std::int32_t position) {
            return compareCells(
                childKeyData, ccol, childAt(position), parentKeyData, pcol, std::size_t(r));
        });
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

} // namespace Brellin
