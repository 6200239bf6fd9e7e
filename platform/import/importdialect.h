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
    // CREATE TABLE with the columns, NOT NULL where a value is required, the defaults, the
    // primary key, the CHECK constraints that can be carried over (the others are added to
    // notCarried, each with the reason) and, where the engine keeps them in the table's
    // definition (foreignKeysInTable), the foreign keys.
    QString createTableStatement(const ImportTable &table, QStringList *notCarried) const;
    // Whether foreign keys are declared with the table (SQLite, which checks them when asked)
    // or added after every table is filled (foreignKeyStatement), which checks the rows then.
    virtual bool foreignKeysInTable() const { return false; }
    // ALTER TABLE ... ADD FOREIGN KEY for one foreign key of the table.
    QString foreignKeyStatement(const ImportTable &table, const ImportForeignKey &key) const;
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
    virtual QString dropTableStatement(const QString &table) const;

protected:
    explicit ImportDialect(const SqlDialect &sql) : m_sql(sql) { }
    QString quoted(const QString &identifier) const;
    // DEFAULT and the value, or empty.
    QString defaultClause(const ImportColumn &column) const;
    // FOREIGN KEY (...) REFERENCES ... with its actions.
    QString foreignKeyClause(const ImportTable &table, const ImportForeignKey &key) const;
    // CONSTRAINT and the name, or empty for a constraint the source left unnamed.
    virtual QString constraintName(const QString &name) const;

private:
    const SqlDialect &m_sql;
};

} // namespace Brellin
