#include "ordersentry.h"

#include "frmorders.h"
#include "ordersentry_p.h"

#include <QPointer>

namespace Brellin {

namespace {
// The one orders window of the process, while it is loaded.
QPointer<frmOrders> g_window;
} // namespace

QWidget *loadOrdersWindow()
{
    if (g_window)
        return g_window;
    auto *window = new frmOrders;
    g_window = window;
    window->load();
    return window;
}

QWidget *ordersWindow()
{
    return g_window;
}

void unloadOrdersWindow()
{
    if (g_window)
        g_window->close(); // refused while an invoice is being edited
}

void ordersWindowUnloaded(frmOrders *window)
{
    if (g_window == window)
        g_window = nullptr;
}

} // namespace Brellin
