/*
 * Wraps a table widget as a grid whose row 0 and column 0 are the table's headers, so grid cell
 * (r, c) is table cell (r - 1, c - 1) and the corner text is kept apart. The current cell is held
 * in m_row and m_col, and the table's own current index is only made to follow them. Keys and
 * mouse events are caught by an event filter before the table sees them and turned into moves and
 * signals. Moves by key, click or setter pass through moveTo(), which raises the cell signals;
 * resizing, removing and resetting adjust the position silently. Column widths are kept in twips
 * beside the table's pixel widths.
 */
#include "flexgrid.h"

#include "platform/ui/twips.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Brellin {

namespace {

// At 1440 twips to the inch this is two thirds of an inch, 64 pixels on a 96 dpi screen.
constexpr int kDefaultColWidth = 960; // twips

bool isFocusChangeOfTheGrid(const QFocusEvent *event)
{
    // Opening a pop-up menu or a message box, or switching windows, does not move the focus
    // away from the grid as far as the window is concerned.
    return event->reason() != Qt::PopupFocusReason
        && event->reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(this);
    layout->addWidget(m_table);
    // Focus given to the frame lands on the table, which is why the filter looks for key and focus
    // events on the table and not on the frame.
    setFocusProxy(m_table);
    setFocusPolicy(Qt::StrongFocus);

    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // With this off, a Tab that handleKey() lets through moves the focus out of the grid instead
    // of to the next cell.
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    for (QHeaderView *header : { m_table->horizontalHeader(), m_table->verticalHeader() }) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setStretchLastSection(false);
        // A header is a scroll area, so its mouse events arrive at its viewport; a filter on the
        // header itself would miss them.
        header->viewport()->installEventFilter(this);
    }
    // Lets a column be dragged down to one pixel instead of stopping at the style's own minimum.
    m_table->horizontalHeader()->setMinimumSectionSize(1);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_table->installEventFilter(this);
    m_table->viewport()->installEventFilter(this);

    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::scrolled);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, &FlexGrid::scrolled);
    // Takes over a width the user dragged. A resize made by setColWidth() also arrives here, but
    // its pixels already match the stored twips, so the exact value stays and is not replaced by
    // one rounded through pixels.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
        [this](int logical, int, int newSize) {
            const int col = logical + 1;
            if (col < m_colWidths.size() && twipsToPixelsX(m_colWidths[col]) != newSize)
                m_colWidths[col] = pixelsToTwipsX(newSize);
        });

    setCols(2);
    setRows(2);
    // setCols() applies widths from column 1 on, so the marker column needs its width set here.
    setColWidth(0, kDefaultColWidth);
    setAllowUserResizing(false);
    syncCurrentIndex();
}

FlexGrid::~FlexGrid() = default;

int FlexGrid::rows() const
{
    return m_table->rowCount() + 1;
}

// The count includes the heading row: 5 gives four table rows, and 1 or less gives none. Raises no
// cell signals, even when the current row has to move up because the grid shrank.
void FlexGrid::setRows(int rows)
{
    m_table->setRowCount(std::max(0, rows - 1));
    // Must come before nameCells(), which reads the heading items without checking that they
    // exist.
    ensureMarkerItems();
    nameCells(-1);
    if (m_rowHeightMin > 0) {
        for (int r = 0; r < m_table->rowCount(); ++r)
            m_table->setRowHeight(
                r, std::max(m_table->rowHeight(r), twipsToPixelsY(m_rowHeightMin)));
    }
    // The current row stays at least 1 even when no row is left below the headings;
    // syncCurrentIndex() copes with that.
    m_row = std::clamp(m_row, 1, std::max(1, this->rows() - 1));
    syncCurrentIndex();
}

int FlexGrid::cols() const
{
    return m_table->columnCount() + 1;
}

// Columns that remain keep their widths and new ones get the default. The marker column always
// remains, so a count below 1 is taken as 1. Raises no cell signals.
void FlexGrid::setCols(int cols)
{
    cols = std::max(1, cols);
    const int before = m_colWidths.size();
    m_colWidths.resize(cols);
    for (int c = before; c < cols; ++c)
        m_colWidths[c] = kDefaultColWidth;
    m_table->setColumnCount(cols - 1);
    ensureMarkerItems();
    nameCells(-1);
    // Starts at 1 at the least, because column 0 is the vertical header and not a table column.
    for (int c = std::max(1, before); c < cols; ++c)
        setColWidth(c, m_colWidths[c]);
    m_col = std::clamp(m_col, 1, std::max(1, this->cols() - 1));
    syncCurrentIndex();
}

void FlexGrid::setRow(int row)
{
    moveTo(row, m_col);
}

void FlexGrid::setCol(int col)
{
    moveTo(m_row, col);
}

// Targets outside the grid stop at its edge: with rows() at 5, row 99 becomes 4 and row 0 becomes
// 1. Callers can therefore pass m_row - 1 or m_row + page unchecked. A move that ends on the
// current cell raises nothing.
void FlexGrid::moveTo(int row, int col)
{
    row = std::clamp(row, 1, std::max(1, rows() - 1));
    col = std::clamp(col, 1, std::max(1, cols() - 1));
    if (row == m_row && col == m_col)
        return;
    // Raised before m_row and m_col change, so that a handler calling text() or setText() still
    // works on the cell being left.
    Q_EMIT leaveCell();
    // The handlers of the leave may have changed the grid's size.
    m_row = std::clamp(row, 1, std::max(1, rows() - 1));
    m_col = std::clamp(col, 1, std::max(1, cols() - 1));
    syncCurrentIndex();
    Q_EMIT rowColChange();
}

void FlexGrid::syncCurrentIndex()
{
    // In a grid without rows or columns below the fixed ones, m_row or m_col is 1 but there is no
    // such table cell, so the table's index is left alone.
    if (m_row - 1 < m_table->rowCount() && m_col - 1 < m_table->columnCount())
        m_table->setCurrentCell(m_row - 1, m_col - 1);
}

// Without an item of its own a table header shows its section number, so each section gets an
// empty one. setTextMatrix() and nameCells() also rely on these items being there.
void FlexGrid::ensureMarkerItems()
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (!m_table->verticalHeaderItem(r))
            m_table->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    }
    for (int c = 0; c < m_table->columnCount(); ++c) {
        if (!m_table->horizontalHeaderItem(c))
            m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(QString()));
    }
}

QString FlexGrid::text() const
{
    return textMatrix(m_row, m_col);
}

void FlexGrid::setText(const QString &text)
{
    setTextMatrix(m_row, m_col, text);
}

// A cell without an item, or one outside the grid, reads as empty text.
QString FlexGrid::textMatrix(int row, int col) const
{
    if (row == 0 && col == 0)
        return m_corner;
    const QTableWidgetItem *item = row == 0 ? m_table->horizontalHeaderItem(col - 1)
        : col == 0                          ? m_table->verticalHeaderItem(row - 1)
                                            : m_table->item(row - 1, col - 1);
    return item ? item->text() : QString();
}

void FlexGrid::setTextMatrix(int row, int col, const QString &text)
{
    if (row < 0 || col < 0 || row >= rows() || col >= cols())
        return;
    if (row == 0 && col == 0) {
        m_corner = text;
    } else if (row == 0) {
        m_table->horizontalHeaderItem(col - 1)->setText(text);
        // The cells below carry the heading as their accessible name, so a new heading has to be
        // passed on to them.
        nameCells(col - 1);
    } else if (col == 0) {
        m_table->verticalHeaderItem(row - 1)->setText(text);
    } else {
        QTableWidgetItem *item = m_table->item(row - 1, col - 1);
        if (!item) {
            item = new QTableWidgetItem;
            m_table->setItem(row - 1, col - 1, item);
        }
        item->setText(text);
        item->setData(Qt::AccessibleDescriptionRole, text);
        item->setData(Qt::AccessibleTextRole, textMatrix(0, col));
    }
}

// The column is counted as the table counts it, from 0 without the marker column, so
// setTextMatrix() passes col - 1.
void FlexGrid::nameCells(int onlyColumn)
{
    // Every cell has an item, so that a screen reader meets each one named by its column's
    // heading and described by its text, empty ones too.
    for (int c = 0; c < m_table->columnCount(); ++c) {
        if (onlyColumn >= 0 && c != onlyColumn)
            continue;
        const QVariant heading = m_table->horizontalHeaderItem(c)->text();
        for (int r = 0; r < m_table->rowCount(); ++r) {
            QTableWidgetItem *item = m_table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                m_table->setItem(r, c, item);
            }
            // Writing only what differs spares the table a change notice and a repaint for each
            // cell whenever the grid is resized.
            if (item->data(Qt::AccessibleTextRole) != heading)
                item->setData(Qt::AccessibleTextRole, heading);
            if (item->data(Qt::AccessibleDescriptionRole).isNull())
                item->setData(Qt::AccessibleDescriptionRole, item->text());
        }
    }
}

int FlexGrid::colWidth(int col) const
{
    return col >= 0 && col < m_colWidths.size() ? m_colWidths[col] : 0;
}

void FlexGrid::setColWidth(int col, int twips)
{
    if (col < 0 || col >= m_colWidths.size())
        return;
    // Stored before the table is resized: the sectionResized handler runs during that call and
    // must find the new twips, or it would overwrite them with the rounded value.
    m_colWidths[col] = twips;
    if (col == 0)
        m_table->verticalHeader()->setFixedWidth(twipsToPixelsX(twips));
    else
        m_table->setColumnWidth(col - 1, twipsToPixelsX(twips));
}

// Converted back from pixels, so unlike colWidth() it can differ slightly from the twips that were
// set.
int FlexGrid::rowHeight(int row) const
{
    if (row == 0)
        return pixelsToTwipsY(m_table->horizontalHeader()->height());
    return pixelsToTwipsY(m_table->rowHeight(row - 1));
}

// Rows already taller keep their height. The value is remembered so that setRows() can apply it to
// rows added later.
void FlexGrid::setRowHeightMin(int twips)
{
    m_rowHeightMin = twips;
    const int px = twipsToPixelsY(twips);
    m_table->verticalHeader()->setMinimumSectionSize(px);
    m_table->verticalHeader()->setDefaultSectionSize(px);
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, std::max(m_table->rowHeight(r), px));
}

// Measured from the frame's corner, headers included, and following the scroll position, so it can
// lie outside the visible part once the cell is scrolled away.
int FlexGrid::cellLeft() const
{
    const QRect cell = m_table->visualRect(m_table->model()->index(m_row - 1, m_col - 1));
    return pixelsToTwipsX(m_table->viewport()->mapTo(this, cell.topLeft()).x());
}

int FlexGrid::cellTop() const
{
    const QRect cell = m_table->visualRect(m_table->model()->index(m_row - 1, m_col - 1));
    return pixelsToTwipsY(m_table->viewport()->mapTo(this, cell.topLeft()).y());
}

int FlexGrid::cellWidth() const
{
    // The width actually on screen, so it can differ from colWidth() by the pixel rounding.
    return pixelsToTwipsX(m_table->columnWidth(m_col - 1));
}

int FlexGrid::cellHeight() const
{
    return pixelsToTwipsY(m_table->rowHeight(m_row - 1));
}

bool FlexGrid::rowIsVisible(int row) const
{
    if (row == 0)
        return true;
    if (row < 1 || row >= rows())
        return false;
    const int top = m_table->rowViewportPosition(row - 1);
    // A partly shown row counts: one 20 pixels high is visible with its top at -19 and no longer
    // at -20.
    return top < m_table->viewport()->height() && top + m_table->rowHeight(row - 1) > 0;
}

bool FlexGrid::colIsVisible(int col) const
{
    if (col == 0)
        return true;
    if (col < 1 || col >= cols())
        return false;
    const QHeaderView *header = m_table->horizontalHeader();
    const int start = header->sectionViewportPosition(col - 1);
    return start < m_table->viewport()->width() && start + header->sectionSize(col - 1) > 0;
}

void FlexGrid::removeItem(int row)
{
    if (row < 1 || row >= rows())
        return;
    // With row 4 current, removing row 2 makes 3 the current row, which holds the same content.
    // Removing row 4 itself keeps 4, unless it was the last, when the clamp below gives 3.
    if (row < m_row)
        --m_row;
    m_table->removeRow(row - 1);
    m_row = std::clamp(m_row, 1, std::max(1, rows() - 1));
    syncCurrentIndex();
}

// Only texts go; the size, the widths and the current cell stay. Emptying a heading through
// setTextMatrix() also empties the accessible names of its column.
void FlexGrid::clear()
{
    m_corner.clear();
    for (int r = 0; r < rows(); ++r) {
        for (int c = 0; c < cols(); ++c) {
            if (!textMatrix(r, c).isEmpty())
                setTextMatrix(r, c, QString());
        }
    }
}

void FlexGrid::resetCurrentCell()
{
    // Set directly and not through moveTo(), which would raise leaveCell() and rowColChange().
    m_row = 1;
    m_col = 1;
    syncCurrentIndex();
}

void FlexGrid::setAllowUserResizing(bool allow)
{
    m_allowResizing = allow;
    // Fixed stops only dragging by the user; setColWidth() works in both modes.
    m_table->horizontalHeader()->setSectionResizeMode(
        allow ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void FlexGrid::trackMouse(QObject *watched, const QPoint &pos)
{
    if (watched == m_table->viewport()) {
        const QModelIndex index = m_table->indexAt(pos);
        // Past the last cell the position becomes rows() and cols(), one beyond the grid, which
        // the press handling tests to leave the current cell where it is.
        m_mouseRow = index.isValid() ? index.row() + 1 : rows();
        m_mouseCol = index.isValid() ? index.column() + 1 : cols();
    } else if (watched == m_table->horizontalHeader()->viewport()) {
        m_mouseRow = 0;
        // logicalIndexAt() gives -1 where there is no section, so the result there is 0.
        m_mouseCol = m_table->horizontalHeader()->logicalIndexAt(pos) + 1;
    } else {
        m_mouseRow = m_table->verticalHeader()->logicalIndexAt(pos) + 1;
        m_mouseCol = 0;
    }
}

// Returns true when the key is used up. That holds for all keys but Tab and Backtab, so the
// table's own navigation and search by typing never run, and unused keys do not travel on to the
// parent.
bool FlexGrid::handleKey(QKeyEvent *event)
{
    int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false; // moves the focus on, as between the window's other controls
    Q_EMIT keyDown(&key, event->modifiers());
    if (key == 0 || key == Qt::Key_Tab)
        return true;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The rows that fit in the view: 200 pixels with rows of 20 give 10. The inner max avoids
    // dividing by zero when there are no rows, and the outer one makes a page at least one row.
    const int page
        = std::max(1, m_table->viewport()->height() / std::max(1, m_table->rowHeight(0)));
    switch (key) {
    case Qt::Key_Up:
        moveTo(m_row - 1, m_col);
        break;
    case Qt::Key_Down:
        moveTo(m_row + 1, m_col);
        break;
    case Qt::Key_Left:
        moveTo(m_row, m_col - 1);
        break;
    case Qt::Key_Right:
        moveTo(m_row, m_col + 1);
        break;
    case Qt::Key_PageUp:
        moveTo(m_row - page, m_col);
        break;
    case Qt::Key_PageDown:
        moveTo(m_row + page, m_col);
        break;
    case Qt::Key_Home:
        moveTo(ctrl ? 1 : m_row, 1);
        break;
    case Qt::Key_End:
        moveTo(ctrl ? rows() - 1 : m_row, cols() - 1);
        break;
    default:
        break;
    }
    const QString text = event->text();
    // A key the handler replaced yields no character, nor does one without text, such as an arrow,
    // or Delete, whose text is 0x7f. Other control characters, such as those of Enter and
    // Backspace, are passed on.
    if (key == event->key() && !text.isEmpty() && text.at(0) != QChar(0x7f))
        Q_EMIT keyPress(text.at(0));
    return true;
}

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    const bool onCells = watched == m_table->viewport();
    const bool onHeaders = watched == m_table->horizontalHeader()->viewport()
        || watched == m_table->verticalHeader()->viewport();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_table)
            return handleKey(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::ShortcutOverride:
        if (watched == m_table) {
            // Keys reach the grid's own handling, not the window's shortcuts.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Tab and Alt combinations are left out, so that focus movement and the window's Alt
            // shortcuts keep working.
            if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab
                && !(key->modifiers() & Qt::AltModifier))
                event->accept();
        }
        break;
    case QEvent::FocusIn:
        if (watched == m_table && isFocusChangeOfTheGrid(static_cast<QFocusEvent *>(event)))
            Q_EMIT gotFocus();
        break;
    case QEvent::FocusOut:
        if (watched == m_table && isFocusChangeOfTheGrid(static_cast<QFocusEvent *>(event)))
            Q_EMIT lostFocus();
        break;
    case QEvent::MouseButtonPress:
        if (onCells || onHeaders) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            trackMouse(watched, mouse->position().toPoint());
            m_afterDoubleClick = false;
            if (onCells) {
                // Only the left button moves the current cell, and it does so on the press, so
                // clicked() on release already finds the new cell. Other buttons only update
                // mouseRow() and mouseCol().
                if (mouse->button() == Qt::LeftButton && m_mouseRow < rows() && m_mouseCol < cols())
                    moveTo(m_mouseRow, m_mouseCol);
                // Presses on cells stop here, so the table cannot select or move by itself. Those
                // on headers go on, because the header needs them to resize columns.
                return true;
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (onCells || onHeaders) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            trackMouse(watched, mouse->position().toPoint());
            // Qt sends press, release, double-click, release. The first release raises mouseUp()
            // and clicked(), the double-click raises doubleClicked(), and this flag makes the
            // second release raise mouseUp() alone.
            m_afterDoubleClick = true;
            if (mouse->button() == Qt::LeftButton)
                Q_EMIT doubleClicked();
            if (onCells)
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (onCells || onHeaders) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            trackMouse(watched, mouse->position().toPoint());
            Q_EMIT mouseUp(mouse->button());
            if (mouse->button() == Qt::LeftButton && !m_afterDoubleClick)
                Q_EMIT clicked();
            m_afterDoubleClick = false;
            if (onCells)
                return true;
        }
        break;
    case QEvent::MouseMove:
        if (onCells)
            return true; // no drag selection: the current cell moves on a click only
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace Brellin
