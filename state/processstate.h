#pragma once

#include "platform/core/numberrules.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace Brellin {

class Connection;

// Values handed between the orders window, its dialogs and the report output, and the one
// shared database connection. One instance per loaded edition library.
struct ProcessStateRecord {
    std::shared_ptr<Brellin::Connection> Connection;
    QString CustomerName;
    OrderNumber ReportOrderId = 0;
    std::int16_t FindChoice = 0;
    Truth OrdersWindowOpen = False;
    std::int32_t ReportInvoiceCount = 0;
    std::int16_t ChoiceResult = 0;
    double OrderTotal = 0.0;
    Truth LoadFailed = False;
    std::int16_t OutputKind = 0; // 1 preview, 2 print, 3 export
};

ProcessStateRecord &ProcessState();

// The shared connection; throws a Failure "The connection is not open." when there is none or
// it is closed.
Connection &sharedConnection();

} // namespace Brellin
