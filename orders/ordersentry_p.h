#pragma once

namespace Brellin {

class frmOrders;

// Called by the orders window when it unloads, so that the next load creates a new one.
void ordersWindowUnloaded(frmOrders *window);

} // namespace Brellin
