#pragma once

// The orders window frmOrders: one order (invoice) at a time with its header, its lines, its
// totals and a row of buttons, over the shared connection ProcessState().Connection.
//
// Its controls (OrdersWindowControls) are created from the edition's design table by
// OrdersWindowBuilder. Its handlers and procedures live in two files:
//   frmorders.cpp          creation, load and unload, prepareLayout, setBrowseMode, the
//                          keyboard shortcuts and the close refusal; connecting and the
//                          browse set and lists; moving, refreshStatus, showOrderTotals,
//                          formatLineGrid, requeryBrowseSet, the auto-fill tip; find; the
//                          output buttons.
//   frmorders_editing.cpp  add, edit, save, cancel, delete an invoice or a line, the header
//                          inputs and every event of the line editor (flxGrid, txtCell,
//                          cmbProducts, mnuInvoice, cmbCustomer, txtFreight).
// The moves, finds and totals themselves are OrderBrowser's; the outputs are OrderOutput's;
// the loaded invoice is the edit model's (EditedHeader, EditedLine); taking the entered header
// into it, the save, the deletion and the replies to another user's change are OrderEditing's.
//
// Its host creates it, loads it and shows it; everything else is private. The test suites and
// the benchmarks reach its controls, the state it shows and its handlers through
// OrdersWindowAccess (tests/support/orderswindowaccess.h), its one friend.

#include "orderoutput.h"
#include "orderswindowcontrols.h"
#include "platform/core/numberrules.h"
#include "platform/data/recordset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>

namespace Brellin {

class Failure;
class OrderBrowser;
class LineEditor;

// The orders window: browses, finds, adds, edits, deletes and outputs invoices.
class frmOrders : public QWidget, private OrdersWindowControls {
    Q_OBJECT

public:
    explicit frmOrders(QWidget *parent = nullptr);
    ~frmOrders() override;

    // The load sequence. It stops after a failed connect or browse-set load, with
    // ProcessState().LoadFailed True; the caller then discards the window instead of showing it.
    void load();

private:
    friend class OrdersWindowAccess;

    // Connects to the database of the settings anew (a failure is told and sets
    // ProcessState().LoadFailed).
    void openConnection();
    // True: browse mode; False: edit mode.
    void setBrowseMode(Truth browse);
    // Reads the orders again, on the order shown before where it is still there.
    void requeryBrowseSet();
    // Shows the totals of the shown order.
    void showOrderTotals();

    // The buttons' clicks, as the user gives them.
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
    void cmdClose_Click();
    void cmdFind_Click();
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdUpdate_Click();
    void cmdCancel_Click();
    void cmdDelInvoice_Click();
    void cmdDelRow_Click();
    void cmdPreview_Click();
    void cmdPrint_Click();
    void cmdExport_Click();
    // The customer step of Find, after its dialog.
    void findByCustomerName();

    // The browse grid as the line editor copies it: the texts a line shows (columns 0 to 6)
    // and a column's width in twips.
    QStringList browseLineTexts(int line) const;
    int browseColumnWidth(int column) const;

    // ---- The state the window shows
    Truth isAdding = False;
    Truth isEditing = False;
    std::shared_ptr<Recordset> rsBrowse;
    std::int32_t orderCount = 0;
    Truth customerIdIsNumeric = False;
    QString defaultProductName;
    QString statusText;

    // ---- Connection, browse set and lists (frmorders.cpp)
    // When the database path no longer names the file the window's rows came from (another
    // file put in its place by a restore or a sync tool, or the file moved away or deleted):
    // connects anew and shows the orders and lists of what the path names now. True when it
    // did; loadBrowseSet and requeryBrowseSet begin with it.
    bool followReplacedFile();
    // Before an action that reads or writes the database (a save, a cancel, a move, a find, a
    // deletion, an output): a server connection that was lost is opened again, once, and
    // checked to be the same database; the shown order is then read anew at its place. False,
    // with a message saying so, when the server is still away: the action is left undone and
    // nothing of the window changes.
    bool reconnectIfLost();
    void loadBrowseSet();
    void loadCustomerList();
    void loadEmployeeList();
    void loadProductList();

    // ---- Lifecycle and browsing (frmorders.cpp)
    void prepareLayout();
    void refreshStatus();
    void formatLineGrid();
    void showAutoFillTip();
    // The header labels and datGrid follow rsBrowse from here on (loadBrowseSet does it).
    void bindBrowseSet();
    // datGrid no longer shows the lines; the header labels keep their texts.
    void unbindLineGrid();
    // Unbinds datGrid, then closes and releases rsBrowse (the add and edit flows).
    void releaseBrowseSet();
    // rsBrowse back to the order shown when editing began: savedPosition when that order
    // is still there, else the same order at its new place (another user deleted an order
    // before it), else the place it had (it was deleted itself: the order after it, or the
    // last). The first order when savedPosition is 0.
    void moveToSavedPosition();
    // savedPosition and savedOrderId for the order rsBrowse shows (0 and null without one).
    void savePosition();
    // True when rsBrowse stands on an order; false before the first invoice of a database
    // and after its last one was deleted.
    bool showsAnOrder() const;
    // The number of lines of the shown order and a column's heading in the browse grid.
    int browseLineCount() const;
    QString browseHeading(int column) const;

    // ---- Find (frmorders.cpp)
    void findByOrderId();
    void showReachedOrder();

    // ---- Editing (frmorders_editing.cpp)
    // Creates flxGrid (and whatever drives the line editor) and connects the events of the
    // line editor and the header inputs; called once while the window is created, after every
    // other control exists.
    void createLineEditor();
    // The line editor's part of prepareLayout: flxGrid has already taken datGrid's place;
    // its least row height becomes cmbProducts' height and columns become resizable.
    void prepareLineEditorLayout();
    // Events of the editing controls that the window watches (flxGrid, txtCell, cmbProducts,
    // cmbCustomer, txtFreight and what createLineEditor installs); true when consumed.
    bool editingEvent(QObject *watched, QEvent *event);
    void saveCurrentInvoice();
    void cancelEditing();
    // Whether the last collectHeaderValues found the customer and the sales person.
    bool headerCollected = false;
    void deleteShownInvoice();
    void deleteCurrentRow();
    // After another user changed or deleted the invoice: leaves edit mode (when in it) and
    // shows the orders as stored now, on the order of that number while it is there.
    void reloadOrder(const QVariant &orderId);
    // editing: the steps of the save, and the header inputs
    void validateLines();
    void collectHeaderValues();
    void showPickedCustomer();
    void freightChanged();

    // ---- The window's own state
    std::shared_ptr<Recordset> rsCustomerLookup;
    std::shared_ptr<Recordset> rsProductLookup;
    Recordset::Bookmark savedPosition = 0;
    QVariant savedOrderId; // the order number shown at savedPosition
    // The line editor's own state (cellOldText, pickedProductName, productKeyActive, leftRow,
    // currentRow) is kept by lineEditor, which handles the line editor's events.
    LineEditor *lineEditor = nullptr;
    // Saving and deleting
    Truth inputValid = False;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The buttons' clicked signals to their cmd..._Click handlers, once OrdersWindowBuilder
    // has created the controls.
    void connectButtons();
    void runOutput(OrderOutput::Kind kind);
    // The browsing of rsBrowse; throws Failure when the window holds no browse set.
    OrderBrowser browser() const;
    void showCurrentOrder();
    void enableOrderButtons();
    void afterMove();
    void handleShortcut(int key, Qt::KeyboardModifiers modifiers);
    void unload();
    void reportFailure(const QString &description);
    void reportFailure(const Failure &failure);

    const QEvent *m_lastKeyEvent = nullptr;
    const QObject *m_lastKeyReceiver = nullptr;
    bool m_unloaded = false;
};

} // namespace Brellin
