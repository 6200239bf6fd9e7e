#pragma once

#include "platform/data/recordset.h"
#include "platform/report/reportdata.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace Brellin {

class Connection;

// The shaped record sets that the two invoice reports are bound to, and the count of a
// customer's invoices. Every value reaches the database as a bound parameter. A source whose
// database lacks a table or field of the schema, or whose prices, quantities, discounts,
// freight or keys hold a text that is not a number, is refused with the compatibility message
// and the field at fault as its detail, as the orders window refuses it.

// Two levels: the order (ParentCMD) and its lines (ChildCMD).
Recordset openSingleInvoiceSource(Connection &connection, int orderId);
// Three levels: the customers with that company name, their orders (rstOrders), each order's
// lines (rstOrderDetails).
Recordset openCustomerInvoicesSource(Connection &connection, const QString &companyName);
// The orders of one customer key, the key bound as a number when the database's customer
// keys are numeric, as text otherwise.
Recordset openCustomerOrderCount(
    Connection &connection, const QVariant &customerId, bool customerIdIsNumeric);

// Lets the report engine read a shaped recordset: the rows of its level with their fields,
// and for each row the rows of its (first) chapter. The engine copies what it reads when it
// is bound, so the recordset may be closed afterwards. The rows below a row are read as the
// copy reads them, one row's at a time: those of one row last until those of another are
// asked for.
class RecordsetRows final : public ReportRows {
public:
    RecordsetRows(Recordset recordset, QString member);
    ~RecordsetRows() override;

    QString member() const override { return m_member; }
    QStringList fields() const override { return m_fields; }
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    const ReportRows *children(int row) const override;
    QString childMember() const override { return m_chapter; }

private:
    bool moveTo(int row) const;

    mutable Recordset m_set;
    QString m_member;
    QStringList m_fields;
    std::vector<int> m_columns;
    QString m_chapter;
    mutable std::unique_ptr<RecordsetRows> m_child;
    mutable int m_childRow = -1;
};

} // namespace Brellin
