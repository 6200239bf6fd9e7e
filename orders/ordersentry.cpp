#include "ordersentry.h"

// Until the orders window exists, loading it does nothing.

namespace Brellin {

QWidget *loadOrdersWindow()
{
    return nullptr;
}

QWidget *ordersWindow()
{
    return nullptr;
}

void unloadOrdersWindow() { }

} // namespace Brellin
