/*
 * Keeps a report's records as a tree: each set owns its rows, and each row owns the set of the
 * level below it, or null. copyOf builds the tree from any source through its virtual calls, while
 * addRow, setChildren and addChildren build it piece by piece. Readers go by row and field index.
 */
#include "reportdata.h"

namespace Brellin {

ReportRows::~ReportRows() = default;

ReportDataSet::ReportDataSet(QString member, QStringList fields)
    : m_member(std::move(member)), m_fields(std::move(fields))
{
}

ReportDataSet::~ReportDataSet() = default;

std::unique_ptr<ReportDataSet> ReportDataSet::copyOf(const ReportRows &source)
{
    auto copy = std::make_unique<ReportDataSet>(source.member(), source.fields());
    // Taken from the source itself, as it may name a level that no row has a set for.
    copy->m_childMember = source.childMember();
    const int fieldCount = int(copy->m_fields.size());
    const int rows = source.rowCount();
    copy->m_rows.reserve(size_t(std::max(rows, 0)));
    for (int r = 0; r < rows; ++r) {
        QVariantList values;
        values.reserve(fieldCount);
        for (int f = 0; f < fieldCount; ++f)
            values.append(source.value(r, f));
        Row row { std::move(values), nullptr };
        // Recurses one level per call; an empty child set is still copied, so it stays distinct
        // from null.
        if (const ReportRows *children = source.children(r))
            row.children = copyOf(*children);
        copy->m_rows.push_back(std::move(row));
    }
    return copy;
}

int ReportDataSet::addRow(QVariantList values)
{
    // Short rows are padded with invalid values; surplus values are kept.
    while (values.size() < m_fields.size())
        values.append(QVariant());
    m_rows.push_back(Row { std::move(values), nullptr });
    return int(m_rows.size()) - 1;
}

ReportDataSet &ReportDataSet::setChildren(int row, std::unique_ptr<ReportDataSet> children)
{
    m_rows.at(size_t(row)).children = std::move(children);
    ReportDataSet &set = *m_rows.at(size_t(row)).children;
    // The first name set stays, even if later children have another member.
    if (m_childMember.isEmpty())
        m_childMember = set.member();
    return set;
}

ReportDataSet &ReportDataSet::addChildren(int row, QString member, QStringList fields)
{
    return setChildren(row, std::make_unique<ReportDataSet>(std::move(member), std::move(fields)));
}

QVariant ReportDataSet::value(int row, int field) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return {};
    // A field out of range, such as fieldIndex's -1, also gives an invalid value.
    return m_rows[size_t(row)].values.value(field);
}

const ReportDataSet *ReportDataSet::childSet(int row) const
{
    if (row < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    return m_rows[size_t(row)].children.get();
}

int ReportDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace Brellin
