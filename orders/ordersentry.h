#pragma once

class QWidget;

namespace Brellin {

// How the control reaches the orders window without knowing its insides.

// Loads the orders window without showing it: its load centres it, sets
// ProcessState().OrdersWindowOpen, connects and loads the browse set; a failure there shows
// its own message and sets ProcessState().LoadFailed. Returns the window, also after a
// failed load, so that the caller can discard it.
QWidget *loadOrdersWindow();

// The loaded orders window, or nullptr.
QWidget *ordersWindow();

// Unloads (closes and discards) the orders window; clears ProcessState().OrdersWindowOpen.
void unloadOrdersWindow();

} // namespace Brellin
