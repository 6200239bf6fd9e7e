#pragma once

#include "orders/editedinvoice.h"
#include "orders/frmorders.h"
#include "orders/lineeditor.h"

#include <QStringList>

namespace Brellin {

// The test suites' and benchmarks' hold on an orders window, which keeps everything but its
// creation and load from its host. It converts to the window (frmOrders *) for whatever a
// widget is passed to, and through -> it gives what the suites read and do beyond what a user
// sees on the screen:
//   - the controls under their design names (w->cmdAdd), as the window built them;
//   - the state the window shows: its mode, its browse set and order count, its default product
//     name and status text, and the invoice loaded for editing;
//   - the handlers of its buttons and the steps a suite calls on their own (moving, finding by
//     customer name, switching the mode, reading the orders and totals again, connecting anew).
// The control pointers are copied when the hold is taken; they stay valid while the window
// lives, since the window creates its controls once, in its constructor.
class OrdersWindowAccess : public OrdersWindowControls {
public:
    OrdersWindowAccess() = default;
    OrdersWindowAccess(frmOrders *window) // implicit: w = Test::openOrdersWindow(path)
        : OrdersWindowControls(
            window ? static_cast<const OrdersWindowControls &>(*window) : OrdersWindowControls()),
          m_window(window)
    {
    }

    operator frmOrders *() const { return m_window; }
    frmOrders *widget() const { return m_window; }
    // w->cmdAdd reads as it would on the window itself.
    const OrdersWindowAccess *operator->() const { return this; }

    // ---- The state the window shows
    bool isAdding() const { return isTrue(m_window->isAdding); }
    bool isEditing() const { return isTrue(m_window->isEditing); }
    // The mode flags, for suites that put the window in a mode without its buttons (and take it
    // out again so that it closes).
    void setAdding(bool adding) const { m_window->isAdding = adding ? True : False; }
    void setEditing(bool editing) const { m_window->isEditing = editing ? True : False; }
    Recordset *rsBrowse() const { return m_window->rsBrowse.get(); }
    std::int32_t orderCount() const { return m_window->orderCount; }
    bool customerIdIsNumeric() const { return isTrue(m_window->customerIdIsNumeric); }
    QString defaultProductName() const { return m_window->defaultProductName; }
    QString statusText() const { return m_window->statusText; }
    // The invoice in the line editor as the edit model holds it: what was loaded for editing
    // and what the user typed since.
    const EditedInvoice &editedInvoice() const { return m_window->lineEditor->invoice(); }

    // ---- The buttons' handlers, as a click gives them
    void cmdFirst_Click() const { m_window->cmdFirst_Click(); }
    void cmdPrevious_Click() const { m_window->cmdPrevious_Click(); }
    void cmdNext_Click() const { m_window->cmdNext_Click(); }
    void cmdLast_Click() const { m_window->cmdLast_Click(); }
    void cmdEdit_Click() const { m_window->cmdEdit_Click(); }

    // ---- Steps of the window on their own
    void findByCustomerName() const { m_window->findByCustomerName(); }
    void setBrowseMode(Truth browse) const { m_window->setBrowseMode(browse); }
    void requeryBrowseSet() const { m_window->requeryBrowseSet(); }
    void showOrderTotals() const { m_window->showOrderTotals(); }
    void openConnection() const { m_window->openConnection(); }
    QStringList browseLineTexts(int line) const { return m_window->browseLineTexts(line); }
    int browseColumnWidth(int column) const { return m_window->browseColumnWidth(column); }

private:
    frmOrders *m_window = nullptr;
};

} // namespace Brellin
