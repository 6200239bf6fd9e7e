#pragma once

#include "accessstream.h"

#include <QList>
#include <QString>

namespace Brellin {

using ImportColumnKind = AccessStream::ColumnKind;

// One column of a table brought over from another database: its name, kind of value, the
// declared length of a text, whether a value is required, and whether the source database
// numbered it itself (an AutoNumber key).
struct ImportColumn {
    QString name;
    ImportColumnKind kind = ImportColumnKind::Text;
    int size = 0;
    bool required = false;
    bool autoNumber = false;
    int precision = 0;
    int scale = 0;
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

// A table to bring over: its columns, its indexes and the number of rows the source declares.
struct ImportTable {
    QString name;
    QList<ImportColumn> columns;
    QList<ImportIndex> indexes;
    qint64 declaredRows = 0;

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
