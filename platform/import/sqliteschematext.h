#pragma once

#include "importtable.h"

#include <QList>
#include <QString>

#include <optional>

namespace Brellin {

// What SQLite keeps of a table's design only as SQL text: the CHECK constraints in its
// CREATE TABLE statement and each column's default as written. Read here into the import's
// terms; nothing of the text is run.
namespace SqliteSchemaText {

// The CHECK constraints of a CREATE TABLE statement, the column constraints and the table
// constraints alike, each with its CONSTRAINT name where it has one.
QList<ImportCheck> checksOf(const QString &createStatement);

// Whether the statement numbers its key column with AUTOINCREMENT (a number once used is never
// given again), as an AutoNumber does.
bool numbersWithAutoincrement(const QString &createStatement);

// A column's default as PRAGMA table_info gives it (the expression's text): a number, a text,
// NULL, TRUE or FALSE, CURRENT_TIMESTAMP, CURRENT_DATE or CURRENT_TIME, possibly in
// parentheses; nothing for another expression.
std::optional<ImportDefault> defaultOf(const QString &expression);

} // namespace SqliteSchemaText

} // namespace Brellin
