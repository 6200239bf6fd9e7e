#pragma once

#include "accessstream.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Brellin {

using ImportColumnKind = AccessStream::ColumnKind;

// The value a column takes when a row gives it none, as a value, never as the source's SQL
// text: a number (its decimal text), a text, null, or the moment of the insert.
struct ImportDefault {
    enum class Kind { Null, Number, Text, CurrentTimestamp, CurrentDate, CurrentTime };
    Kind kind = Kind::Null;
    QString value; // the number's decimal text or the text
};

// One column of a table brought over from another database: its name, kind of value, the
// declared length of a text, whether a value is required, whether the source database
// numbered it itself (an AutoNumber key), and its default.
struct ImportColumn {
    QString name;
    ImportColumnKind kind = ImportColumnKind::Text;
    int size = 0;
    bool required = false;
    bool autoNumber = false;
    int precision = 0;
    int scale = 0;
    std::optional<ImportDefault> defaultValue;
    // The type name a SQLite source declares, which a SQLite target keeps (empty otherwise).
    QString declaredType;
};

// A CHECK constraint of the source, its condition as the source's SQL spells it. The target's
// dialect carries it over only when it reads as a plain condition on the table's columns
// (ImportCheckExpression); the text itself never reaches the target.
struct ImportCheck {
    QString name; // empty when the source gave none
    QString condition;
};

// A FOREIGN KEY of the source: columns of this table, given by their positions, that refer to
// the key columns of another table, and what a change or deletion of that row does.
struct ImportForeignKey {
    enum class Action { NoAction, Restrict, Cascade, SetNull, SetDefault };
    QString name; // empty when the source gave none
    QList<int> columns;
    QString referencedTable;
    QStringList referencedColumns;
    Action onDelete = Action::NoAction;
    Action onUpdate = Action::NoAction;
};

// One index of such a table: the primary key, a unique index or a plain one, over columns
// given by their positions in the table, each ascending or descending.
struct ImportIndex {
    QString name;
    bool primary = false;
    bool unique = false;
    QList<int> columns;
    QList<bool> descending;
};

// A table to bring over: its columns, its indexes, its CHECK constraints, its foreign keys and
// the number of rows the source declares.
struct ImportTable {
    QString name;
    QList<ImportColumn> columns;
    QList<ImportIndex> indexes;
    QList<ImportCheck> checks;
    QList<ImportForeignKey> foreignKeys;
    qint64 declaredRows = 0;
    // What the source holds for the table that the import cannot carry over, each with why.
    QStringList notCarried;

    // The primary key, or nullptr.
    const ImportIndex *primaryKey() const
    {
        for (const ImportIndex &index : indexes) {
            if (index.primary)
                return &index;
        }
        return nullptr;
    }
    // The position of the key column that the database itself assigns (a primary key of one
    // whole-number column), or -1.
    int assignedKeyColumn() const
    {
        const ImportIndex *key = primaryKey();
        if (!key || key->columns.size() != 1)
            return -1;
        const int column = key->columns.first();
        return columns.value(column).kind == ImportColumnKind::Integer ? column : -1;
    }
};

} // namespace Brellin
