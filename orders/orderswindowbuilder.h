#pragma once

namespace Brellin {

class frmOrders;

// Builds the controls of the orders window from its edition's design table: every control
// under its design name, at its designed place, with its caption, created in the designed
// stacking and tab order. It fills the window's control members; the window connects them.
class OrdersWindowBuilder {
public:
    explicit OrdersWindowBuilder(frmOrders &window);

    // Creates every control of the window but the line editor's grid (flxGrid).
    void build();

private:
    void createHeaderPanel();
    void createTotalsPanel();
    void createOrderFields();
    void createLineControls();
    void createButtons();
    void createRules();
    void createInvoiceMenu();

    frmOrders &m_window;
};

} // namespace Brellin
