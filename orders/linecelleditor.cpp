/*
 * Opens a text box over the grid's current number cell and decides, key by key, whether the grid
 * or the text box acts on it. Typed text reaches the grid through the owner: giving the grid the
 * focus makes it commit whichever editor is still shown, so a key that must discard the text has
 * to hide the box first.
 */
#include "linecelleditor.h"

#include "orders/flexgrid.h"
#include "orders/lineeditor.h"
#include "orders/linekeyrules.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace Brellin {

void LineCellEditor::open()
{
    FlexGrid *grid = m_owner.m_grid;
    QLineEdit *cell = m_owner.m_cell;
    if (grid->textMatrix(grid->row(), LineColumn::ProductId).isEmpty()) {
        showMessage(m_owner.m_window, QStringLiteral("You must enter product name first."));
        return;
    }
    const QString text = grid->text();
    cell->setText(text);
    // Caret at the start, the whole text selected.
    cell->setCursorPosition(int(text.size()));
    cell->cursorBackward(true, int(text.size()));
    const QPoint origin = m_owner.gridOriginInTwips();
    // The grid's origin and the cell's offset in the grid add up to a place in the text box's
    // parent.
    placeInTwips(cell,
        { origin.x() + grid->cellLeft(), origin.y() + grid->cellTop(), grid->cellWidth() - 15,
            grid->cellHeight() - 15 });
    cell->show();
    cell->raise();
    cell->setFocus();
}

bool LineCellEditor::onKey(QKeyEvent *event)
{
    FlexGrid *grid = m_owner.m_grid;
    QLineEdit *cell = m_owner.m_cell;
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    bool usedUp = true;
    const int length = int(cell->text().size());
    // selectionStart() is -1 without a selection, so the caret stands in for it.
    const int selStart = cell->hasSelectedText() ? cell->selectionStart() : cell->cursorPosition();
    const int selLength = int(cell->selectedText().size());
    // A move of the current row that the leave-cell handling does not commit a second time.
    const auto moveRow = [&](int row) {
        m_owner.m_productKeyActive = true;
        grid->setRow(row);
        m_owner.m_productKeyActive = false;
    };
    switch (key) {
    case Qt::Key_Escape:
        m_owner.hideEditor(cell);
        grid->setFocus();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        grid->setFocus();
        break;
    case Qt::Key_Left:
        // With "12.5" fully selected, as after open(), the first Left puts the caret at 0 and the
        // second leaves for the previous column; an empty cell is left at once.
        if (selLength == 0 && selStart == 0) {
            m_owner.giveGridFocusAndPump();
            if (grid->col() > grid->fixedCols())
                grid->setCol(grid->col() - 1);
        } else if (selLength == length) {
            cell->setCursorPosition(0);
        } else {
            usedUp = false;
        }
        break;
    case Qt::Key_Right:
        if (selStart == length) {
            m_owner.giveGridFocusAndPump();
            if (grid->col() < grid->cols() - 1)
                grid->setCol(grid->col() + 1);
        } else if (selLength == length) {
            cell->setCursorPosition(length);
        } else {
            usedUp = false;
        }
        break;
    case Qt::Key_Up:
        // The text is committed here, while the grid is still on the row it was typed in.
        m_owner.giveGridFocusAndPump();
        if (grid->row() > grid->fixedRows())
            moveRow(grid->row() - 1);
        break;
    case Qt::Key_Down:
        m_owner.giveGridFocusAndPump();
        if (grid->row() < grid->rows() - 1)
            moveRow(grid->row() + 1);
        break;
    default:
        usedUp = false;
        break;
    }
    if (!LineKeyRules::deliversCharacter(event))
        return usedUp;

    const bool accepted
        = LineKeyRules::acceptsCharacter(event->text().at(0), cell->text(), grid->col());
    m_owner.appendBlankRowWhenOnLastRow();
    // True also for a key that closed the editor above, so its character does not reach the hidden
    // box.
    return !accepted || cell->isHidden();
}

} // namespace Brellin
