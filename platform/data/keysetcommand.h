#pragma once

#include "findcriterion.h"
#include "shapecommand.h"

#include <QString>
#include <QVariantList>

#include <functional>

namespace Brellin {

class Recordset;

// What a key set recordset is opened on: the ordered keys of all its rows first, then its rows
// fetched on demand for a few keys at a time. The engine's dialect writes the statements; the
// key set itself only binds keys and values to them, so it works the same over any engine.
struct KeySetCommand {
    // The key of every row of the set, in the set's order: one column.
    QString keysStatement;
    // Keys the first statement returns that are not rows of the set after all; empty when the
    // first statement returns exactly the set's keys. (An engine may find it cheaper to take
    // a few keys away than to test every row in the first statement.)
    QString excludedKeysStatement;
    // The number of the set's rows (one row, one column), and the first keys in the set's
    // order, their number bound as the one parameter (before the excluded keys are taken
    // away). With both, the set opens on its count and its first keys and takes the rest in
    // the background, all in one read transaction (begun and ended by the two statements that
    // follow) on a connection of its own, so they are the keys of one moment. Without a count
    // statement the keys are taken before the set opens.
    QString countStatement;
    QString firstKeysStatement;
    QString beginReadStatement;
    QString endReadStatement;
    // The column of the rows that holds their key.
    QString keyField;
    // The rows of the given keys (in any order), with their chapters, the keys bound; a key
    // without a row is no longer in the set.
    std::function<ShapeCommand(const QVariantList &keys)> rows;
    // The keys, in the set's order, of the rows that meet a criterion, the criterion's value
    // bound as the one parameter; empty when the criterion's field is not one of the set's.
    std::function<QString(const FindCriterion &criterion)> find;
    // Holds every window of rows to what the caller reads from them, as it is fetched and
    // before the set takes it: a throw fails the fetch, and the set stays where it was. The
    // rows are given as a recordset on their first row. None: every window is taken.
    std::function<void(const Recordset &rows)> checkRows;
};

} // namespace Brellin
