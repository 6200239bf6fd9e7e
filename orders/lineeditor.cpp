/*
 * Runs the editing of an invoice's lines in a grid with two floating editors, a text box and a
 * product list. The user edits the grid's texts and m_invoice follows them: grid row r is line r -
 * 1, and code that adds or removes a row does the same to the lines. Leaving a cell commits the
 * open editor and recomputes the amounts; arriving in the next one moves the marker and may drop
 * an empty row. The grid is filled by prepareNewLineGrid or loadLinesForEdit before beginEditing,
 * and its events are handled only while the widgets are whole.
 */
#include "lineeditor.h"

#include "orders/flexgrid.h"
#include "orders/lineamounts.h"
#include "orders/linecelleditor.h"
#include "orders/linekeyrules.h"
#include "orders/lineproductlist.h"
#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QValidator>

#include <cmath>
#include <limits>

namespace Brellin {

namespace {

using namespace LineColumn;
using LineKeyRules::isNumberColumn;
using LineKeyRules::percentValue;

// Layout of the grid for a new invoice (twips), and its headings; English in both editions.
constexpr int kNewInvoiceWidths[] = { 300, 15, 840, 2310, 840, 780, 780, 1320 };
const char16_t *const kNewInvoiceHeadings[] = { u"", u"", u"Product ID", u"Product Name",
    u"Unit Price", u"Quantity", u"Discount", u"Extended Price" };

const QString kMarker = QStringLiteral(">>");

// A number the browse grid shows in the system's form, with "." as its decimal point, as the
// editor's cells hold numbers.
QString withDecimalPoint(const QString &text)
{
    const QString point = QLocale().decimalPoint();
    // With a decimal comma "12,50" becomes "12.50"; only the decimal point is replaced.
    return point == u"." ? text : QString(text).replace(point, QStringLiteral("."));
}

} // namespace

LineEditor::LineEditor(
    QWidget *window, FlexGrid *grid, QLineEdit *cellEditor, QComboBox *productList, QMenu *menu)
    : QObject(window), m_window(window), m_grid(grid), m_cell(cellEditor), m_products(productList),
      m_menu(menu), m_cellEditor(std::make_unique<LineCellEditor>(*this)),
      m_productList(std::make_unique<LineProductList>(*this))
{
    if (!m_menu) {
        m_menu = new QMenu(window);
        m_menu->setObjectName(QStringLiteral("mnuInvoice"));
        QAction *save = m_menu->addAction(QStringLiteral("Save Invoice"));
        save->setObjectName(QStringLiteral("mnuSave"));
        QAction *cancel = m_menu->addAction(QStringLiteral("Cancel"));
        cancel->setObjectName(QStringLiteral("mnuCancel"));
        m_menu->addSeparator();
        QAction *delRow = m_menu->addAction(QStringLiteral("Delete Row"));
        delRow->setObjectName(QStringLiteral("mnuDelRow"));
    }
    for (QAction *action : m_menu->actions()) {
        if (action->objectName() == u"mnuSave")
            connect(action, &QAction::triggered, this, &LineEditor::saveRequested);
        else if (action->objectName() == u"mnuCancel")
            connect(action, &QAction::triggered, this, &LineEditor::cancelRequested);
        else if (action->objectName() == u"mnuDelRow")
            connect(action, &QAction::triggered, this, &LineEditor::requestDeleteRow);
    }

    // The grid's events reach the line editor only while its widgets are whole: the window
    // may destroy them in any order, and a grid or editor being destroyed still raises focus
    // changes.
    auto whenIntact = [this](auto handler) {
        // The check runs at each signal, not at connection time. Arguments pass through unchanged,
        // so a handler given the key pointer can still alter the sender's key.
        return [this, handler](auto &&...args) {
            if (widgetsIntact())
                handler(args...);
        };
    };
    connect(m_grid, &FlexGrid::clicked, this, whenIntact([this] { onGridClick(); }));
    connect(m_grid, &FlexGrid::doubleClicked, this, whenIntact([this] { onGridClick(); }));
    connect(m_grid, &FlexGrid::keyDown, this,
        whenIntact([this](int *key, Qt::KeyboardModifiers modifiers) {
            // The menu key and Shift+F10 open the context menu as the right button does.
            if (*key == Qt::Key_Menu || (*key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
                *key = 0;
                onGridMouseUp(Qt::RightButton);
                return;
            }
            onGridKeyDown(key);
        }));
    connect(m_grid, &FlexGrid::keyPress, this, whenIntact([this](QChar c) { onGridKeyPress(c); }));
    connect(m_grid, &FlexGrid::gotFocus, this, whenIntact([this] { commitCellEditor(); }));
    connect(m_grid, &FlexGrid::lostFocus, this, whenIntact([this] { recomputeAmounts(); }));
    connect(m_grid, &FlexGrid::leaveCell, this, whenIntact([this] { onGridLeaveCell(); }));
    connect(m_grid, &FlexGrid::rowColChange, this, whenIntact([this] { onGridRowColChange(); }));
    connect(m_grid, &FlexGrid::scrolled, this, whenIntact([this] { onGridScrolled(); }));
    connect(m_grid, &FlexGrid::mouseUp, this,
        whenIntact([this](Qt::MouseButton b) { onGridMouseUp(b); }));

    // Pasted or dropped text keeps to the characters the keys may enter in the column.
    m_cell->setValidator(new CellTextValidator(m_cell, [this] { return m_grid->col(); }));
    // A list to choose from: no key, no paste changes its text.
    m_products->setEditable(false);
    // Tested by widgetsIntact() and detach() in place of the plain pointers, which would dangle
    // once a widget is destroyed.
    m_gridAlive = m_grid;
    m_cellAlive = m_cell;
    m_productsAlive = m_products;
    m_menuAlive = m_menu;
    m_cell->installEventFilter(this);
    m_products->installEventFilter(this);
    connect(m_products, &QComboBox::activated, this,
        whenIntact([this](int) { m_productList->onClick(); }));
}

LineEditor::~LineEditor()
{
    detach();
}

bool LineEditor::widgetsIntact() const
{
    // qobject_cast asks the object's meta-object, which during its destruction is the one of
    // the base class whose destructor is running.
    return !m_detached && qobject_cast<FlexGrid *>(m_gridAlive.data())
        && qobject_cast<QLineEdit *>(m_cellAlive.data())
        && qobject_cast<QComboBox *>(m_productsAlive.data());
}

// Cuts the links to the widgets once; later calls return at once. It can run while a widget is
// being destroyed, so for the grid and the editors it calls just QObject functions, which still
// work at that stage.
void LineEditor::detach()
{
    if (m_detached)
        return;
    m_detached = true;
    for (QObject *watched : { m_cellAlive.data(), m_productsAlive.data() }) {
        if (watched)
            watched->removeEventFilter(this);
    }
    for (QObject *sender : { m_gridAlive.data(), m_productsAlive.data() }) {
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    }
    if (qobject_cast<QMenu *>(m_menuAlive.data())) {
        for (QAction *action : m_menu->actions())
            disconnect(action, nullptr, this, nullptr);
    }
}

// Each view may be null: recomputeAmounts() skips a missing label and counts a missing freight as
// 0.
void LineEditor::setTotalsViews(QLabel *subtotal, QLabel *total, QLineEdit *freight)
{
    m_subtotal = subtotal;
    m_total = total;
    m_freight = freight;
}

bool LineEditor::isActive() const
{
    return isEditingActive && isEditingActive();
}

// ---- preparing and filling the grid --------------------------------------------------------

void LineEditor::prepareNewLineGrid()
{
    m_grid->clear();
    m_grid->setRows(2);
    m_grid->setCols(8);
    m_grid->resetCurrentCell();
    for (int c = 0; c < 8; ++c) {
        m_grid->setColWidth(c, kNewInvoiceWidths[c]);
        m_grid->setTextMatrix(0, c, QString::fromUtf16(kNewInvoiceHeadings[c]));
    }
    m_grid->setAllowUserResizing(true);
    m_invoice = EditedInvoice();
    m_invoice.lines = { EditedLine() };
}

// Rebuilds the stored values from the shown texts, then hands over to the overload below.
// Identities just number the lines from 1, and a text that is not a number gives an empty value
// instead of 0. A discount goes from percent to a fraction: 15 percent is stored as 0.15.
OriginalLines LineEditor::loadLinesForEdit(
    const QList<BrowseColumn> &columns, const QList<QStringList> &lines)
{
    // The numbers the texts spell stand for the stored values.
    QList<EditedLine> stored;
    for (const QStringList &texts : lines) {
        EditedLine line;
        const auto number = [&](int col) -> QVariant {
            bool ok = false;
            const double d
                = QLocale::c().toDouble(withDecimalPoint(texts.value(col - 1)).trimmed(), &ok);
            return ok ? QVariant(d) : QVariant();
        };
        line.rowIdentity = qlonglong(stored.size() + 1);
        line.productId = EditedValue::loaded(number(ProductId), {});
        line.unitPrice = EditedValue::loaded(number(UnitPrice), {});
        line.quantity = EditedValue::loaded(number(Quantity), {});
        const QString discount = texts.value(Discount - 1);
        line.discount = EditedValue::loaded(
            discount.isEmpty() ? QVariant() : QVariant(double(percentValue(discount)) / 100.0), {});
        stored.append(line);
    }
    return loadLinesForEdit(columns, lines, stored);
}

// Fills grid and invoice together from two parallel lists: stored[i] belongs to lines[i], and a
// missing entry gives a default line. Text k of a line goes to grid column k + 1, since column 0
// holds the marker. The returned original numbers have last = n - 1, so -1 for an invoice without
// lines.
OriginalLines LineEditor::loadLinesForEdit(
    const QList<BrowseColumn> &columns, const QList<QStringList> &lines, QList<EditedLine> stored)
{
    const int n = int(lines.size());
    const int m = int(columns.size());
    m_grid->clear();
    // With no lines the grid still gets one blank row, and a blank EditedLine is added for it
    // further down; three lines give four rows.
    m_grid->setRows(std::max(n + 1, 2));
    m_grid->setCols(m + 1);
    m_grid->resetCurrentCell();
    m_grid->setAllowUserResizing(true);

    OriginalLines original;
    original.last = n - 1;
    for (int k = 0; k < m; ++k) {
        m_grid->setColWidth(k + 1, columns[k].width);
        m_grid->setTextMatrix(0, k + 1, columns[k].heading);
    }
    // The rest of m_invoice stays as it is, unlike in prepareNewLineGrid(), which starts a whole
    // new invoice.
    m_invoice.lines.clear();
    m_invoice.removedLines.clear();
    for (int i = 0; i < n; ++i) {
        QStringList texts = lines[i];
        for (int col : { ProductId, UnitPrice, Quantity, Discount, Amount }) {
            if (col - 1 < texts.size())
                texts[col - 1] = withDecimalPoint(texts[col - 1]);
        }
        // The stored line, with the texts the grid shows for it.
        EditedLine line = stored.value(i);
        // Pairs the stored value with the exact text put into the grid. takeGridTexts() compares
        // the cell with that text, so an untouched cell keeps its stored number and is not taken
        // as typed.
        const auto shown = [&](const EditedValue &value, int col) {
            return EditedValue::loaded(value.stored(), texts.value(col - 1));
        };
        line.productId = shown(line.productId, ProductId);
        line.productName = texts.value(ProductName - 1);
        line.unitPrice = shown(line.unitPrice, UnitPrice);
        line.quantity = shown(line.quantity, Quantity);
        line.discount = shown(line.discount, Discount);
        m_invoice.lines.append(line);
        const auto number = [](const EditedValue &value) { return value.number().value_or(0.0); };
        original.productIds.append(toInt16(number(line.productId)).value_or(0));
        original.unitPrices.append(number(line.unitPrice));
        original.quantities.append(number(line.quantity));
        original.discounts.append(float(number(line.discount)));
        for (int k = 0; k < m; ++k)
            m_grid->setTextMatrix(i + 1, k + 1, texts.value(k));
    }
    if (n == 0)
        m_invoice.lines.append(EditedLine());
    // These widths come after the loop over the columns, which would otherwise overwrite the one
    // of OrderId.
    m_grid->setColWidth(Marker, 300);
    m_grid->setColWidth(OrderId, 15);
    return original;
}

// Needs a line at row 1, which both ways of filling the grid provide. Moving the cell can run the
// row handlers, so the current row and its marker are set last.
void LineEditor::beginEditing()
{
    m_grid->setFocus();
    m_grid->setRow(1);
    m_grid->setCol(ProductId);
    m_currentRow = 1;
    markCurrentRow(1);
}

void LineEditor::markCurrentRow(int row)
{
    for (int r = 1; r < m_grid->rows(); ++r)
        m_grid->setTextMatrix(r, Marker, QString());
    m_grid->setTextMatrix(row, Marker, kMarker);
}

// ---- the two floating editors --------------------------------------------------------------

QPoint LineEditor::gridOriginInTwips() const
{
    // Given in the coordinates of the text box's parent, so adding cellLeft() and cellTop() gives
    // an editor's position. QWidget::mapTo() requires that parent to be an ancestor of the grid.
    const QPoint origin = m_grid->mapTo(m_cell->parentWidget(), QPoint(0, 0));
    return { pixelsToTwipsX(origin.x()), pixelsToTwipsY(origin.y()) };
}

// Writes an open editor's text into the grid's current cell, so it must run before the grid moves
// to another one. A hidden editor counts as closed and writes nothing.
void LineEditor::commitCellEditor()
{
    if (!m_cell->isHidden()) {
        m_grid->setText(m_cell->text());
        hideEditor(m_cell);
    }
    if (!m_products->isHidden()) {
        m_grid->setText(m_products->currentText());
        hideEditor(m_products);
    }
}

void LineEditor::hideEditors()
{
    hideEditor(m_cell);
    hideEditor(m_products);
}

void LineEditor::hideEditor(QWidget *editor)
{
    if (editor->isHidden())
        return;
    // A focused editor hands the focus back to the grid, not to the window's next control.
    const bool hadFocus = editor->hasFocus() || editor->isAncestorOf(QApplication::focusWidget());
    if (hadFocus)
        editor->clearFocus();
    // Hidden before the grid takes the focus: the grid's gotFocus commits an editor that is still
    // shown, which would write text that Escape or a row deletion discards.
    editor->hide();
    if (hadFocus)
        m_grid->setFocus();
}

// Events are processed so that what follows the focus change is finished before the caller moves
// the cell. Handlers may run meanwhile, so the row and column have to be read afterwards.
void LineEditor::giveGridFocusAndPump()
{
    m_grid->setFocus();
    interaction().processEvents();
}

void LineEditor::appendBlankRowWhenOnLastRow()
{
    if (m_grid->row() == m_grid->rows() - 1) {
        m_grid->setRows(m_grid->rows() + 1);
        m_invoice.lines.append(EditedLine());
    }
}

// ---- the grid's events ---------------------------------------------------------------------

void LineEditor::onGridClick()
{
    try {
        markCurrentRow(m_grid->row());
        const int col = m_grid->col();
        if (col == Marker || col == OrderId || col == ProductId || col == Amount)
            return;
        m_grid->setAllowUserResizing(false);
        m_cellOldText = m_grid->text();
        if (m_grid->mouseRow() < m_grid->fixedRows() || m_grid->mouseCol() < m_grid->fixedCols())
            return;
        if (col == ProductName)
            m_productList->open();
        else if (isNumberColumn(col))
            m_cellEditor->open();
    } catch (const Failure &failure) {
        showMessage(m_window, failure.description());
    }
}

// A key reaching here in the Product Name column opens the list, Delete excepted; the number
// columns wait for onGridKeyPress(), which brings a character.
void LineEditor::onGridKeyDown(int *key)
{
    if (*key == Qt::Key_Delete) {
        *key = Qt::Key_Tab;
        requestDeleteRow();
        return;
    }
    m_cellOldText = m_grid->text();
    if (m_grid->col() == ProductName)
        m_productList->open();
}

void LineEditor::onGridKeyPress(QChar)
{
    const int col = m_grid->col();
    if ((col == ProductId || col == Amount) && showAutoFillTip)
        showAutoFillTip();
    m_cellOldText = m_grid->text();
    if (col == ProductName)
        m_productList->open();
    else if (isNumberColumn(col))
        m_cellEditor->open();
}

// Runs for the cell being left, so row, column and text here are still the old ones. The commit is
// skipped while m_productKeyActive is set, as LineCellEditor does for a row move whose text it has
// already had committed.
void LineEditor::onGridLeaveCell()
{
    m_leftRow = m_grid->row();
    if (!m_productKeyActive)
        commitCellEditor();
    if (m_grid->col() == Discount)
        m_grid->setText(LineKeyRules::ensurePercentSign(m_grid->text()));
    recomputeAmounts();
}

void LineEditor::onGridRowColChange()
{
    recomputeAmounts();
    m_currentRow = m_grid->row();
    dropEmptyRowLeft();
    // The marker follows the current row, also when the row left was dropped above it.
    m_currentRow = m_grid->row();
    markCurrentRow(m_currentRow);
}

// Removes the row just left if it is empty and the move went down. Going from an empty row 3 to
// row 4 drops row 3, and the line moved to becomes row 3; going up to row 2 keeps it, so a blank
// last row survives.
void LineEditor::dropEmptyRowLeft()
{
    if (m_currentRow <= m_leftRow)
        return;
    for (int c = 1; c < m_grid->cols(); ++c) {
        if (!m_grid->textMatrix(m_leftRow, c).isEmpty())
            return;
    }
    m_grid->removeItem(m_leftRow);
    m_invoice.removeLine(m_leftRow - 1);
}

void LineEditor::onGridScrolled()
{
    const QPoint origin = gridOriginInTwips();
    const bool cellVisible
        = m_grid->rowIsVisible(m_grid->row()) && m_grid->colIsVisible(m_grid->col());
    for (QWidget *editor : { static_cast<QWidget *>(m_cell), static_cast<QWidget *>(m_products) }) {
        if (editor->isHidden())
            continue;
        if (cellVisible) {
            const QPoint place = twipsToPixels(
                { origin.x() + m_grid->cellLeft(), origin.y() + m_grid->cellTop(), 0, 0 })
                                     .topLeft();
            editor->move(place);
        } else {
            // Moved out of sight but not hidden, because hidden means closed: commitCellEditor()
            // would then lose the typed text.
            editor->move(-editor->width(), -editor->height());
        }
    }
}

void LineEditor::onGridMouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton)
        return;
    const QPoint origin = gridOriginInTwips();
    const double x = origin.x() + m_grid->colWidth(Marker);
    // The menu opens 30 twips below the current row: for row 2 at a height of 240 twips that is
    // 240 x 3 + 30 = 750 twips below the grid's top.
    const double y = origin.y() + double(m_grid->rowHeight(m_currentRow)) * (m_currentRow + 1) + 30;
    const QPoint place
        = twipsToPixels({ int(std::lround(x)), int(std::lround(y)), 0, 0 }).topLeft();
    m_menu->popup(m_cell->parentWidget()->mapToGlobal(place));
}

// ---- amounts, validation, lines ------------------------------------------------------------

void LineEditor::syncInvoice()
{
    LineAmounts::takeGridTexts(*m_grid, m_invoice);
}

// Brings the lines up to date with the grid before handing them out. Text still in an open editor
// is not in the grid yet and so is not included; later edits need another call.
EditedInvoice &LineEditor::invoice()
{
    syncInvoice();
    return m_invoice;
}

void LineEditor::recomputeAmounts()
{
    syncInvoice();
    QString subtotal, total;
    // Without a sum, or when a number fails to convert, the view concerned is left blank instead
    // of showing an old figure. Amounts of 22.5 and 10 with a freight of 5 give a subtotal of 32.5
    // and a total of 37.5.
    if (const auto sum = LineAmounts::showAmounts(*m_grid, m_invoice)) {
        try {
            subtotal = generalNumber(*sum);
            total = generalNumber((m_freight ? leadingNumber(m_freight->text()) : 0.0) + *sum);
        } catch (const Failure &) {
        }
    }
    if (m_subtotal)
        m_subtotal->setText(subtotal);
    if (m_total)
        m_total->setText(total);
}

// Stops at the first line refused, shows the reason, moves the grid to the cell to correct and
// returns false. Lines without a product are passed over, so a blank last row does not block a
// save.
bool LineEditor::validateLines()
{
    syncInvoice();
    for (int r = 1; r < m_grid->rows(); ++r) {
        const EditedLine &line = m_invoice.lines[r - 1];
        // A loaded line the user did not change is saved as it is stored: nothing of it is
        // written, so its stored values are not refused either.
        if (!line.hasProduct() || (!line.isNew() && !line.isChanged()))
            continue;
        const auto refusal = LineAmounts::refusalOf(line.check());
        if (!refusal)
            continue;
        showMessage(m_window, refusal->message + u"\r\nin line #" + signedNumber(r));
        m_grid->setRow(r);
        m_grid->setCol(refusal->column);
        return false;
    }
    return true;
}

// ---- deleting a row ------------------------------------------------------------------------

void LineEditor::requestDeleteRow()
{
    if (confirm(m_window, QStringLiteral("Are you sure you want to delete this row?")))
        deleteCurrentRow();
}

void LineEditor::deleteCurrentRow()
{
    // Closing the editors first drops their text; given the focus while one is open, the grid
    // would commit it into the row about to go.
    hideEditors();
    m_grid->setFocus();
    syncInvoice();
    // The only line row is emptied instead of removed, so the grid keeps a row to edit.
    if (m_grid->rows() == 2) {
        for (int c = 0; c < m_grid->cols(); ++c)
            m_grid->setTextMatrix(1, c, QString());
        m_invoice.clearLine(0);
    } else {
        // The line goes first, while row() still names the row to delete; after removeItem() it
        // can name another.
        m_invoice.removeLine(m_grid->row() - 1);
        m_grid->removeItem(m_grid->row());
        m_currentRow = m_grid->row();
        markCurrentRow(m_currentRow);
    }
    recomputeAmounts();
}

// ---- event routing -------------------------------------------------------------------------

bool LineEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (!widgetsIntact()) {
        // One of the widgets is going away: its last events, and everything after, are left
        // to the widgets themselves.
        detach();
        return false;
    }
    const bool onList = watched == m_products;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (watched == m_cell)
            return m_cellEditor->onKey(static_cast<QKeyEvent *>(event));
        if (watched == m_products)
            return m_productList->onKey(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::ShortcutOverride:
        if (watched == m_cell || watched == m_products) {
            // Enter, Escape and the arrows belong to the editors, not to the window's buttons.
            const auto *key = static_cast<QKeyEvent *>(event);
            // Accepting the override makes Qt deliver the key as an ordinary key press;
            // combinations with Alt stay available as shortcuts.
            if (!(key->modifiers() & Qt::AltModifier))
                event->accept();
        }
        break;
    case QEvent::FocusIn:
        if (watched == m_products) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // The focus coming back from a popup or from another window is not a new visit to the
            // list.
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                m_productList->onGotFocus();
        }
        break;
    case QEvent::MouseButtonPress:
        if (onList)
            m_productList->onClick();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Brellin
