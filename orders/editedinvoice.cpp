/*
 * Keeps the values of an invoice as the database gave them beside what the user typed, so that
 * edits can be told from loaded data and loaded data compared with a later read. A recordset row
 * becomes a header and lines of EditedValue, and the typed... functions turn input text into the
 * QVariants that setTyped() takes. Amounts and checks go through value() and number(), which
 * prefer the typed value, while matchesStored() looks at stored() and so ignores edits. Loaded
 * lines taken out of the editor move to removedLines, which keeps the loaded set complete for that
 * comparison.
 */
#include "editedinvoice.h"

#include "platform/core/failure.h"
#include "platform/data/recordset.h"

#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Brellin {

namespace {

// The header's fields of the browse set, the edit model's values for them and the texts the
// header inputs show for them.
struct HeaderField {
    const char16_t *name;
    EditedValue EditedHeader::*value;
    QString EditedHeader::ShownTexts::*shown;
};
// Drives loading in EditedHeader::loaded() and EditedInvoice::stored() and the comparison in
// matchesStored(). EditedHeader::isChanged() names its fields by hand, so a new field has to be
// added there too.
const HeaderField kHeaderFields[] = {
    { u"CustomerID", &EditedHeader::customerId, &EditedHeader::ShownTexts::customer },
    { u"EmployeeID", &EditedHeader::employeeId, &EditedHeader::ShownTexts::salesName },
    { u"OrderDate", &EditedHeader::orderDate, &EditedHeader::ShownTexts::orderDate },
    { u"RequiredDate", &EditedHeader::requiredDate, &EditedHeader::ShownTexts::requiredDate },
    { u"Freight", &EditedHeader::freight, &EditedHeader::ShownTexts::freight },
};

// A line's fields of the browse set's lines and the edit model's values for them.
struct LineField {
    const char16_t *name;
    EditedValue EditedLine::*value;
};
// Used by matchesStored(); EditedLine::loaded() and isChanged() spell out the same four fields and
// must be kept in step. ProductName is left out, so a product renamed meanwhile does not count as
// a changed line.
const LineField kLineFields[] = {
    { u"ProductID", &EditedLine::productId },
    { u"UnitPrice", &EditedLine::unitPrice },
    { u"Quantity", &EditedLine::quantity },
    { u"Discount", &EditedLine::discount },
};

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isWholeNumber(const QVariant &v)
{
    return isNumber(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// Two values read from the database are the same stored value: both NULL, the same number
// (a whole number exactly, whatever its width), or the same value of one type.
bool sameStored(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull;
    // Compared as 64-bit integers because a double cannot tell 9007199254740993 from
    // 9007199254740992.
    if (isWholeNumber(a) && isWholeNumber(b))
        return a.toLongLong() == b.toLongLong();
    // A whole 3 equals a floating 3.0 here, with no tolerance for rounding.
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    if (a.typeId() == b.typeId())
        return a == b;
    // Different types that are not both numbers are compared as text, so 5 and "5" match.
    return a.toString() == b.toString();
}

} // namespace

EditedValue EditedValue::loaded(const QVariant &stored, const QString &shownText)
{
    EditedValue value;
    value.m_loaded = true;
    // A null that carries a type becomes a plain invalid QVariant. m_loaded still tells a loaded
    // NULL, which matchesStored() compares, from a value that was not loaded, which it skips.
    value.m_stored = stored.isNull() ? QVariant() : stored;
    value.m_shownText = shownText;
    return value;
}

std::optional<double> EditedValue::number() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    bool ok = false;
    // The C locale makes the point the decimal mark whatever locale the user runs.
    const double d = QLocale::c().toDouble(v.toString().trimmed(), &ok);
    if (ok)
        return d;
    return std::nullopt;
}

void EditedValue::setTyped(const QString &text, const QVariant &typed)
{
    // Comparing the text protects digits the display dropped: a stored 12.3456 shown as "12.35"
    // stays 12.3456 when the user types "13" and then "12.35" again.
    if (m_loaded && text == m_shownText) {
        revert();
        return;
    }
    m_changed = true;
    m_beyondRange = false;
    m_typedText = text;
    m_typed = typed.isNull() ? QVariant() : typed;
}

void EditedValue::setBeyondRange(const QString &text)
{
    // setTyped() clears the flag, so it must run first. Copying m_changed leaves a loaded value in
    // range when the text is the one shown for it.
    setTyped(text, text);
    m_beyondRange = m_changed;
}

void EditedValue::revert()
{
    m_changed = false;
    m_beyondRange = false;
    m_typed = QVariant();
    m_typedText.clear();
}

// The positions follow the grid's columns; 0, 2 and 6 (OrderID, ProductName, Amount) have no
// edited value. QStringList::value() gives an empty text past the end, which lets
// EditedInvoice::stored() pass an empty list.
EditedLine EditedLine::loaded(const Recordset &lines, const QStringList &shownTexts)
{
    EditedLine line;
    line.rowIdentity = lines.value(QStringLiteral("LineRowId"));
    line.productId
        = EditedValue::loaded(lines.value(QStringLiteral("ProductID")), shownTexts.value(1));
    line.productName = lines.value(QStringLiteral("ProductName")).toString();
    line.unitPrice
        = EditedValue::loaded(lines.value(QStringLiteral("UnitPrice")), shownTexts.value(3));
    line.quantity
        = EditedValue::loaded(lines.value(QStringLiteral("Quantity")), shownTexts.value(4));
    line.discount
        = EditedValue::loaded(lines.value(QStringLiteral("Discount")), shownTexts.value(5));
    return line;
}

bool EditedLine::isChanged() const
{
    return productId.isChanged() || unitPrice.isChanged() || quantity.isChanged()
        || discount.isChanged();
}

LineNumbers EditedLine::numbers() const
{
    // Tested before number(), since the text kept for such a value may still parse, or else would
    // count as 0.
    if (unitPrice.isBeyondRange() || quantity.isBeyondRange() || discount.isBeyondRange())
        throw Failure(QStringLiteral("Overflow"));
    return { unitPrice.number().value_or(0.0), quantity.number().value_or(0.0),
        discount.number().value_or(0.0) };
}

LineCheck EditedLine::check() const
{
    const auto positive = [](const EditedValue &v) {
        const auto n = v.number();
        return n && *n > 0;
    };
    // The range flag comes before the sign test, so a huge negative price reports
    // UnitPriceOverflow and not UnitPrice.
    if (unitPrice.isBeyondRange())
        return LineCheck::UnitPriceOverflow;
    if (!positive(unitPrice))
        return LineCheck::UnitPrice;
    if (quantity.isBeyondRange())
        return LineCheck::QuantityOverflow;
    if (!positive(quantity))
        return LineCheck::Quantity;
    // An empty discount fails here although numbers() would count it as 0. Both ends pass: 0 and 1
    // are accepted, 1.01 is not.
    const auto d = discount.number();
    if (discount.isBeyondRange() || !d || *d < 0 || *d > 1)
        return LineCheck::Discount;
    // The total is computed just for its exception; the range flags were ruled out above, so
    // numbers() itself does not throw here.
    try {
        lineTotal(numbers());
    } catch (const Failure &) {
        return LineCheck::AmountOverflow;
    }
    return LineCheck::Passed;
}

EditedHeader EditedHeader::loaded(const Recordset &orders, const ShownTexts &shown)
{
    EditedHeader header;
    header.orderId = orders.value(QStringLiteral("OrderID"));
    // The results of these two conversions are dropped: they are called to throw for keys the
    // window cannot edit.
    toOrderNumberOrThrow(header.orderId.toDouble());
    toInt16OrThrow(orders.value(QStringLiteral("EmployeeID")).toDouble());
    for (const HeaderField &field : kHeaderFields)
        header.*field.value
            = EditedValue::loaded(orders.value(QString::fromUtf16(field.name)), shown.*field.shown);
    return header;
}

bool EditedHeader::isChanged() const
{
    return customerId.isChanged() || employeeId.isChanged() || orderDate.isChanged()
        || requiredDate.isChanged() || freight.isChanged();
}

// Fills the header without the key range checks of EditedHeader::loaded(), so those do not stop an
// order from being read here.
EditedInvoice EditedInvoice::stored(const Recordset &orders)
{
    EditedInvoice invoice;
    invoice.header.orderId = orders.value(QStringLiteral("OrderID"));
    for (const HeaderField &field : kHeaderFields)
        invoice.header.*field.value
            = EditedValue::loaded(orders.value(QString::fromUtf16(field.name)), {});
    Recordset lines = orders.chapter();
    for (lines.moveFirst(); !lines.eof(); lines.moveNext())
        invoice.lines.append(EditedLine::loaded(lines, {}));
    return invoice;
}

QList<EditedLine> EditedInvoice::loadedLines() const
{
    QList<EditedLine> loaded;
    for (const EditedLine &line : lines) {
        if (!line.isNew())
            loaded.append(line);
    }
    loaded.append(removedLines);
    return loaded;
}

bool EditedInvoice::matchesStored(const Recordset &order) const
{
    if (!order.hasCurrent() || !sameStored(order.value(QStringLiteral("OrderID")), header.orderId))
        return false;
    for (const HeaderField &field : kHeaderFields) {
        const EditedValue &value = header.*field.value;
        if (value.isLoaded()
            && !sameStored(order.value(QString::fromUtf16(field.name)), value.stored()))
            return false;
    }
    const QList<EditedLine> loaded = loadedLines();
    Recordset stored = order.chapter();
    // Equal counts plus a match for each stored line make the two sets equal, as row identities
    // are distinct. If one line was deleted and another added, the count agrees but the new
    // identity is not found below.
    if (stored.recordCount() != loaded.size())
        return false;
    for (stored.moveFirst(); !stored.eof(); stored.moveNext()) {
        const QVariant identity = stored.value(QStringLiteral("LineRowId"));
        const auto line = std::find_if(loaded.begin(), loaded.end(),
            [&](const EditedLine &l) { return sameStored(l.rowIdentity, identity); });
        if (line == loaded.end())
            return false;
        for (const LineField &field : kLineFields) {
            const EditedValue &value = (*line).*field.value;
            if (value.isLoaded()
                && !sameStored(stored.value(QString::fromUtf16(field.name)), value.stored()))
                return false;
        }
    }
    return true;
}

int EditedInvoice::savedLineCount() const
{
    int n = 0;
    while (n < lines.size() && lines[n].hasProduct())
        ++n;
    return n;
}

void EditedInvoice::removeLine(int index)
{
    if (index < 0 || index >= lines.size())
        return;
    // A line the user added has no stored row to delete, so it just disappears.
    if (!lines[index].isNew())
        removedLines.append(lines[index]);
    lines.removeAt(index);
}

void EditedInvoice::clearLine(int index)
{
    if (index < 0 || index >= lines.size())
        return;
    if (!lines[index].isNew())
        removedLines.append(lines[index]);
    // The fresh line keeps the place, so the indexes of the lines below do not shift. It has no
    // row identity, so clearing it again adds nothing to removedLines.
    lines[index] = EditedLine();
}

double EditedInvoice::subtotal() const
{
    std::vector<LineNumbers> numbers;
    for (int i = 0; i < savedLineCount(); ++i)
        numbers.push_back(lines[i].numbers());
    return orderTotal(numbers);
}

bool EditedInvoice::isChanged() const
{
    if (header.isChanged() || !removedLines.isEmpty())
        return true;
    // A new line counts as a change once it has a product; an empty one at the end is not reached.
    for (int i = 0; i < savedLineCount(); ++i) {
        if (lines[i].isNew() || lines[i].isChanged())
            return true;
    }
    return false;
}

QVariant typedPrice(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    return leadingNumber(text);
}

QVariant typedWholeNumber(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const double n = roundHalfEven(leadingNumber(text));
    // The bound lies just under the 64-bit limit of about 9.22e18, which keeps the cast below
    // defined. Written as a negation, it refuses NaN too.
    if (!(std::fabs(n) < 9.2e18))
        throw Failure(QStringLiteral("Overflow"));
    return qlonglong(n);
}

QVariant typedDiscount(const QString &text)
{
    if (text.isEmpty())
        return {};
    // The first piece that is not empty decides the result, so "%12" reads like "12%".
    for (const QString &piece : text.split(u'%')) {
        if (piece.isEmpty())
            continue;
        // Digits with at most one point: the fraction is the same digits a hundredth down.
        bool digit = false;
        for (QChar c : piece) {
            if (c >= u'0' && c <= u'9')
                digit = true;
            else if (c != u'.')
                return text;
        }
        if (!digit || piece.count(u'.') > 1)
            return text;
        // Appending the exponent gives one correctly rounded conversion: "12.5%" is parsed as
        // "12.5e-2", which is 0.125.
        const QByteArray decimal = piece.toLatin1() + "e-2";
        double fraction = 0.0;
        const auto result
            = std::from_chars(decimal.constData(), decimal.constData() + decimal.size(), fraction);
        if (result.ec != std::errc())
            throw Failure(QStringLiteral("Overflow"));
        return fraction;
    }
    // Reached when the text consists of percent signs alone.
    return 0.0;
}

} // namespace Brellin
