#pragma once

#include "importtable.h"

#include <QString>

namespace Brellin {

class SqlDialect;

// The statements that create and fill the tables of an imported database, in the SQL of the
// target's engine. Names are quoted by the engine's SqlDialect; rows are inserted with bound
// values.
class ImportDialect {
public:
    virtual ~ImportDialect();

    // The import dialect of a Qt SQL driver ("QSQLITE", "QPSQL").
    static const ImportDialect &forDriver(const QString &driverName);

    // The engine's own dialect, which quotes names and texts.
    const SqlDialect &sql() const { return m_sql; }

    // The type declared for an imported column.
    virtual QString columnType(const ImportColumn &column) const;
    // What follows the name of a key column the database numbers itself
    // (ImportTable::assignedKeyColumn); new rows continue after the largest number.
    virtual QString assignedKeyDefinition(const ImportColumn &column) const;
    // CREATE TABLE with the columns, NOT NULL where a value is required, and the primary key.
    QString createTableStatement(const ImportTable &table) const;
    // CREATE [UNIQUE] INDEX for an index other than the primary key, named indexName.
    QString createIndexStatement(
        const QString &indexName, const ImportTable &table, const ImportIndex &index) const;
    // INSERT of one row, every column bound in order.
    QString insertRowStatement(const ImportTable &table) const;
    // What a new table of the lines needs beyond its columns to keep the lines in the order
    // they are written (run after CREATE TABLE, before the rows); empty when nothing.
    virtual QString lineOrderStatement(const ImportTable &table) const;
    // After the rows: new rows of a table whose key the database numbers continue after the
    // largest number written; empty when the engine does that by itself.
    virtual QString keyContinuationStatement(const ImportTable &table) const;
    // Whether the table is there, its name bound as the one parameter; one row, one truth value.
    virtual QString tableExistsStatement() const;
    QString dropTableStatement(const QString &table) const;

protected:
    explicit ImportDialect(const SqlDialect &sql) : m_sql(sql) { }
    QString quoted(const QString &identifier) const;

private:
    const SqlDialect &m_sql;
};

} // namespace Brellin
