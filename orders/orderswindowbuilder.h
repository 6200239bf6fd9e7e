#pragma once

class QWidget;

namespace Brellin {

struct OrdersWindowControls;

// Builds the controls of the orders window from its edition's design table: every control
// under its design name, at its designed place, with its caption, created in the designed
// stacking and tab order. It fills the window's controls; the window connects them.
class OrdersWindowBuilder {
public:
    // Builds on window, its controls' parent, into controls.
    OrdersWindowBuilder(QWidget &window, OrdersWindowControls &controls);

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

    QWidget &m_window;
    OrdersWindowControls &m_controls;
};

} // namespace Brellin
