#pragma once

#include "importtable.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>

namespace Brellin {

// Where an import writes: a new database that receives the tables one after the other, each
// declared, then filled row by row, then given its indexes; finish() makes the database
// final, abandon() removes everything written. Values come in the import's form: null,
// whole numbers as qlonglong, numbers with a fraction as their exact decimal text, dates as
// ISO 8601 text, texts as QString, binary values as QByteArray. Every step throws Failure
// with the engine's description when it fails.
class ImportWriter {
public:
    virtual ~ImportWriter();

    virtual void beginTable(const ImportTable &table) = 0;
    virtual void writeRow(const QVariantList &values) = 0;
    virtual void endTable() = 0;
    virtual void finish() = 0;
    // Never throws; called on every way out that does not reach finish().
    virtual void abandon() noexcept = 0;

    // What the target holds for the table beyond the source (a column it adds) and what of
    // the source it lacks (a constraint that could not be carried over), each a phrase.
    QStringList notesOf(const QString &table) const { return m_notes.value(table); }

protected:
    void note(const QString &table, const QString &text) { m_notes[table].append(text); }

private:
    QHash<QString, QStringList> m_notes;
};

} // namespace Brellin
