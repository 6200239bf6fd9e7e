#pragma once

#include "platform/core/failure.h"
#include "platform/core/numberrules.h"

#include <QDate>
#include <QList>
#include <QString>

#include <cstdint>

namespace Brellin {

class Connection;
class EditedInvoice;

// The header of an invoice as it is written to Orders.
struct InvoiceHeader {
    QString customerId; // as text; the database converts it to the key's type
    std::int16_t employeeId = 0;
    QDate orderDate;
    QDate requiredDate;
    double freight = 0.0;
};

// One line of an invoice as it is written to [Order Details].
struct InvoiceLine {
    double productId = 0.0;
    double unitPrice = 0.0;
    double quantity = 0.0;
    double discount = 0.0; // a fraction of 1
};

// A save or a deletion refused because another user changed or deleted the invoice since it
// was loaded; nothing was written.
class InvoiceConflict : public Failure {
public:
    enum class Kind { Changed, Deleted };
    explicit InvoiceConflict(Kind kind);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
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
//
// Several clerks may work on one database at once, each through a connection of their own.
// A save of an edited invoice and a deletion of a loaded one begin by locking the order's row
// (on SQLite the transaction's write lock holds the whole file) and comparing the order as
// stored now, header and lines, with the values the invoice was loaded with: when another
// user changed or deleted it since, nothing is written and InvoiceConflict is thrown. Two
// clerks writing one order thus take turns, and the second one is told.
// Dates are written in the form the date column already holds (ISO 8601 text when it holds
// none).
class InvoiceWriter {
public:
    explicit InvoiceWriter(Connection &connection);

    // Returns the number the database assigned to the new order.
    OrderNumber insertInvoice(const InvoiceHeader &header, const QList<InvoiceLine> &lines);
    // A new invoice of the edit model (its header's and its saved lines' values); returns the
    // number the database assigned.
    OrderNumber insertInvoice(const EditedInvoice &invoice);
    // An edited invoice: what the user changed and nothing else. Throws InvoiceConflict,
    // writing nothing, when the order is no longer stored with the values it was loaded with.
    void updateInvoice(const EditedInvoice &invoice);
    // The invoice as it was loaded (EditedInvoice::stored): its lines, then its order; throws
    // InvoiceConflict, deleting nothing, when the order is no longer stored as loaded.
    void deleteInvoice(const EditedInvoice &loaded);
    // The order of that number and its lines, whatever they hold.
    void deleteInvoice(OrderNumber orderId);

private:
    Connection &m_connection;
};

} // namespace Brellin
