#include "reportdata.h"

#include <QDateTime>
#include <QHash>

#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <optional>
#include <stdexcept>

namespace Brellin {

ReportRows::~ReportRows() = default;

namespace {

// What a value's bits hold. Values of other types keep their variant beside the table; a
// null of a type keeps the type.
enum class ValueKind : std::uint8_t {
    Invalid,
    TypedNull, // the type's id
    Bool,
    Int, // signed numbers: zigzagged, so that small negative ones stay small
    UInt,
    LongLong,
    ULongLong,
    Double, // the number's bits
    Decimal, // a double that is a whole number of ten-thousandths: that number, zigzagged
    Text, // the text's place in the table's texts
    NullText, // a null QString
    LocalDateTime, // the Julian day above, the milliseconds of the day in the low 27 bits
    LocalMidnight, // the Julian day
    Other, // the variant's place in the table's other values
};

constexpr int kMillisecondBits = 27; // a day has fewer than 2^27 milliseconds
constexpr qint64 kLastPackedDay = (qint64(1) << (63 - kMillisecondBits)) - 1;
constexpr double kDecimalScale = 10000.0;

std::uint64_t zigzag(qint64 v)
{
    return (std::uint64_t(v) << 1) ^ std::uint64_t(v >> 63);
}

qint64 unzigzag(std::uint64_t bits)
{
    return qint64(bits >> 1) ^ -qint64(bits & 1);
}

// The ten-thousandths a double is made of, when dividing them by ten thousand gives that
// double again, bit for bit (amounts, prices and discounts are).
std::optional<qint64> decimalOf(double v)
{
    if (!(std::abs(v) < 1e15))
        return std::nullopt;
    const auto units = qint64(std::llround(v * kDecimalScale));
    if (std::bit_cast<std::uint64_t>(double(units) / kDecimalScale)
        != std::bit_cast<std::uint64_t>(v))
        return std::nullopt;
    return units;
}

// The values of one field, row by row: one kind for them all until a value of another kind
// comes, and two bytes each until one needs four, four until one needs eight. Held in
// blocks, so that a level of many rows grows without moving or leaving behind the room of a
// smaller copy of itself.
class FieldValues {
public:
    void append(ValueKind kind, std::uint64_t bits)
    {
        const size_t row = m_rows++;
        if (row == 0)
            m_uniform = kind;
        else if (!m_mixed && kind != m_uniform) {
            m_kinds.assign(row, m_uniform);
            m_mixed = true;
        }
        if (m_mixed)
            m_kinds.push_back(kind);
        if (m_width < 4 && bits > std::numeric_limits<std::uint16_t>::max()) {
            m_bits32.assign(m_bits16.begin(), m_bits16.end());
            m_bits16 = {};
            m_width = 4;
        }
        if (m_width < 8 && bits > std::numeric_limits<std::uint32_t>::max()) {
            m_bits64.assign(m_bits32.begin(), m_bits32.end());
            m_bits32 = {};
            m_width = 8;
        }
        switch (m_width) {
        case 2:
            m_bits16.push_back(std::uint16_t(bits));
            break;
        case 4:
            m_bits32.push_back(std::uint32_t(bits));
            break;
        default:
            m_bits64.push_back(bits);
        }
    }

    ValueKind kind(size_t row) const { return m_mixed ? m_kinds[row] : m_uniform; }
    std::uint64_t bits(size_t row) const
    {
        return m_width == 2 ? m_bits16[row] : m_width == 4 ? m_bits32[row] : m_bits64[row];
    }

    void shrink()
    {
        m_kinds.shrink_to_fit();
        m_bits16.shrink_to_fit();
        m_bits32.shrink_to_fit();
        m_bits64.shrink_to_fit();
    }

private:
    size_t m_rows = 0;
    ValueKind m_uniform = ValueKind::Invalid;
    bool m_mixed = false;
    std::uint8_t m_width = 2;
    std::deque<ValueKind> m_kinds; // each row's, once mixed
    std::deque<std::uint16_t> m_bits16;
    std::deque<std::uint32_t> m_bits32;
    std::deque<std::uint64_t> m_bits64;
};

} // namespace

// The rows of one record level, value by value, and what lies below each row.
class ReportDataSet::Table {
public:
    Table(QString member, QStringList fields)
        : member(std::move(member)), fields(std::move(fields)),
          fieldCount(size_t(this->fields.size())), fieldValues(fieldCount)
    {
    }

    QString member;
    QStringList fields;
    QString childMember;
    size_t fieldCount;
    int rows = 0;

    // Appends a row's values, as many as there are fields (missing ones empty).
    template <typename Values> void appendRow(const Values &row)
    {
        for (size_t f = 0; f < fieldCount; ++f)
            append(f, row(f));
        ++rows;
    }

    QVariant at(size_t row, size_t field) const
    {
        const FieldValues &column = fieldValues[field];
        const std::uint64_t bits = column.bits(row);
        switch (column.kind(row)) {
        case ValueKind::Invalid:
            return {};
        case ValueKind::TypedNull:
            return QVariant(QMetaType(int(bits)));
        case ValueKind::Bool:
            return QVariant(bits != 0);
        case ValueKind::Int:
            return QVariant(int(unzigzag(bits)));
        case ValueKind::UInt:
            return QVariant(uint(bits));
        case ValueKind::LongLong:
            return QVariant(qlonglong(unzigzag(bits)));
        case ValueKind::ULongLong:
            return QVariant(qulonglong(bits));
        case ValueKind::Double:
            return QVariant(std::bit_cast<double>(bits));
        case ValueKind::Decimal:
            return QVariant(double(unzigzag(bits)) / kDecimalScale);
        case ValueKind::Text:
            return QVariant(texts[size_t(bits)]);
        case ValueKind::NullText:
            return QVariant(QString());
        case ValueKind::LocalDateTime:
            return QVariant(QDateTime(QDate::fromJulianDay(qint64(bits >> kMillisecondBits)),
                QTime::fromMSecsSinceStartOfDay(int(bits & ((1u << kMillisecondBits) - 1)))));
        case ValueKind::LocalMidnight:
            return QVariant(QDateTime(QDate::fromJulianDay(qint64(bits)), QTime(0, 0)));
        case ValueKind::Other:
            return others[size_t(bits)];
        }
        return {};
    }

    // Drops what was only needed while rows were added, and the spare room.
    void finish()
    {
        textIndexes = {};
        texts.shrink_to_fit();
        others.shrink_to_fit();
        for (FieldValues &column : fieldValues)
            column.shrink();
    }

    // The table the views in groups show (made before them, so that it outlives them).
    std::unique_ptr<Table> below;
    // The set below each row: in a copy, the view of its rows in the table below, one for
    // each row up to the last that has a set below (a row with none has a view of -1 rows);
    // a set given by setChildren, or one unlike the others of its level, is one of owned.
    std::deque<ReportDataSet> groups;
    std::vector<std::unique_ptr<ReportDataSet>> owned;
    // The set that owns this table (deletes it with itself); views of it do not.
    const ReportDataSet *owner = nullptr;

    const ReportDataSet *childAt(size_t row) const
    {
        if (row < groups.size() && groups[row].m_rowCount >= 0)
            return &groups[row];
        if (row < owned.size())
            return owned[row].get();
        return nullptr;
    }

private:
    void append(size_t field, const QVariant &value)
    {
        const QMetaType type = value.metaType();
        ValueKind kind = ValueKind::Other;
        std::uint64_t bits = 0;
        if (!type.isValid()) {
            kind = ValueKind::Invalid;
        } else if (value.isNull()) {
            kind = ValueKind::TypedNull;
            bits = std::uint64_t(std::uint32_t(type.id()));
        } else {
            switch (type.id()) {
            case QMetaType::Bool:
                kind = ValueKind::Bool;
                bits = value.toBool();
                break;
            case QMetaType::Int:
                kind = ValueKind::Int;
                bits = zigzag(value.toInt());
                break;
            case QMetaType::UInt:
                kind = ValueKind::UInt;
                bits = value.toUInt();
                break;
            case QMetaType::LongLong:
                kind = ValueKind::LongLong;
                bits = zigzag(value.toLongLong());
                break;
            case QMetaType::ULongLong:
                kind = ValueKind::ULongLong;
                bits = value.toULongLong();
                break;
            case QMetaType::Double:
                if (const auto units = decimalOf(value.toDouble())) {
                    kind = ValueKind::Decimal;
                    bits = zigzag(*units);
                } else {
                    kind = ValueKind::Double;
                    bits = std::bit_cast<std::uint64_t>(value.toDouble());
                }
                break;
            case QMetaType::QString: {
                const QString *text = static_cast<const QString *>(value.constData());
                if (text->isNull()) {
                    kind = ValueKind::NullText;
                } else {
                    kind = ValueKind::Text;
                    bits = textIndex(*text);
                }
                break;
            }
            case QMetaType::QDateTime: {
                // A local date and time is made again from its day and time; one of another
                // zone or offset keeps its variant.
                const QDateTime *moment = static_cast<const QDateTime *>(value.constData());
                const qint64 day = moment->date().toJulianDay();
                if (moment->isValid() && moment->timeSpec() == Qt::LocalTime && day >= 0
                    && day <= kLastPackedDay) {
                    const int ms = moment->time().msecsSinceStartOfDay();
                    kind = ms == 0 ? ValueKind::LocalMidnight : ValueKind::LocalDateTime;
                    bits = ms == 0 ? std::uint64_t(day)
                                   : (std::uint64_t(day) << kMillisecondBits) | std::uint64_t(ms);
                }
                break;
            }
            default:
                break;
            }
        }
        if (kind == ValueKind::Other) {
            bits = others.size();
            others.push_back(value);
        }
        fieldValues[field].append(kind, bits);
    }

    std::uint64_t textIndex(const QString &text)
    {
        const auto it = textIndexes.constFind(text);
        if (it != textIndexes.constEnd())
            return *it;
        const auto index = std::uint64_t(texts.size());
        texts.push_back(text);
        textIndexes.insert(text, index);
        return index;
    }

    std::vector<FieldValues> fieldValues;
    std::vector<QString> texts;
    QHash<QString, std::uint64_t> textIndexes;
    std::deque<QVariant> others;
};

// Copies a source level by level, depth first, so that the rows below each row of a level
// lie next to each other in the next level's table.
class ReportDataSet::Copier {
public:
    static void copyRows(const ReportRows &source, Table &table)
    {
        const int rows = std::max(source.rowCount(), 0);
        for (int r = 0; r < rows; ++r) {
            const int row = table.rows;
            table.appendRow([&](size_t f) { return source.value(r, int(f)); });
            if (const ReportRows *children = source.children(r))
                copyChildren(*children, table, row);
        }
    }

    static void finish(Table &table)
    {
        for (Table *t = &table; t; t = t->below.get())
            t->finish();
    }

private:
    static void copyChildren(const ReportRows &children, Table &table, int row)
    {
        const QStringList fields = children.fields();
        if (!table.below)
            table.below = std::make_unique<Table>(children.member(), fields);
        // The rows before this one that have no set below.
        while (table.groups.size() < size_t(row))
            table.groups.emplace_back(View { nullptr, 0, -1 });
        if (table.below->member != children.member() || table.below->fields != fields) {
            // A set unlike the others of its level gets a table of its own.
            table.groups.emplace_back(View { nullptr, 0, -1 });
            if (table.owned.size() <= size_t(row))
                table.owned.resize(size_t(row) + 1);
            table.owned[size_t(row)] = copyOf(children);
            return;
        }
        Table &below = *table.below;
        // The sets of a level share the name of the level below them.
        if (below.childMember.isEmpty())
            below.childMember = children.childMember();
        const int first = below.rows;
        copyRows(children, below);
        table.groups.emplace_back(View { &below, first, below.rows - first });
    }
};

ReportDataSet::ReportDataSet(QString member, QStringList fields)
    : m_table(new Table(std::move(member), std::move(fields)))
{
    m_table->owner = this;
}

ReportDataSet::ReportDataSet(View view)
    : m_table(view.table), m_first(view.first), m_rowCount(view.count)
{
}

ReportDataSet::~ReportDataSet()
{
    if (m_table && m_table->owner == this)
        delete m_table;
}

std::unique_ptr<ReportDataSet> ReportDataSet::copyOf(const ReportRows &source)
{
    auto copy = std::make_unique<ReportDataSet>(source.member(), source.fields());
    Table &table = *copy->m_table;
    table.childMember = source.childMember();
    Copier::copyRows(source, table);
    Copier::finish(table);
    copy->m_rowCount = table.rows;
    return copy;
}

void ReportDataSet::requireWhole(const char *what) const
{
    if (m_first != 0 || m_rowCount != m_table->rows)
        throw std::logic_error(what);
}

int ReportDataSet::addRow(QVariantList values)
{
    requireWhole("ReportDataSet::addRow on the rows below a copy's row");
    Table &table = *m_table;
    table.appendRow(
        [&](size_t f) { return qsizetype(f) < values.size() ? values[qsizetype(f)] : QVariant(); });
    return m_rowCount++;
}

ReportDataSet &ReportDataSet::setChildren(int row, std::unique_ptr<ReportDataSet> children)
{
    requireWhole("ReportDataSet::setChildren on the rows below a copy's row");
    if (row < 0 || row >= m_rowCount)
        throw std::out_of_range("ReportDataSet::setChildren");
    Table &table = *m_table;
    if (table.owned.size() < size_t(table.rows))
        table.owned.resize(size_t(table.rows));
    table.owned[size_t(row)] = std::move(children);
    // A copy's view of the row's former set below gives way to the one given.
    if (size_t(row) < table.groups.size())
        table.groups[size_t(row)].m_rowCount = -1;
    ReportDataSet &set = *table.owned[size_t(row)];
    if (table.childMember.isEmpty())
        table.childMember = set.member();
    return set;
}

ReportDataSet &ReportDataSet::addChildren(int row, QString member, QStringList fields)
{
    return setChildren(row, std::make_unique<ReportDataSet>(std::move(member), std::move(fields)));
}

void ReportDataSet::setChildMember(QString member)
{
    m_table->childMember = std::move(member);
}

QString ReportDataSet::member() const
{
    return m_table->member;
}

QStringList ReportDataSet::fields() const
{
    return m_table->fields;
}

QString ReportDataSet::childMember() const
{
    return m_table->childMember;
}

QVariant ReportDataSet::value(int row, int field) const
{
    const Table &table = *m_table;
    if (row < 0 || row >= m_rowCount || field < 0 || size_t(field) >= table.fieldCount)
        return {};
    return table.at(size_t(m_first + row), size_t(field));
}

const ReportDataSet *ReportDataSet::childSet(int row) const
{
    if (row < 0 || row >= m_rowCount)
        return nullptr;
    return m_table->childAt(size_t(m_first) + size_t(row));
}

int ReportDataSet::fieldIndex(const QString &name) const
{
    const QStringList &fields = m_table->fields;
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace Brellin
