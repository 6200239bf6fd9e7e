#include "invoicewriter.h"

#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/data/connection.h"
#include "platform/data/sqldialect.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <charconv>
#include <cstdlib>

namespace Brellin {

namespace {

// A single-precision value as the double its shortest decimal spells, so that a discount of
// 0.05 is stored as 0.05 and not as the binary expansion of the nearest single.
double storedSingle(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

// How a date column holds its dates, learnt from one stored value.
enum class DateForm { IsoDate, IsoDateTime, JulianDay, UnixTime };

// How a date column holds its dates, so a written date keeps the column's form.
struct DateColumnForm
{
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
    return {header.customerId, int(header.employeeId),
            dateValue(header.orderDate, columnForm(connection, QStringLiteral("OrderDate"))),
            dateValue(header.requiredDate, columnForm(connection, QStringLiteral("RequiredDate"))),
            header.freight};
}

void deleteLines(Connection &connection, OrderNumber orderId)
{
    connection.execute(connection.dialect().deleteOrderLinesStatement(), { orderId });
}

void insertLines(Connection &connection, OrderNumber orderId, const QList<InvoiceLine> &lines)
{
    for (const InvoiceLine &line : lines) {
        connection.execute(connection.dialect().insertLineStatement(),
            { orderId, line.productId, line.unitPrice, line.quantity,
                storedSingle(line.discount) });
    }
}

} // namespace

InvoiceWriter::InvoiceWriter(Connection &connection) : m_connection(connection) { }

OrderNumber InvoiceWriter::insertInvoice(
    const InvoiceHeader &header, const QList<InvoiceLine> &lines)
{
    Transaction transaction(m_connection);
    const QVariant assigned = m_connection.insert(m_connection.dialect().insertOrderStatement(),
                                                  headerValues(m_connection, header));
    if (!assigned.isValid())
        throw Failure(QStringLiteral("The database assigned no number to the new order."));
    // A number beyond the range of order numbers fails here and nothing is kept.
    const OrderNumber orderId = toOrderNumberOrThrow(assigned.toDouble());
    insertLines(m_connection, orderId, lines);
    transaction.commit();
    return orderId;
}

void InvoiceWriter::updateInvoice(
    OrderNumber orderId, const InvoiceHeader &header, const QList<InvoiceLine> &lines)
{
    Transaction transaction(m_connection);
    QVariantList values = headerValues(m_connection, header);
    values.append(orderId);
    const int changed = m_connection.execute(m_connection.dialect().updateOrderStatement(), values);
    if (changed == 0)
        throw Failure(QStringLiteral("The invoice is no longer in the database."));
    deleteLines(m_connection, orderId);
    insertLines(m_connection, orderId, lines);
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
