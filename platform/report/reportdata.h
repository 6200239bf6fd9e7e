#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

namespace Brellin {

// What the report engine reads from a record set: rows of named values at one record level,
// each row optionally carrying the rows of the next level below it (a chapter). The level's
// member name is what a control's DataMember names; the top level may have any name.
class ReportRows {
public:
    virtual ~ReportRows();
    virtual QString member() const = 0;
    virtual QStringList fields() const = 0;
    virtual int rowCount() const = 0;
    virtual QVariant value(int row, int field) const = 0;
    // The rows below the given row, or nullptr when the level has no child level.
    virtual const ReportRows *children(int row) const = 0;
    // The member name of the level below, as the set's relations name it: known also when
    // this level, or every row of it, has no rows below. Empty when there is no level below.
    virtual QString childMember() const { return {}; }
};

// The engine's own copy of a shaped record set: taken when a report is given its data, so
// the source may be closed at once, and kept for every later layout, print and export.
class ReportDataSet final : public ReportRows {
public:
    ReportDataSet(QString member, QStringList fields);
    ~ReportDataSet() override;

    // A deep copy of any source, all levels.
    static std::unique_ptr<ReportDataSet> copyOf(const ReportRows &source);

    // Appends a row; returns its index.
    int addRow(QVariantList values);
    // Gives the row the rows of its child level (replacing any earlier ones); returns them.
    ReportDataSet &setChildren(int row, std::unique_ptr<ReportDataSet> children);
    ReportDataSet &addChildren(int row, QString member, QStringList fields);
    // Names the level below when no row has rows there (setChildren names it too).
    void setChildMember(QString member) { m_childMember = std::move(member); }

    QString member() const override { return m_member; }
    QStringList fields() const override { return m_fields; }
    int rowCount() const override { return m_rowCount; }
    QVariant value(int row, int field) const override;
    const ReportRows *children(int row) const override { return childSet(row); }
    QString childMember() const override { return m_childMember; }
    const ReportDataSet *childSet(int row) const;
    // The index of a field by name (case-insensitive), or -1.
    int fieldIndex(const QString &name) const;

private:
    class Interner;
    static std::unique_ptr<ReportDataSet> copyOf(const ReportRows &source, Interner &interner);

    // The values row by row, each row as many as there are fields, and the rows below each
    // row (empty while no row has any). Equal texts, field lists and member names of a copy
    // share one string, so a copy of many rows holds each name once.
    QString m_member;
    QStringList m_fields;
    QString m_childMember;
    int m_rowCount = 0;
    std::vector<QVariant> m_values;
    std::vector<std::unique_ptr<ReportDataSet>> m_children;
};

} // namespace Brellin
