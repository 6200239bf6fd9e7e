/*
 * Opens the record sets behind the invoice reports and presents a shaped set to the report engine
 * as numbered rows and fields. Both report sources pass one common check before they are handed
 * on; the order count is opened without it. The row adapter splits a level's columns into plain
 * fields and a chapter, then reads by moving the set's single cursor, so every read positions that
 * cursor first.
 */
#include "invoicesources.h"

#include "platform/data/compatibility.h"
#include "platform/data/connection.h"
#include "platform/data/providertypes.h"
#include "platform/data/sqldialect.h"

namespace Brellin {

namespace {

// A report source is held to what the orders window holds its browse set to: the schema's
// tables and fields, and numbers in the fields the figures are computed from, so that a text
// there fails the output instead of printing as 0.
Recordset checkedSource(Connection &connection, const ShapeCommand &command)
{
    checkSchema(connection);
    Recordset set;
    set.open(connection, command);
    checkNumbers(set);
    return set;
}

} // namespace

Recordset openSingleInvoiceSource(Connection &connection, int orderId)
{
    return checkedSource(
        connection, connection.dialect().singleInvoiceSource(QVariant(qlonglong(orderId))));
}

Recordset openCustomerInvoicesSource(Connection &connection, const QString &companyName)
{
    return checkedSource(connection, connection.dialect().customerInvoicesSource(companyName));
}

Recordset openCustomerOrderCount(
    Connection &connection, const QVariant &customerId, bool customerIdIsNumeric)
{
    QVariant key;
    if (customerIdIsNumeric)
        key = customerId.isNull() ? QVariant() : QVariant(customerId.toDouble());
    else
        key = customerId.isNull() ? QVariant() : QVariant(customerId.toString());
    // A whole key is bound as an integer: 7.0 becomes 7, while 7.5 stays a double. A null key is
    // bound as null.
    if (customerIdIsNumeric && !key.isNull() && key.toDouble() == double(key.toLongLong()))
        key = QVariant(key.toLongLong());
    Recordset set;
    set.open(connection, connection.dialect().customerOrderCountStatement(), { key });
    return set;
}

RecordsetRows::RecordsetRows(Recordset recordset, QString member)
    : m_set(std::move(recordset)), m_member(std::move(member))
{
    for (const QString &name : m_set.fieldNames()) {
        // A second chapter column is dropped: it becomes neither a field nor a child level.
        if (m_set.fieldType(name) == ProviderType::Chapter) {
            if (m_chapter.isEmpty())
                m_chapter = name;
        } else {
            m_fields.append(name);
            // Runs parallel to m_fields, so a field index still finds its column when a chapter
            // column stands in between.
            m_columns.push_back(m_set.columnOf(name));
        }
    }
}

RecordsetRows::~RecordsetRows() = default;

int RecordsetRows::rowCount() const
{
    return m_set.isOpen() ? m_set.recordCount() : 0;
}

bool RecordsetRows::moveTo(int row) const
{
    if (row < 0 || row >= rowCount())
        return false;
    // Rows count from 0 and positions from 1, so row 0 is position 1.
    if (m_set.absolutePosition() != row + 1)
        m_set.moveToBookmark(row + 1);
    return true;
}

QVariant RecordsetRows::value(int row, int field) const
{
    if (field < 0 || field >= m_fields.size() || !moveTo(row))
        return {};
    return m_set.value(m_columns[size_t(field)]);
}

const ReportRows *RecordsetRows::children(int row) const
{
    if (m_chapter.isEmpty() || !moveTo(row))
        return nullptr;
    // Asking for another row replaces the child, which ends the life of the pointer returned
    // before.
    if (!m_child || m_childRow != row) {
        m_child = std::make_unique<RecordsetRows>(m_set.chapter(m_chapter), m_chapter);
        m_childRow = row;
    }
    return m_child.get();
}

} // namespace Brellin
