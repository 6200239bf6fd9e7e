#pragma once

#include "einvoiceterms.h"

#include "platform/core/numberrules.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace Brellin {

// The European e-invoice of one order (EN 16931): its parties, lines, document charges, VAT
// breakdown and totals, every amount in cents. Both writers (CII, UBL) write this one model,
// so the two files of an order always carry the same figures as its printed invoice.

using Cents = qint64;

// An amount in cents as a decimal text with two decimals ("1863.40", "-0.05").
QString centsText(Cents cents);
// A decimal number as a text with at most the given decimals and no trailing zeros ("14.4",
// "12", "0.0225").
QString decimalText(double value, int maxDecimals);

// A database text as XML may carry it: without the control characters XML has no place for
// (tab, line feed and carriage return stay) and without unpaired surrogates.
QString xmlText(const QString &text);

// The figures of one order as the invoice sources read them.
struct OrderFigures {
    struct Line {
        QString productId;
        QString productName;
        LineNumbers numbers;
    };
    OrderNumber orderId = 0;
    std::optional<QDate> orderDate;
    std::optional<QDate> shippedDate;
    double freight = 0.0;
    QString customerId;
    QString companyName;
    QString address;
    QString city;
    QString postalCode;
    QString country; // as the Country column holds it; empty when there is no such column
    QString buyerVatId; // the customer's VAT identifier, where the database holds one
    std::vector<Line> lines;
};

struct EInvoiceParty {
    QString id; // BT-29 / BT-46
    QString name;
    QString street;
    QString postcode;
    QString city;
    QString country; // ISO 3166-1 alpha-2
    QString vatId; // BT-31 / BT-48, with the country prefix
    QString taxNumber; // BT-32: the seller's tax number when it is not a VAT identifier
    QString email; // BT-34 / BT-49
};

struct EInvoiceLine {
    int lineId = 0;
    QString productId;
    QString productName;
    QString quantity; // decimal text
    QString grossPrice; // the unit price before the line's discount (decimal text)
    QString priceDiscount; // the discount off the unit price, empty when none
    QString netPrice; // the unit price after the discount
    Cents netAmount = 0; // the line amount as the browse grid shows it
};

// The VAT treatment shared by every line and charge, and its one breakdown.
struct EInvoiceVat {
    QString category; // S, Z, E, AE, K, G, O
    QString rate; // decimal text; empty for category O, which has none
    QString exemptionReason;
    QString exemptionCode; // VATEX code, empty when none
    Cents basis = 0;
    Cents tax = 0;
};

struct EInvoiceCharge {
    Cents amount = 0;
    QString reason; // "Freight"
    QString reasonCode; // UNTDID 7161: "FC"
};

struct EInvoiceTotals {
    Cents lineTotal = 0; // BT-106
    Cents chargeTotal = 0; // BT-108
    Cents allowanceTotal = 0; // BT-107
    Cents taxBasisTotal = 0; // BT-109
    Cents taxTotal = 0; // BT-110
    Cents grandTotal = 0; // BT-112
    Cents duePayable = 0; // BT-115
};

struct EInvoice {
    QString number; // BT-1
    QDate issueDate; // BT-2
    QString typeCode = QStringLiteral("380");
    QString currency;
    std::optional<QDate> deliveryDate; // BT-72
    std::optional<QDate> dueDate; // BT-9
    QString paymentTerms; // BT-20
    bool deliverToBuyer = false; // a deliver-to address (the buyer's), as category K needs
    EInvoiceParty seller;
    EInvoiceParty buyer;
    std::vector<EInvoiceLine> lines;
    std::vector<EInvoiceCharge> charges;
    EInvoiceVat vat;
    EInvoiceTotals totals;
};

// The e-invoice of the order on the terms. Throws Failure naming the order and what is
// missing or beyond range (a property not set, no date, no lines, no buyer country, an
// amount too large), and nothing is made.
EInvoice makeEInvoice(const OrderFigures &order, const EInvoiceTerms &terms);

// The message that begins every refusal of an order: "The order N cannot be made an
// e-invoice: ".
QString refusalPrefix(OrderNumber orderId);

} // namespace Brellin
