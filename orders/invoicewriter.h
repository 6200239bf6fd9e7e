#pragma once

#include "platform/core/numberrules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>

namespace Brellin {

class Connection;
class EditedInvoice;

// The header of an invoice as it is written to Orders.
struct InvoiceHeader
{
    QString customerId;          // as text; the database converts it to the key's type
    std::int16_t employeeId = 0;
    QDate orderDate;
    QDate requiredDate;
    double freight = 0.0;
};

// One line of an invoice as it is written to [Order Details].
struct InvoiceLine
{
    double productId = 0.0;
    double unitPrice = 0.0;
    double quantity = 0.0;
    double discount = 0.0; // a fraction of 1
};

// Writes invoices: a new one (its order, then its lines, under the number the database
// assigns), an edited one (exactly what the user changed: the changed header values, the
// changed values of its loaded lines, its new lines, the deletion of the loaded lines the
// user removed, each line named by its row identity) and the deletion of one (its lines,
// then its order).
//
// Each of these is one transaction on the connection, begun with the write lock (it waits
// for another program's write up to the busy timeout): it is committed only when every step
// succeeded; otherwise it is rolled back, so that the database holds exactly what it held
// before, and the failure of the step is thrown as a Failure. All values are bound parameters.
// Dates are written in the form the date column already holds (ISO 8601 text when it holds
// none).
class InvoiceWriter
{
public:
    explicit InvoiceWriter(Connection &connection);

    // Returns the number the database assigned to the new order.
    OrderNumber insertInvoice(const InvoiceHeader &header, const QList<InvoiceLine> &lines);
    // A new invoice of the edit model (its header's and its saved lines' values); returns the
    // number the database assigned.
    OrderNumber insertInvoice(const EditedInvoice &invoice);
    // An edited invoice: what the user changed and nothing else. Fails, writing nothing, when
    // the order or a line it changes or removes is no longer in the database.
    void updateInvoice(const EditedInvoice &invoice);
    void deleteInvoice(OrderNumber orderId);

private:
    Connection &m_connection;
};

} // namespace Brellin
