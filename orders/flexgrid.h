#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QKeyEvent;
class QTableWidget;

namespace Brellin {

// The line editor's grid: a flexible grid of text cells with one fixed heading row (row 0)
// and one fixed marker column (column 0) that stay in place when the grid scrolls.
// Rows and columns are numbered as the user sees them, the fixed ones included; lengths are
// twips. The user never types into a cell: the grid reports its keys and clicks, and the
// window lays its floating editors over the current cell.
//
// Every change of the current cell, whether made by the user or by code setting row() or
// col(), raises leaveCell() while the old cell is still current and rowColChange() once the
// new one is. The current cell never lies in the fixed row or column.
class FlexGrid : public QFrame {
    Q_OBJECT

public:
    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);
    int fixedRows() const { return 1; }
    int fixedCols() const { return 1; }

    int row() const { return m_row; }
    void setRow(int row);
    int col() const { return m_col; }
    void setCol(int col);

    // The current cell's text.
    QString text() const;
    void setText(const QString &text);
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);

    int colWidth(int col) const;
    void setColWidth(int col, int twips);
    int rowHeight(int row) const;
    // The least height of every row below the headings.
    void setRowHeightMin(int twips);

    // The current cell's rectangle within the grid.
    int cellLeft() const;
    int cellTop() const;
    int cellWidth() const;
    int cellHeight() const;

    // The cell under the mouse at the last mouse event over the grid.
    int mouseRow() const { return m_mouseRow; }
    int mouseCol() const { return m_mouseCol; }

    // True when any part of the row (column) lies in the visible part of the grid.
    bool rowIsVisible(int row) const;
    bool colIsVisible(int col) const;

    // Removes one row below the headings. A row above the current one takes the current cell
    // along with its content; removing the current row keeps the current row number (the
    // last row when it was the last). Raises no cell events.
    void removeItem(int row);
    // Empties the text of every cell, the headings and markers included.
    void clear();
    // Puts the current cell on row 1, column 1, as in a newly laid-out grid, raising no cell
    // events.
    void resetCurrentCell();

    bool allowUserResizing() const { return m_allowResizing; }
    void setAllowUserResizing(bool allow);

Q_SIGNALS:
    void leaveCell();
    void rowColChange();
    void scrolled();
    void clicked();
    void doubleClicked();
    void mouseUp(Qt::MouseButton button);
    // Raised before the grid acts on a key; a handler may replace *key (the grid then acts
    // on the replacement; Qt::Key_Tab and 0 make it do nothing).
    void keyDown(int *key, Qt::KeyboardModifiers modifiers);
    // A character typed while the grid has the focus (after keyDown and the grid's own move).
    void keyPress(QChar character);
    void gotFocus();
    void lostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void moveTo(int row, int col);
    void syncCurrentIndex();
    void ensureMarkerItems();
    // Names the cells of one column of the table (-1: of every column) by their heading.
    void nameCells(int onlyColumn);
    void trackMouse(QObject *watched, const QPoint &pos);
    bool handleKey(QKeyEvent *event);

    QTableWidget *m_table = nullptr;
    QList<int> m_colWidths; // twips, by grid column
    QString m_corner;
    int m_row = 1;
    int m_col = 1;
    int m_mouseRow = 0;
    int m_mouseCol = 0;
    int m_rowHeightMin = 0;
    bool m_allowResizing = false;
    bool m_afterDoubleClick = false;
};

} // namespace Brellin
