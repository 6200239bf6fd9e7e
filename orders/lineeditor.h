#pragma once

#include "orders/editedinvoice.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QWidget;

namespace Brellin {

class FlexGrid;
class LineCellEditor;
class LineProductList;

// A column of the browse grid as the line editor copies it for an edited invoice.
struct BrowseColumn {
    QString heading;
    int width = 0; // twips
};

// The lines of an edited order as they were before editing.
struct OriginalLines {
    QList<std::int16_t> productIds;
    QList<double> unitPrices;
    QList<double> quantities;
    QList<float> discounts;
    int last = -1; // upper index of the lists
};

// The in-place line editor of the orders window: the grid flxGrid, the floating cell editor
// txtCell and the product list cmbProducts laid over its current cell, the row marker, the
// blank row kept at the bottom, the line amounts and the totals, and the grid's context menu.
//
// Its grid columns: 0 marker, 1 order number, 2 Product ID, 3 Product Name, 4 Unit Price,
// 5 Quantity, 6 Discount (a percentage ending in "%"), 7 Extended Price. The lines are the rows
// from 1 down to the first row without a Product ID.
//
// The invoice it edits is an EditedInvoice, which it keeps: row r of the grid is line r - 1
// of the invoice. The grid's cells are what the user sees and types into; the invoice takes a
// cell's text as the user's value only where it differs from the text shown when editing
// began, so a value the user did not touch keeps its stored value exactly.
//
// It talks to the window through a few hooks: whether the window is adding or editing, how a
// product number is found by name, the auto-fill tip, the labels it keeps current, and the
// signals by which its menu and a failed lookup ask the window to save or to cancel.
//
// Its parts: the rules of its keys and cell texts (linekeyrules), the cell editor
// (linecelleditor), the product list (lineproductlist) and the amount recomputation
// (lineamounts); this class prepares and fills the grid, routes the grid's events and the
// editors' keys, keeps the marker and the blank row, and removes rows.
class LineEditor : public QObject {
    Q_OBJECT

public:
    // The editors and the grid must share the window; the menu is created when not given.
    LineEditor(QWidget *window, FlexGrid *grid, QLineEdit *cellEditor, QComboBox *productList,
        QMenu *menu = nullptr);
    ~LineEditor() override;

    // True while the window is adding or editing an invoice.
    std::function<bool()> isEditingActive;
    // The ProductID of the product of that name; throws Failure when there is none.
    std::function<qlonglong(const QString &name)> findProductId;
    // Shows the tip that a field is filled in automatically.
    std::function<void()> showAutoFillTip;

    // The labels that show the subtotal and total, and the freight box the total adds.
    void setTotalsViews(QLabel *subtotal, QLabel *total, QLineEdit *freight);
    // The product name offered on an empty cell.
    void setDefaultProductName(const QString &name) { m_defaultProductName = name; }
    QString defaultProductName() const { return m_defaultProductName; }

    // An empty grid laid out for a new invoice, with one blank row.
    void prepareNewLineGrid();
    // The grid holding an edited order's lines, given the browse grid's columns, the texts it
    // shows for each line (one text per column) and the lines as the database holds them
    // (their stored values and row identities; the texts shown become the invoice's shown
    // texts); returns the lines as they were.
    OriginalLines loadLinesForEdit(const QList<BrowseColumn> &columns,
        const QList<QStringList> &lines, QList<EditedLine> stored);
    // As above, the stored values being the numbers the texts spell.
    OriginalLines loadLinesForEdit(
        const QList<BrowseColumn> &columns, const QList<QStringList> &lines);
    // The invoice being edited, with the grid's texts taken in.
    EditedInvoice &invoice();
    // Where editing begins: the grid has the focus, the current cell is row 1, column 2, and
    // the marker stands on row 1.
    void beginEditing();

    void markCurrentRow(int row);
    // The text of an open editor goes into the current cell and the editor closes.
    void commitCellEditor();
    // Closes both editors without writing their text.
    void hideEditors();
    void recomputeAmounts();
    // Tests every row that has a Product ID; at the first refusal shows its message, makes
    // the offending cell current and returns false.
    bool validateLines();

    // Asks, then removes the current row.
    void requestDeleteRow();
    // Removes (or, when it is the only one, empties) the current row without asking.
    void deleteCurrentRow();

    QMenu *menu() const { return m_menu; }
    int currentRow() const { return m_currentRow; }
    QString cellOldText() const { return m_cellOldText; }

Q_SIGNALS:
    void saveRequested();
    void cancelRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class LineCellEditor;
    friend class LineProductList;

    void onGridClick();
    void onGridKeyDown(int *key);
    void onGridKeyPress(QChar character);
    void onGridLeaveCell();
    void onGridRowColChange();
    void onGridScrolled();
    void onGridMouseUp(Qt::MouseButton button);
    void syncInvoice();

    void dropEmptyRowLeft();
    void appendBlankRowWhenOnLastRow();
    void giveGridFocusAndPump();
    void hideEditor(QWidget *editor);
    QPoint gridOriginInTwips() const;
    bool isActive() const;
    // Whether the grid and both editors are still whole. A widget that is being destroyed
    // still receives its last events (focus, hiding) after its own class is gone; from then on
    // the line editor leaves them all alone.
    bool widgetsIntact() const;
    // Stops watching the widgets and listening to the grid and the menu.
    void detach();

    QWidget *m_window;
    FlexGrid *m_grid;
    QLineEdit *m_cell;
    QComboBox *m_products;
    QMenu *m_menu = nullptr;
    // The same objects, watched: empty once an object is gone. Kept as plain objects, so that
    // asking about one being destroyed never treats it as its own class.
    QPointer<QObject> m_gridAlive;
    QPointer<QObject> m_cellAlive;
    QPointer<QObject> m_productsAlive;
    QPointer<QObject> m_menuAlive;
    bool m_detached = false;
    QPointer<QLabel> m_subtotal;
    QPointer<QLabel> m_total;
    QPointer<QLineEdit> m_freight;

    EditedInvoice m_invoice;
    std::unique_ptr<LineCellEditor> m_cellEditor;
    std::unique_ptr<LineProductList> m_productList;

    QString m_defaultProductName;
    QString m_cellOldText;
    bool m_productKeyActive = false;
    int m_leftRow = 1;
    int m_currentRow = 1;
};

} // namespace Brellin
