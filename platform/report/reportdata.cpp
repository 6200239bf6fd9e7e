#include "reportdata.h"

#include <QSet>

#include <stdexcept>

namespace Brellin {

ReportRows::~ReportRows() = default;

// The one copy of each text, field list and member name met while copying a data set.
class ReportDataSet::Interner {
public:
    QString text(const QString &value)
    {
        const auto it = m_texts.constFind(value);
        if (it != m_texts.constEnd())
            return *it;
        m_texts.insert(value);
        return value;
    }

    QStringList fields(const QStringList &value)
    {
        for (const QStringList &known : std::as_const(m_fields))
            if (known == value)
                return known;
        m_fields.append(value);
        return value;
    }

    QVariant value(const QVariant &value)
    {
        if (value.metaType().id() == QMetaType::QString && !value.isNull())
            return QVariant(text(value.toString()));
        return value;
    }

private:
    QSet<QString> m_texts;
    QList<QStringList> m_fields;
};

ReportDataSet::ReportDataSet(QString member, QStringList fields)
    : m_member(std::move(member)), m_fields(std::move(fields))
{
}

ReportDataSet::~ReportDataSet() = default;

std::unique_ptr<ReportDataSet> ReportDataSet::copyOf(const ReportRows &source)
{
    Interner interner;
    return copyOf(source, interner);
}

std::unique_ptr<ReportDataSet> ReportDataSet::copyOf(const ReportRows &source, Interner &interner)
{
    auto copy = std::make_unique<ReportDataSet>(
        interner.text(source.member()), interner.fields(source.fields()));
    copy->m_childMember = interner.text(source.childMember());
    const size_t fieldCount = size_t(copy->m_fields.size());
    const int rows = std::max(source.rowCount(), 0);
    copy->m_rowCount = rows;
    copy->m_values.reserve(size_t(rows) * fieldCount);
    for (int r = 0; r < rows; ++r) {
        for (size_t f = 0; f < fieldCount; ++f)
            copy->m_values.push_back(interner.value(source.value(r, int(f))));
        if (const ReportRows *children = source.children(r)) {
            if (copy->m_children.empty())
                copy->m_children.resize(size_t(rows));
            copy->m_children[size_t(r)] = copyOf(*children, interner);
        }
    }
    copy->m_values.shrink_to_fit();
    return copy;
}

int ReportDataSet::addRow(QVariantList values)
{
    const qsizetype fieldCount = m_fields.size();
    for (qsizetype f = 0; f < fieldCount; ++f)
        m_values.push_back(f < values.size() ? std::move(values[f]) : QVariant());
    if (!m_children.empty())
        m_children.emplace_back();
    return m_rowCount++;
}

ReportDataSet &ReportDataSet::setChildren(int row, std::unique_ptr<ReportDataSet> children)
{
    if (row < 0 || row >= m_rowCount)
        throw std::out_of_range("ReportDataSet::setChildren");
    if (m_children.empty())
        m_children.resize(size_t(m_rowCount));
    m_children[size_t(row)] = std::move(children);
    ReportDataSet &set = *m_children[size_t(row)];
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
    if (row < 0 || row >= m_rowCount || field < 0 || field >= m_fields.size())
        return {};
    return m_values[size_t(row) * size_t(m_fields.size()) + size_t(field)];
}

const ReportDataSet *ReportDataSet::childSet(int row) const
{
    if (row < 0 || size_t(row) >= m_children.size())
        return nullptr;
    return m_children[size_t(row)].get();
}

int ReportDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace Brellin
