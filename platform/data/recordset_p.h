#pragma once

// The storage of a fetched recordset: one column of cells per field, numbers held in eight
// bytes, texts in one UTF-8 pool per level, so the rows in memory stay close to the size of
// their values.

#include <QByteArray>
#include <QString>
#include <QVariantList>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Brellin {

enum class CellKind : std::uint8_t { Null, Integer, Real, Text, Blob };

// The type affinity of a column as SQLite derives it from the declared type: Blob for a
// column declared without a type, None for an expression (and for engines that do not tell).
enum class Affinity : std::uint8_t { None, Blob, Text, Numeric, Integer, Real };

// One column of a fetched level: its name, type and cells, packed by kind.
struct ColumnData {
    QString name;
    int type = 0;
    Affinity affinity = Affinity::None;
    std::vector<CellKind> kinds;
    // Integer: the value; Real: its bits; Text and Blob: pool offset (low 32 bits) and
    // length (high 32 bits).
    std::vector<std::uint64_t> cells;
};

struct RecordsetData;

// A chapter column of a fetched level: the child level it leads to and the child rows
// related to each row.
struct ChapterData {
    QString name;
    std::shared_ptr<const RecordsetData> child;
    // For each row of this level: the first position in the child's relation order and the
    // number of related child rows.
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges;
};

// One fetched level of a record set: its rows column by column, its text pool and its chapters.
struct RecordsetData {
    int rowCount = 0;
    std::vector<ColumnData> columns;
    std::string pool;
    std::vector<ChapterData> chapters;
    // When this level is a child: its rows in order of the relating field, or empty when
    // they were fetched in that order already.
    std::vector<std::int32_t> relationOrder;

    int columnOf(const QString &name) const;
    int chapterOf(const QString &name) const;
    std::size_t memoryBytes() const;
    std::size_t valueBytes() const;
};

// The cell of a real number holds its bits.
inline std::uint64_t realBits(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline double bitsReal(std::uint64_t bits)
{
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// Appends bytes to the text pool and returns the cell that refers to them. Throws Failure
// when the pool would grow beyond what a cell can refer to.
std::uint64_t poolCell(std::string &pool, const char *bytes, std::size_t length);
// Order of two cells: NULL, numbers, texts, blobs; numbers by value, texts and blobs bytewise.
int compareCells(const RecordsetData &a, const ColumnData &ca, std::size_t ra,
    const RecordsetData &b, const ColumnData &cb, std::size_t rb);
// The value of a cell as the recordset hands it out.
QVariant cellValue(const RecordsetData &data, const ColumnData &col, std::size_t row);

} // namespace Brellin
