/*
 * Builds the checked e-invoice model from an order's figures and the seller's terms.
 * makeEInvoice() settles the VAT category first, as it decides which identifiers, rate and
 * exemption texts are needed, then adds the parties, lines, freight, totals and payment terms.
 * Amounts are summed as whole cents, so totals agree exactly with the rounded lines. The first
 * rule an order breaks ends the work with a Failure that names the order, so a caller does not get
 * a half-filled invoice. The text helpers at the end of the helpers' section turn cents, decimals
 * and free text into their written form.
 */
#include "einvoicemodel.h"

#include "countrycodes.h"

#include "platform/core/failure.h"

#include <cmath>
#include <limits>

namespace Brellin {

namespace {

// The largest amount an e-invoice carries: the currency type's range, in cents.
constexpr Cents kMaxCents = 92233720368547758;

// A refusal of the order: what is missing or wrong, after the order's number.
[[noreturn]] void refuse(OrderNumber orderId, const QString &what)
{
    // Does not return, so callers may use an optional straight after the check that refuses its
    // empty state.
    throw Failure(refusalPrefix(orderId) + what);
}

// Gives the part after the prefix, such as "the currency is not set (set the property
// InvoiceCurrency).", so the user learns which property to fill.
QString missingProperty(const QString &what, const char *property)
{
    return what + QStringLiteral(" is not set (set the property ") + QLatin1StringView(property)
        + QStringLiteral(").");
}

// Ten-thousandths of a value kept to four decimals, exact ties to even.
qint64 tenThousandths(double value)
{
    // Scaling by 10000 can leave a small binary error, so the product is rounded and not cut off.
    return qint64(std::llround(currencyValue(value) * 10000.0));
}

// Ten-thousandths to cents, halves to the even neighbour.
Cents centsOfTenThousandths(qint64 units)
{
    qint64 cents = units / 100;
    qint64 rest = units % 100;
    // C++ division cuts towards zero, so a negative rest is moved into 0 to 99 and the cents go
    // one down. For -250 this turns -2 and -50 into -3 and 50; the tie rule below then goes up to
    // the even -2.
    if (rest < 0) {
        rest += 100;
        --cents;
    }
    // Above half goes up; exactly half goes up only from an odd number: 250 gives 2 and 350 gives
    // 4.
    if (rest > 50 || (rest == 50 && (cents & 1)))
        ++cents;
    return cents;
}

Cents checkedSum(OrderNumber orderId, Cents a, Cents b)
{
    Cents sum = 0;
    // The overflow test comes first, so the range is compared only on a valid sum. kMaxCents is
    // about a hundredth of what 64 bits hold, so two amounts within the range cannot overflow
    // here.
    if (__builtin_add_overflow(a, b, &sum) || sum > kMaxCents || sum < -kMaxCents)
        refuse(orderId, QStringLiteral("its amounts are beyond the range of an amount."));
    return sum;
}

// The VAT rate in hundredths of a percent, or empty for a text that is no such rate.
std::optional<qint64> rateHundredths(const QString &text)
{
    bool ok = false;
    const double rate = text.trimmed().toDouble(&ok);
    if (!ok || !(rate >= 0.0) || rate > 100.0)
        return std::nullopt;
    const double hundredths = rate * 100.0;
    const double whole = std::round(hundredths);
    // The tolerance absorbs binary error, as 0.07 x 100 is not exactly 7. A third decimal is still
    // refused: 7.125 gives 712.5, which is 0.5 from a whole number, while 7.5 gives 750.
    if (std::abs(hundredths - whole) > 1e-6)
        return std::nullopt;
    return qint64(whole);
}

// The tax of a basis at a rate: basis x rate / 100, rounded to the cent, halves away from
// zero, as the standard's rule computes it.
Cents taxOf(Cents basis, qint64 hundredths)
{
    // Needs 128 bits: an amount near kMaxCents times a rate of up to 10000 exceeds 64 bits.
    const __int128 product = __int128(basis) * hundredths; // cents x 1/10000
    const __int128 magnitude = product < 0 ? -product : product;
    __int128 cents = magnitude / 10000;
    // Rounding the magnitude makes both signs alike: 150 cents at 19% (1900) give 285000, so 28
    // with a rest of 5000, hence 29; -150 cents give -29.
    if (magnitude % 10000 >= 5000)
        ++cents;
    return Cents(product < 0 ? -cents : cents);
}

// The VAT identifier as an e-invoice writes it: with its country prefix; a Saudi number of 15
// digits gets "SA".
std::optional<QString> prefixedVatId(const QString &vatId)
{
    // Inner blanks go too, so "DE 123 456 789" becomes "DE123456789".
    const QString id = vatId.simplified().remove(u' ');
    if (isSaudiVatNumber(id))
        return QStringLiteral("SA") + id;
    // Greece uses EL for VAT but GR in ISO 3166-1, so EL is allowed beside the country list. Only
    // the prefix is checked, in capitals as given, and something must follow it: "de123" and a
    // bare "DE" are refused.
    if (id.size() > 2 && (isCountryCode(id.left(2)) || id.left(2) == u"EL"))
        return id;
    return std::nullopt;
}

// What a VAT category demands of an invoice and adds to it. makeEInvoice() reads most of its
// category rules from here, but tests for S, K and O by code where the rate, the delivery or the
// identifiers differ.
struct CategoryRule {
    const char *code;
    bool exemption; // a reason is written (and the rate is 0, or none for O)
    // Null with exemption set means there is no fallback, so the terms must give the reason, as
    // for E.
    const char *defaultReason; // the standard's text when VatExemptionReason is empty
    // Null when no code is written; otherwise it is written even if the terms give their own
    // reason text.
    const char *exemptionCode;
    bool buyerVatId; // the buyer's VAT identifier is required
};

// A new row also needs its code added to the refusal text in makeEInvoice(), which lists the
// categories by hand.
constexpr CategoryRule kCategories[] = {
    { "S", false, nullptr, nullptr, false },
    { "Z", false, nullptr, nullptr, false },
    { "E", true, nullptr, nullptr, false },
    { "AE", true, "Reverse charge", "VATEX-EU-AE", true },
    { "K", true, "Intra-community supply", "VATEX-EU-IC", true },
    { "G", true, "Export outside the EU", "VATEX-EU-G", false },
    { "O", true, "Not subject to VAT", "VATEX-EU-O", false },
};

// Compares letter case, so the caller passes the code in capitals. The pointer refers to the
// constant table and stays valid; null means an unknown category.
const CategoryRule *categoryRule(const QString &code)
{
    for (const CategoryRule &rule : kCategories)
        if (code == QLatin1StringView(rule.code))
            return &rule;
    return nullptr;
}

// Checks the form only, three letters from A to Z; no list of currencies is consulted. The range
// test also refuses capitals outside ASCII, which QChar::isUpper() would accept.
bool isCurrencyCode(const QString &code)
{
    if (code.size() != 3)
        return false;
    for (QChar c : code)
        if (c < u'A' || c > u'Z')
            return false;
    return true;
}

// Takes the seller from the terms alone. Name, country and VAT identifier are required; street,
// postcode, city and email may stay empty. vatIdentified is false for category O, where the
// identifier is stored as a plain tax number and needs no country prefix.
EInvoiceParty sellerOf(OrderNumber orderId, const EInvoiceTerms &terms, bool vatIdentified)
{
    EInvoiceParty seller;
    seller.name = terms.sellerName.trimmed();
    if (seller.name.isEmpty())
        refuse(orderId, missingProperty(QStringLiteral("the seller's name"), "SellerName"));
    seller.country = terms.sellerCountry.trimmed().toUpper();
    if (seller.country.isEmpty())
        refuse(orderId, missingProperty(QStringLiteral("the seller's country"), "SellerCountry"));
    // The seller's country must be a code in any letter case; names such as "Germany" are accepted
    // for the buyer only.
    if (!isCountryCode(seller.country))
        refuse(orderId,
            QStringLiteral("the seller's country '%1' is no ISO 3166-1 country code (set the "
                           "property SellerCountry to a code such as DE).")
                .arg(terms.sellerCountry));
    seller.street = terms.sellerStreet.trimmed();
    seller.postcode = terms.sellerPostcode.trimmed();
    seller.city = terms.sellerCity.trimmed();
    seller.email = terms.sellerEmail.trimmed();
    const QString vatId = terms.sellerVatId.trimmed();
    if (vatId.isEmpty())
        refuse(
            orderId, missingProperty(QStringLiteral("the seller's VAT identifier"), "SellerVatId"));
    if (vatIdentified) {
        const std::optional<QString> prefixed = prefixedVatId(vatId);
        if (!prefixed)
            refuse(orderId,
                QStringLiteral("the seller's VAT identifier '%1' does not begin with its "
                               "country code (set the property SellerVatId as DE123456789).")
                    .arg(vatId));
        seller.vatId = *prefixed;
    } else {
        // Not subject to VAT: no VAT identifier, the seller is known by its tax number.
        seller.id = vatId;
        seller.taxNumber = vatId;
    }
    return seller;
}

EInvoiceParty buyerOf(const OrderFigures &order)
{
    EInvoiceParty buyer;
    buyer.id = order.customerId.trimmed();
    buyer.name = order.companyName.trimmed();
    if (buyer.name.isEmpty())
        refuse(order.orderId,
            QStringLiteral("the customer '%1' has no company name.").arg(order.customerId));
    if (order.country.trimmed().isEmpty())
        refuse(order.orderId,
            QStringLiteral("the customer '%1' has no country.").arg(order.customerId));
    // The order's country is free database text, so names are accepted as well as codes.
    const std::optional<QString> country = countryCode(order.country);
    if (!country)
        refuse(order.orderId,
            QStringLiteral("the country '%1' of the customer '%2' is no ISO 3166-1 code or "
                           "country name.")
                .arg(order.country, order.customerId));
    buyer.country = *country;
    buyer.street = order.address.trimmed();
    buyer.city = order.city.trimmed();
    buyer.postcode = order.postalCode.trimmed();
    // A missing identifier is accepted here, since only makeEInvoice() knows whether the category
    // needs one. One that is present must carry its prefix, even for category O, which drops it
    // afterwards.
    if (!order.buyerVatId.trimmed().isEmpty()) {
        const std::optional<QString> vatId = prefixedVatId(order.buyerVatId);
        if (!vatId)
            refuse(order.orderId,
                QStringLiteral("the VAT identifier '%1' of the customer '%2' does not begin "
                               "with its country code.")
                    .arg(order.buyerVatId, order.customerId));
        buyer.vatId = *vatId;
    }
    return buyer;
}

// Turns one order line into its e-invoice form. Input checks stand before the try block so their
// own messages survive, while a Failure from the amount helpers is reworded to name the line. A
// negative quantity is allowed and can give a negative amount; a negative price is not.
EInvoiceLine lineOf(OrderNumber orderId, int lineId, const OrderFigures::Line &source)
{
    const LineNumbers &n = source.numbers;
    if (!std::isfinite(n.unitPrice) || n.unitPrice < 0.0)
        refuse(orderId,
            QStringLiteral("line %1 has the unit price %2; a price is not negative.")
                .arg(lineId)
                .arg(generalNumber(n.unitPrice)));
    if (!std::isfinite(n.discount) || n.discount < 0.0 || n.discount > 1.0)
        refuse(orderId,
            QStringLiteral("line %1 has the discount %2; a discount lies between 0 and 1.")
                .arg(lineId)
                .arg(generalNumber(n.discount)));
    if (!std::isfinite(n.quantity) || std::abs(n.quantity) > 1e12)
        refuse(orderId,
            QStringLiteral("line %1 has the quantity %2, beyond the range of a quantity.")
                .arg(lineId)
                .arg(generalNumber(n.quantity)));
    EInvoiceLine line;
    line.lineId = lineId;
    line.productId = source.productId;
    line.productName = source.productName.trimmed();
    if (line.productName.isEmpty())
        line.productName = source.productId;
    try {
        // The amount comes from lineAmount() on the source numbers, not from the net price below,
        // whose rounding to four decimals would be multiplied by the quantity.
        line.netAmount = Cents(std::llround(lineAmount(n) * 100.0));
        const qint64 gross = tenThousandths(n.unitPrice);
        const qint64 net = tenThousandths(n.unitPrice * (1.0 - n.discount));
        line.grossPrice = decimalText(double(gross) / 10000.0, 4);
        line.netPrice = decimalText(double(net) / 10000.0, 4);
        // Taken from the two rounded prices, so gross less discount gives net exactly: a price of
        // 10 at discount 0.15 gives 10, 8.5 and 1.5. No discount is written when both prices round
        // to the same value.
        if (gross != net)
            line.priceDiscount = decimalText(double(gross - net) / 10000.0, 4);
    } catch (const Failure &) {
        refuse(orderId,
            QStringLiteral("the amount of line %1 is beyond the range of an amount.").arg(lineId));
    }
    // Near the limit doubles lie 16 apart, so an amount at the top of the range can round to
    // 92233720368547760, just above kMaxCents.
    if (line.netAmount > kMaxCents || line.netAmount < -kMaxCents)
        refuse(orderId,
            QStringLiteral("the amount of line %1 is beyond the range of an amount.").arg(lineId));
    line.quantity = decimalText(n.quantity, 4);
    return line;
}

} // namespace

// Shared with orderEInvoice(), so all these refusals begin alike; the text added after it starts
// in lower case.
QString refusalPrefix(OrderNumber orderId)
{
    return QStringLiteral("The order %1 cannot be made an e-invoice: ").arg(orderId);
}

QString centsText(Cents cents)
{
    const bool negative = cents < 0;
    // The sign is kept apart because -5 / 100 is 0 and would lose it: -5 gives "-0.05". Negating
    // as unsigned also holds for the lowest 64-bit value, which has no positive counterpart.
    const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) + u'.'
        + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// Drops the characters XML 1.0 does not allow, even when escaped. Markup characters such as < and
// & pass through unchanged.
QString xmlText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A valid surrogate pair is copied as one, and ++i steps over its second half, which the
        // next branch would otherwise drop as a lone surrogate.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out.append(c);
            out.append(text[++i]);
        } else if (c.isSurrogate() || (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF) {
            continue;
        } else {
            out.append(c);
        }
    }
    return out;
}

QString decimalText(double value, int maxDecimals)
{
    QString text = QString::number(value, 'f', maxDecimals);
    // Only zeros after a decimal point may go; without this test "100" written with no decimals
    // would shrink to "1".
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // A tiny negative value can round to "-0.0000", which the trimming above leaves as "-0".
    if (text == u"-0")
        text = QStringLiteral("0");
    return text;
}

EInvoice makeEInvoice(const OrderFigures &order, const EInvoiceTerms &terms)
{
    const OrderNumber orderId = order.orderId;
    EInvoice invoice;
    invoice.number = QString::number(orderId);

    // The VAT treatment first: it decides what the seller must have.
    const QString category = terms.vatCategory.trimmed().toUpper();
    if (category.isEmpty())
        refuse(orderId, missingProperty(QStringLiteral("the VAT category"), "VatCategory"));
    const CategoryRule *rule = categoryRule(category);
    if (!rule)
        refuse(orderId,
            QStringLiteral("the VAT category '%1' is none of S, Z, E, AE, K, G and O (set the "
                           "property VatCategory).")
                .arg(terms.vatCategory));
    invoice.vat.category = category;
    // Stays 0 outside category S, so taxOf() gives no tax there.
    qint64 rate = 0;
    if (category == u"S") {
        if (terms.vatRate.trimmed().isEmpty())
            refuse(orderId, missingProperty(QStringLiteral("the VAT rate"), "VatRate"));
        const std::optional<qint64> r = rateHundredths(terms.vatRate);
        if (!r || *r == 0)
            refuse(orderId,
                QStringLiteral("the VAT rate '%1' is no percentage above 0 with at most two "
                               "decimals (set the property VatRate).")
                    .arg(terms.vatRate));
        rate = *r;
        invoice.vat.rate = decimalText(double(rate) / 100.0, 2);
    } else {
        const QString given = terms.vatRate.trimmed();
        // An empty optional is unequal to 0, so a text that is no rate is refused as well; "0" and
        // "0.00" pass.
        if (!given.isEmpty() && rateHundredths(given) != qint64(0))
            refuse(orderId,
                QStringLiteral("the VAT category %1 has no VAT, but the VAT rate is %2 (set the "
                               "property VatRate to 0 or clear it).")
                    .arg(category, given));
        // Category O carries no rate at all, not even 0.
        if (category != u"O")
            invoice.vat.rate = QStringLiteral("0");
    }
    if (rule->exemption) {
        invoice.vat.exemptionReason = terms.vatExemptionReason.trimmed();
        if (invoice.vat.exemptionReason.isEmpty()) {
            if (!rule->defaultReason)
                refuse(orderId,
                    missingProperty(
                        QStringLiteral("the reason of the VAT exemption"), "VatExemptionReason"));
            invoice.vat.exemptionReason = QString::fromLatin1(rule->defaultReason);
        }
        if (rule->exemptionCode)
            invoice.vat.exemptionCode = QString::fromLatin1(rule->exemptionCode);
    }

    invoice.seller = sellerOf(orderId, terms, category != u"O");
    invoice.currency = terms.currency.trimmed().toUpper();
    if (invoice.currency.isEmpty())
        refuse(orderId, missingProperty(QStringLiteral("the currency"), "InvoiceCurrency"));
    if (!isCurrencyCode(invoice.currency))
        refuse(orderId,
            QStringLiteral("the currency '%1' is no ISO 4217 code (set the property "
                           "InvoiceCurrency to a code such as EUR).")
                .arg(terms.currency));

    if (!order.orderDate || !order.orderDate->isValid())
        refuse(orderId, QStringLiteral("it has no order date."));
    invoice.issueDate = *order.orderDate;
    // A missing or invalid shipped date is simply left out; only category K below insists on one.
    if (order.shippedDate && order.shippedDate->isValid())
        invoice.deliveryDate = order.shippedDate;
    invoice.buyer = buyerOf(order);
    if (rule->buyerVatId && invoice.buyer.vatId.isEmpty())
        refuse(orderId,
            QStringLiteral("the VAT category %1 needs the buyer's VAT identifier, and the "
                           "customer '%2' has none.")
                .arg(category, order.customerId));
    if (category == u"O")
        invoice.buyer.vatId.clear(); // not subject to VAT: no VAT identifiers at all
    if (category == u"K") {
        if (!invoice.deliveryDate)
            refuse(orderId,
                QStringLiteral("an intra-community supply needs the delivery date, and the "
                               "order has no shipped date."));
        invoice.deliverToBuyer = true;
    }

    if (order.lines.empty())
        refuse(orderId, QStringLiteral("it has no lines."));
    int lineId = 0;
    for (const OrderFigures::Line &source : order.lines) {
        // Numbered from 1 before the checks, so a refusal names the same line number the invoice
        // would carry.
        EInvoiceLine line = lineOf(orderId, ++lineId, source);
        invoice.totals.lineTotal = checkedSum(orderId, invoice.totals.lineTotal, line.netAmount);
        invoice.lines.push_back(std::move(line));
    }

    // The upper bound keeps the scaling to ten-thousandths within 64 bits: 9.2e14 x 10000 is
    // 9.2e18, just under the limit of about 9.22e18.
    if (!std::isfinite(order.freight) || order.freight < 0.0 || order.freight > 9.2e14)
        refuse(orderId,
            QStringLiteral("the freight %1 is beyond the range of a charge.")
                .arg(generalNumber(order.freight)));
    // Ties go to the even cent here, unlike the tax: 32.385 is 323850 ten-thousandths and gives
    // 3238 cents.
    const Cents freight = centsOfTenThousandths(tenThousandths(order.freight));
    if (freight != 0) {
        invoice.charges.push_back({ freight, QStringLiteral("Freight"), QStringLiteral("FC") });
        invoice.totals.chargeTotal = freight;
    }

    EInvoiceTotals &t = invoice.totals;
    // The freight is part of the tax basis. Lines of 10000 cents and freight of 500 give a basis
    // of 10500, at 19% a tax of 1995 and a total of 12495.
    t.taxBasisTotal = checkedSum(orderId, t.lineTotal, t.chargeTotal - t.allowanceTotal);
    invoice.vat.basis = t.taxBasisTotal;
    invoice.vat.tax = taxOf(t.taxBasisTotal, rate);
    t.taxTotal = invoice.vat.tax;
    t.grandTotal = checkedSum(orderId, t.taxBasisTotal, t.taxTotal);
    t.duePayable = t.grandTotal;

    invoice.paymentTerms = terms.paymentTerms.trimmed();
    const QString days = terms.paymentDays.trimmed();
    if (!days.isEmpty()) {
        bool ok = false;
        const int n = days.toInt(&ok);
        // 0 makes the invoice due on its issue date, whereas an empty text leaves the due date
        // unset.
        if (!ok || n < 0 || n > 3650)
            refuse(orderId,
                QStringLiteral("the payment days '%1' are no whole number from 0 to 3650 (set "
                               "the property PaymentDays).")
                    .arg(terms.paymentDays));
        invoice.dueDate = invoice.issueDate.addDays(n);
    }
    // Tested last, when both the due date and the terms are known; a zero or negative total needs
    // neither.
    if (t.duePayable > 0 && !invoice.dueDate && invoice.paymentTerms.isEmpty())
        refuse(orderId,
            QStringLiteral("an amount due needs a due date or payment terms (set the property "
                           "PaymentDays or PaymentTerms)."));
    return invoice;
}

} // namespace Brellin
