/*
 * Builds the messages about orders whose invoice cannot be made, each from an Arabic and an
 * English pattern. The pattern is picked through EditionText on each call, so a switch of edition
 * takes effect at once, and the caller's values then fill its numbered markers. Both patterns of a
 * message must use the same marker numbers.
 */
#include "invoicedata_edition.h"

#include "editions/edition.h"

namespace Brellin::InvoiceDataEdition {

QString beyondRangeText(const QString &order, int line, const QString &field, const QString &value)
{
    // Once order and line have filled %1 and %2, the lowest markers left are %3 and %4, so field
    // must come before value.
    return EditionText {
        u"الطلب %1، السطر %2: قيمة الحقل %3 (%4) خارج مدى المبالغ التي تحملها الفاتورة.",
        u"Order %1, line %2: the %3 %4 is beyond the range of amounts an invoice can hold."
    }
        .value()
        .arg(order)
        .arg(line)
        .arg(field, value);
}

QString notANumberText(const QString &order, int line, const QString &field, const QString &value)
{
    return EditionText { u"الطلب %1، السطر %2: قيمة الحقل %3 (%4) ليست عددًا.",
        u"Order %1, line %2: the %3 \"%4\" is not a number." }
        .value()
        .arg(order)
        .arg(line)
        .arg(field, value);
}

QString orderBeyondRangeText(const QString &order, const QString &field, const QString &value)
{
    // One call fills all three markers together, so a percent sign and digit inside a value is not
    // taken for a marker.
    return EditionText { u"الطلب %1: قيمة الحقل %2 (%3) خارج مدى المبالغ التي تحملها الفاتورة.",
        u"Order %1: the %2 %3 is beyond the range of amounts an invoice can hold." }
        .value()
        .arg(order, field, value);
}

QString orderNotANumberText(const QString &order, const QString &field, const QString &value)
{
    return EditionText { u"الطلب %1: قيمة الحقل %2 (%3) ليست عددًا.",
        u"Order %1: the %2 \"%3\" is not a number." }
        .value()
        .arg(order, field, value);
}

QString missingCustomerText(const QString &order, const QString &customerId)
{
    return EditionText { u"لا يمكن عرض الطلب %1: عميله %2 غير موجود في الجدول Customers.",
        u"Order %1 cannot be shown: its customer %2 is not in the table Customers." }
        .value()
        .arg(order, customerId);
}

QString missingSalesPersonText(const QString &order, const QString &employeeId)
{
    return EditionText { u"لا يمكن عرض الطلب %1: مندوب مبيعاته %2 غير موجود في الجدول Employees.",
        u"Order %1 cannot be shown: its sales person %2 is not in the table Employees." }
        .value()
        .arg(order, employeeId);
}

} // namespace Brellin::InvoiceDataEdition
