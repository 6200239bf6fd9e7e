#include "invoicewriter.h"

#include "editedinvoice.h"

#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/data/sqldialect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

namespace Brellin {

namespace {

// How a date column holds its dates, learnt from one stored value.
enum class DateForm { IsoDate, IsoDateTime, JulianDay, UnixTime };

// How a date column holds its dates, so a written date keeps the column's form.
struct DateColumnForm {
    DateForm form = DateForm::IsoDate;
    QString timeText; // for IsoDateTime: what follows the date, e.g. " 00:00:00" or "T00:00:00.000"
};

DateColumnForm formOf(const QVariant &sample)
{
    static const QRegularExpression withTime(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T])\\d{2}:\\d{2}(:\\d{2}(\\.\\d{1,3})?)?$"));
    DateColumnForm result;
    switch (sample.typeId()) {
    case QMetaType::Double:
        result.form = DateForm::JulianDay;
        break;
    case QMetaType::LongLong:
    case QMetaType::Int:
        result.form = DateForm::UnixTime;
        break;
    default: {
        const auto match = withTime.match(sample.toString());
        if (match.hasMatch()) {
            result.form = DateForm::IsoDateTime;
            result.timeText = match.captured(1) + QStringLiteral("00:00");
            if (!match.captured(2).isEmpty())
                result.timeText += QStringLiteral(":00");
            if (!match.captured(3).isEmpty())
                result.timeText += u'.' + QString(match.captured(3).size() - 1, u'0');
        }
        break;
    }
    }
    return result;
}

QVariant dateValue(const QDate &date, const DateColumnForm &form)
{
    if (!date.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    switch (form.form) {
    case DateForm::IsoDate:
        return date.toString(Qt::ISODate);
    case DateForm::IsoDateTime:
        return QString(date.toString(Qt::ISODate) + form.timeText);
    case DateForm::JulianDay:
        return double(date.toJulianDay()) - 0.5; // midnight
    case DateForm::UnixTime:
        return QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    }
    return date.toString(Qt::ISODate);
}

DateColumnForm columnForm(Connection &connection, const QString &column)
{
    QSqlQuery query(connection.database());
    if (query.exec(connection.dialect().orderDateSampleStatement(column)) && query.next())
        return formOf(query.value(0));
    return {};
}

QVariantList headerValues(Connection &connection, const InvoiceHeader &header)
{
    return { header.customerId, int(header.employeeId),
        dateValue(header.orderDate, columnForm(connection, QStringLiteral("OrderDate"))),
        dateValue(header.requiredDate, columnForm(connection, QStringLiteral("RequiredDate"))),
        header.freight };
}

void deleteLines(Connection &connection, OrderNumber orderId)
{
    connection.execute(connection.dialect().deleteOrderLinesStatement(), { orderId });
}

void insertLines(Connection &connection, OrderNumber orderId, const QList<InvoiceLine> &lines)
{
    for (const InvoiceLine &line : lines) {
        connection.execute(connection.dialect().insertLineStatement(),
            { orderId, line.productId, line.unitPrice, line.quantity, line.discount });
    }
}

// A value of the edit model as it is written: a typed date in the form of its column.
QVariant written(Connection &connection, const QString &column, const EditedValue &value)
{
    const QVariant v = value.value();
    if (v.typeId() == QMetaType::QDate)
        return dateValue(v.toDate(), columnForm(connection, column));
    return v;
}

// The header columns and the edit model's values for them, in the insert statement's order.
struct HeaderColumn {
    const char16_t *name;
    EditedValue EditedHeader::*value;
};
const HeaderColumn kHeaderColumns[] = {
    { u"CustomerID", &EditedHeader::customerId },
    { u"EmployeeID", &EditedHeader::employeeId },
    { u"OrderDate", &EditedHeader::orderDate },
    { u"RequiredDate", &EditedHeader::requiredDate },
    { u"Freight", &EditedHeader::freight },
};

// A header value as written; an empty freight box is a freight of 0.
QVariant headerValue(Connection &connection, const EditedHeader &header, const HeaderColumn &column)
{
    const EditedValue &value = header.*column.value;
    if (column.value == &EditedHeader::freight && value.isEmpty())
        return 0.0;
    return written(connection, QString::fromUtf16(column.name), value);
}

// The line columns and the edit model's values for them, in the insert statement's order
// after OrderID.
struct LineColumn {
    const char16_t *name;
    EditedValue EditedLine::*value;
};
const LineColumn kLineColumns[] = {
    { u"ProductID", &EditedLine::productId },
    { u"UnitPrice", &EditedLine::unitPrice },
    { u"Quantity", &EditedLine::quantity },
    { u"Discount", &EditedLine::discount },
};

void insertEditedLine(Connection &connection, const QVariant &orderId, const EditedLine &line)
{
    QVariantList values { orderId };
    for (const LineColumn &column : kLineColumns)
        values.append((line.*column.value).value());
    connection.execute(connection.dialect().insertLineStatement(), values);
}

// A line named by its row identity must be there to be changed or deleted.
void requireOneRow(int changed)
{
    if (changed != 1)
        throw Failure(QStringLiteral("A line of the invoice is no longer in the database; "
                                     "another program changed the invoice."));
}

// Inside the write transaction: locks the order's row and refuses with InvoiceConflict when
// the order is gone, or no longer stored with the values the invoice was loaded with. The
// order is read as the browse set reads it, so the values compare in the same types.
void requireStoredAsLoaded(Connection &connection, const EditedInvoice &invoice)
{
    const QVariant &orderId = invoice.header.orderId;
    if (!orderId.isValid())
        throw Failure(QStringLiteral("The invoice is no longer in the database."));
    const SqlDialect &dialect = connection.dialect();
    Recordset locked;
    locked.open(connection, dialect.lockOrderStatement(), { orderId });
    if (!locked.hasCurrent())
        throw InvoiceConflict(InvoiceConflict::Kind::Deleted);
    locked.close();
    Recordset stored;
    stored.open(connection, dialect.browseRowsCommand({ orderId }));
    if (!invoice.matchesStored(stored))
        throw InvoiceConflict(InvoiceConflict::Kind::Changed);
}

} // namespace

InvoiceConflict::InvoiceConflict(Kind kind)
    : Failure(kind == Kind::Deleted
            ? QStringLiteral("Another user deleted this invoice after it was loaded. "
                             "Nothing was written.")
            : QStringLiteral("Another user changed this invoice after it was loaded. "
                             "Nothing was written.")),
      m_kind(kind)
{
}

InvoiceWriter::InvoiceWriter(Connection &connection) : m_connection(connection) { }

OrderNumber InvoiceWriter::insertInvoice(
    const InvoiceHeader &header, const QList<InvoiceLine> &lines)
{
    Transaction transaction(m_connection);
    const QVariant assigned = m_connection.insert(
        m_connection.dialect().insertOrderStatement(), headerValues(m_connection, header));
    if (!assigned.isValid())
        throw Failure(QStringLiteral("The database assigned no number to the new order."));
    // A number beyond the range of order numbers fails here and nothing is kept.
    const OrderNumber orderId = toOrderNumberOrThrow(assigned.toDouble());
    insertLines(m_connection, orderId, lines);
    transaction.commit();
    return orderId;
}

OrderNumber InvoiceWriter::insertInvoice(const EditedInvoice &invoice)
{
    Transaction transaction(m_connection);
    QVariantList values;
    for (const HeaderColumn &column : kHeaderColumns)
        values.append(headerValue(m_connection, invoice.header, column));
    const QVariant assigned
        = m_connection.insert(m_connection.dialect().insertOrderStatement(), values);
    if (!assigned.isValid())
        throw Failure(QStringLiteral("The database assigned no number to the new order."));
    // A number beyond the range of order numbers fails here and nothing is kept.
    const OrderNumber orderId = toOrderNumberOrThrow(assigned.toDouble());
    for (int i = 0; i < invoice.savedLineCount(); ++i)
        insertEditedLine(m_connection, assigned, invoice.lines[i]);
    transaction.commit();
    return orderId;
}

void InvoiceWriter::updateInvoice(const EditedInvoice &invoice)
{
    const QVariant &orderId = invoice.header.orderId;
    const SqlDialect &dialect = m_connection.dialect();
    Transaction transaction(m_connection);
    requireStoredAsLoaded(m_connection, invoice);

    // The header: the changed values only, when there are any.
    QStringList columns;
    QVariantList values;
    for (const HeaderColumn &column : kHeaderColumns) {
        if (!(invoice.header.*column.value).isChanged())
            continue;
        columns.append(QString::fromUtf16(column.name));
        values.append(headerValue(m_connection, invoice.header, column));
    }
    if (!columns.isEmpty()) {
        values.append(orderId);
        m_connection.execute(dialect.updateOrderColumnsStatement(columns), values);
    }

    // The lines: the removed ones deleted, the changed values of loaded ones written, the
    // new ones inserted; every other line of the order stays as it is.
    for (const EditedLine &removed : invoice.removedLines)
        requireOneRow(m_connection.execute(dialect.deleteLineStatement(), { removed.rowIdentity }));
    for (int i = 0; i < invoice.savedLineCount(); ++i) {
        const EditedLine &line = invoice.lines[i];
        if (line.isNew()) {
            insertEditedLine(m_connection, orderId, line);
            continue;
        }
        QStringList changed;
        QVariantList lineValues;
        for (const LineColumn &column : kLineColumns) {
            const EditedValue &value = line.*column.value;
            if (!value.isChanged())
                continue;
            changed.append(QString::fromUtf16(column.name));
            lineValues.append(value.value());
        }
        if (changed.isEmpty())
            continue;
        lineValues.append(line.rowIdentity);
        requireOneRow(m_connection.execute(dialect.updateLineStatement(changed), lineValues));
    }
    transaction.commit();
}

void InvoiceWriter::deleteInvoice(const EditedInvoice &loaded)
{
    Transaction transaction(m_connection);
    requireStoredAsLoaded(m_connection, loaded);
    const SqlDialect &dialect = m_connection.dialect();
    m_connection.execute(dialect.deleteOrderLinesStatement(), { loaded.header.orderId });
    m_connection.execute(dialect.deleteOrderStatement(), { loaded.header.orderId });
    transaction.commit();
}

void InvoiceWriter::deleteInvoice(OrderNumber orderId)
{
    Transaction transaction(m_connection);
    deleteLines(m_connection, orderId);
    m_connection.execute(m_connection.dialect().deleteOrderStatement(), { orderId });
    transaction.commit();
}

} // namespace Brellin
