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
// A copy keeps each record level in one table, field by field in a compact form (four or
// eight bytes a value, its kind once for the field while all are alike, each text once), and
// the rows below a row as a view of their range in the next level's table: a report of many
// invoices holds a few bytes per value instead of a full variant each, and no set of its own
// for every invoice.
class ReportDataSet final : public ReportRows {
public:
    ReportDataSet(QString member, QStringList fields);
    ~ReportDataSet() override;
    ReportDataSet(const ReportDataSet &) = delete;
    ReportDataSet &operator=(const ReportDataSet &) = delete;

    // A deep copy of any source, all levels.
    static std::unique_ptr<ReportDataSet> copyOf(const ReportRows &source);

    // Appends a row; returns its index. Only a set made by the constructor or copyOf() is
    // changed so; the sets below a copy's rows are read-only views (std::logic_error).
    int addRow(QVariantList values);
    // Gives the row the rows of its child level (replacing any earlier ones); returns them.
    ReportDataSet &setChildren(int row, std::unique_ptr<ReportDataSet> children);
    ReportDataSet &addChildren(int row, QString member, QStringList fields);
    // Names the level below when no row has rows there (setChildren names it too).
    void setChildMember(QString member);

    QString member() const override;
    QStringList fields() const override;
    int rowCount() const override { return m_rowCount; }
    QVariant value(int row, int field) const override;
    const ReportRows *children(int row) const override { return childSet(row); }
    QString childMember() const override;
    const ReportDataSet *childSet(int row) const;
    // The index of a field by name (case-insensitive), or -1.
    int fieldIndex(const QString &name) const;

    class Table;
    // count rows of a table from its row first on: what a view is made of.
    struct View {
        Table *table = nullptr;
        int first = 0;
        int count = 0; // -1: a row with no set below it
    };
    // Internal: a view of a copy's table (only a copy names its tables).
    explicit ReportDataSet(View view);

private:
    class Copier;
    void requireWhole(const char *what) const;

    // The table this set owns (made by the constructor or copyOf), or whose rows it shows.
    Table *m_table;
    int m_first = 0;
    int m_rowCount = 0;
};

} // namespace Brellin
