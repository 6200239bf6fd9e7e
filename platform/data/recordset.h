#pragma once

#include "findcriterion.h"
#include "keysetcommand.h"
#include "shapecommand.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace Brellin {

class Connection;
class KeySet;
struct RecordsetData;

// One field of the current row: its name, type code (providertypes.h) and value.
struct Field {
    QString name;
    int type = 0;
    QVariant value;
};

// A static, client-side recordset: a statement's rows fetched whole into memory when it is
// opened; moving, finding and reading never go back to the database. A shaped recordset
// (opened on a ShapeCommand) carries, for each row, its child rows in a chapter column,
// itself a Recordset (chapter()).
//
// The position is before the start (bof), on a row, or past the end (eof). A bookmark is the
// ordinal place of a row, 1 for the first; saving and restoring it returns to the same place.
// Copies share the fetched rows and keep their own position.
//
// A key set recordset (opened on a KeySetCommand) takes only the ordered keys of its rows when
// it is opened and fetches the rows around a place when it moves there, keeping a few windows
// of them: its count, order, positions and bookmarks are those of the keys taken, its rows as
// the database holds them when they are fetched, and a find runs as a statement. A row deleted
// since the keys were taken is passed over by the moves and finds; a bookmark that leads to
// one leaves the set on no row and throws Failure.
class Recordset {
public:
    using Bookmark = int;

    Recordset();
    ~Recordset();
    Recordset(const Recordset &other);
    Recordset &operator=(const Recordset &other);
    Recordset(Recordset &&other) noexcept;
    Recordset &operator=(Recordset &&other) noexcept;

    // Runs the statement with its bound values and fetches every row; the set is then on its
    // first row (or at eof when it has none). Throws Failure with the engine's description.
    void open(Connection &connection, const QString &statement, const QVariantList &values = {});
    void open(Connection &connection, const ShapeCommand &command);
    void open(Connection &connection, const KeySetCommand &command);
    // Runs the command it was last opened with again on the connection; on its first row
    // after. Throws Failure as open() does (and when it was never opened).
    void requery(Connection &connection);
    void close();
    bool isOpen() const;
    // A key set takes most of its keys in the background after it opens (a place beyond its
    // first rows waits for them); this waits until it has them all. Nothing for other sets.
    // Throws Failure when taking them failed.
    void completeKeys();

    int recordCount() const;
    bool bof() const;
    bool eof() const;
    // True when the set is on a row.
    bool hasCurrent() const;

    void moveFirst();
    void moveLast();
    void moveNext(); // from the last row to eof; throws Failure at eof
    void movePrevious(); // from the first row to bof; throws Failure at bof
    // 1-based position of the current row; 0 when not on a row.
    int absolutePosition() const;
    Bookmark bookmark() const; // throws Failure when not on a row
    void moveToBookmark(Bookmark bookmark); // throws Failure outside 1..recordCount

    // Searches from the current row forward (the current row included) for the first row that
    // meets the criterion and moves there; returns false and stands at eof when none does.
    bool find(const FindCriterion &criterion);

    // Columns, in statement order; the chapter columns of a shaped set follow them.
    QStringList fieldNames() const;
    bool hasField(const QString &name) const;
    int fieldType(const QString &name) const;
    // The value of a field of the current row: null for SQL NULL, numbers as qlonglong or
    // double, texts as QString, date-typed columns as QDateTime. Throws Failure when the field
    // is unknown or there is no current row.
    QVariant value(const QString &name) const;
    QVariant value(int column) const;
    Field field(const QString &name) const;
    int columnOf(const QString &name) const; // -1 when unknown

    // True when every value of the field, in every row fetched at this level (not only the
    // rows of this chapter), is a finite number, a text that spells one, or NULL: the
    // field can take part in arithmetic without a value silently counting as 0.
    bool holdsNumbersOnly(const QString &name) const;

    // The child rows of the current row in the named chapter; throws Failure when unknown or
    // not on a row.
    Recordset chapter(const QString &name = QStringLiteral("ChildCMD")) const;
    // Every row of the level a chapter leads to, whatever row of this level they belong to,
    // on its first row; also without a current row. For checks that read a whole level.
    Recordset chapterLevel(const QString &name) const;

    // Called after every change of position (the binding of labels and grids to the current
    // row). Copies do not take it over.
    void setMoveObserver(std::function<void()> observer);

    // Bytes held for the fetched rows (values, text, relations) and the raw bytes of the values
    // themselves (8 per number, the length of each text); for measurements.
    std::size_t memoryBytes() const;
    std::size_t valueBytes() const;

private:
    friend class KeySet;
    // A set over rows already fetched, on its first row: for the checks of a key set's windows.
    static Recordset overRows(std::shared_ptr<const RecordsetData> rows);

    // Lets go of the fetched rows; when this set held a large fetch alone, its memory goes
    // back to the system.
    void releaseRows();
    void setPosition(int position);
    int dataRow(int position) const;
    int currentRow() const;
    // Key set: to the first row from position on, in the direction (+1 or -1), that is still
    // in the database; to eof or bof when there is none.
    void settle(int position, int direction);

    std::shared_ptr<const RecordsetData> m_data;
    const std::int32_t *m_rowMap = nullptr; // view rows -> data rows; nullptr: m_first + i
    int m_first = 0;
    int m_count = 0;
    int m_position = 0; // 0 before the start, 1..m_count on a row, m_count + 1 past the end
    std::function<void()> m_observer;
    std::shared_ptr<const ShapeCommand> m_command;
    std::shared_ptr<KeySet> m_keySet;
    std::shared_ptr<const KeySetCommand> m_keySetCommand;
    int m_keyRow = -1; // key set: the current row in m_data, -1 when none
};

} // namespace Brellin
