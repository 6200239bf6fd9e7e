#pragma once

// The invoice being added or edited, held apart from any widget.
//
// It holds the header and the lines of the invoice as the database gave them: every value
// with its stored type and value (the QVariant the recordset returned: invalid for NULL, a
// qlonglong, a double or a QString), the text the window showed for it when editing began,
// and, once the user changed it, the value the user typed. A value the user did not change
// is never written: an edited invoice is saved by writing exactly the changed values of its
// header and of its loaded lines, inserting the lines the user added and deleting the loaded
// lines the user removed. Each loaded line keeps the row identity of the stored line it came
// from (the dialect's lineRowIdentity, LineRowId in the browse set), so the save touches
// those lines and no other line of the order.
//
// The line editor's grid and the header inputs show it; the line amounts, the totals, the
// validation and the writer read it. A check for changes made by another program since the
// invoice was loaded compares the stored values kept here with the database's.

#include "platform/core/numberrules.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

namespace Brellin {

class Recordset;

// One value of the edited invoice: as loaded from the database, and as typed by the user.
class EditedValue {
public:
    // A value of a new invoice or a new line: nothing stored; empty until typed.
    EditedValue() = default;
    // A value as the database holds it, and the text the window showed for it.
    static EditedValue loaded(const QVariant &stored, const QString &shownText);

    bool isLoaded() const { return m_loaded; }
    // True once the user gave it a value other than the one loaded (for a value that was
    // not loaded: once the user typed one).
    bool isChanged() const { return m_changed; }
    // The stored value (invalid for NULL and for a value that was not loaded).
    const QVariant &stored() const { return m_stored; }
    // The text shown for the stored value when editing began.
    const QString &shownText() const { return m_shownText; }
    // The text the user sees now: the typed one once changed, else the shown one.
    QString text() const { return m_changed ? m_typedText : m_shownText; }

    // The value to write: the typed value once changed, else the stored one. Invalid (NULL)
    // for an empty value.
    QVariant value() const { return m_changed ? m_typed : m_stored; }
    bool isEmpty() const { return !value().isValid() || value().isNull(); }
    // The number the value holds: a number as it is, a text that spells a number read as the
    // database reads it; nullopt for an empty value and for one that spells no number.
    std::optional<double> number() const;

    // The user made the value read text, meaning typed (invalid: empty). A loaded value whose
    // text is again the one shown when editing began is the stored value again, unchanged.
    void setTyped(const QString &text, const QVariant &typed);
    // The user typed text, a number beyond the range of the value's type: the value holds the
    // text, which spells no number to the amounts and which the checks refuse.
    void setBeyondRange(const QString &text);
    bool isBeyondRange() const { return m_changed && m_beyondRange; }
    // Forgets what was typed: the loaded value again (or empty).
    void revert();

private:
    QVariant m_stored;
    QString m_shownText;
    QVariant m_typed;
    QString m_typedText;
    bool m_loaded = false;
    bool m_changed = false;
    bool m_beyondRange = false;
};

// How a line fails the checks of a save, in the order they are made: a unit price or a
// quantity beyond the range of its type, or not greater than 0; a discount outside 0 to 100 %;
// an amount beyond the currency range.
enum class LineCheck {
    Passed,
    UnitPriceOverflow,
    UnitPrice,
    QuantityOverflow,
    Quantity,
    Discount,
    AmountOverflow
};

// One line of the edited invoice.
struct EditedLine {
    // The identity of the stored line it came from; invalid for a line the user added.
    QVariant rowIdentity;
    EditedValue productId;
    QString productName;
    EditedValue unitPrice;
    EditedValue quantity;
    EditedValue discount; // a fraction of 1

    // A loaded line from the current row of the browse set's lines (LineRowId, ProductID,
    // ProductName, UnitPrice, Quantity, Discount) and the texts the browse grid shows for it,
    // one per column of the lines (OrderID, ProductID, ProductName, UnitPrice, Quantity,
    // Discount, Amount).
    static EditedLine loaded(const Recordset &lines, const QStringList &shownTexts);

    bool isNew() const { return !rowIdentity.isValid(); }
    bool hasProduct() const { return !productId.isEmpty(); }
    bool isChanged() const;
    // Unit price, quantity and discount for the amounts; an empty value counts as 0. Throws
    // Failure("Overflow") when one of them was typed beyond the range of its type.
    LineNumbers numbers() const;
    // The first check of a save that the line fails.
    LineCheck check() const;
};

// The header of the edited invoice.
struct EditedHeader {
    // The OrderID as stored (its stored type kept); invalid for a new invoice.
    QVariant orderId;
    EditedValue customerId; // shown: the company name
    EditedValue employeeId; // shown: the sales person's name
    EditedValue orderDate; // typed: a QDate; shown: the display date, empty for none
    EditedValue requiredDate; // the same
    EditedValue freight; // typed: a double

    // The texts the header inputs show for a loaded header, in the fields' order: the company
    // name, the sales person's name, the two dates (empty for none) and the freight.
    struct ShownTexts {
        QString customer;
        QString salesName;
        QString orderDate;
        QString requiredDate;
        QString freight;
    };

    // The header of the current row of the browse set (OrderID, CustomerID, EmployeeID,
    // OrderDate, RequiredDate, Freight) and the texts the inputs show for it. Throws Failure
    // when its OrderID is not an order number or its EmployeeID is beyond the range the window
    // keeps sales persons' keys in, which the window cannot edit.
    static EditedHeader loaded(const Recordset &orders, const ShownTexts &shown);

    bool isChanged() const;
};

// The invoice: its header, its lines in the editor's order (row r of the line editor is line
// r - 1), and the loaded lines the user removed (as they were loaded).
class EditedInvoice {
public:
    EditedHeader header;
    QList<EditedLine> lines;
    QList<EditedLine> removedLines;

    // The order the browse set stands on, as stored (its header and the lines of its chapter
    // ChildCMD), nothing changed: what a deletion checks against.
    static EditedInvoice stored(const Recordset &orders);

    bool isNew() const { return !header.orderId.isValid(); }
    // The lines loaded from the database, whether the user kept, changed or removed them.
    QList<EditedLine> loadedLines() const;
    // True when an order of the browse set's shape (the current row of order, with its lines
    // in ChildCMD) still holds every value this invoice loaded, and exactly the lines it
    // loaded: no one changed, deleted or added a line or a header value since it was loaded.
    bool matchesStored(const Recordset &order) const;
    // The lines a save writes: from the first down to, not including, the first line
    // without a product.
    int savedLineCount() const;
    // Removes a line; a loaded one is deleted by the save.
    void removeLine(int index);
    // Makes a line a new empty one; a loaded one is deleted by the save.
    void clearLine(int index);
    // The order total of the saved lines (the number rules' orderTotal). Throws
    // Failure("Overflow") for amounts beyond the currency range and for a line with a number
    // typed beyond the range of its type.
    double subtotal() const;
    bool isChanged() const;
};

// What a typed text means, as the line editor and the freight box hand it to the model.
// A unit price or a freight: the leading number (an empty text: empty).
QVariant typedPrice(const QString &text);
// A quantity or a product number: a whole number (an empty text: empty). The Quantity
// column's editor refuses the decimal point, so a stored fractional quantity is either kept
// as it is or typed over; a text with a point that reaches here all the same is rounded
// halves to even, as the whole-number column keeps it. Throws Failure("Overflow") beyond the
// range of 64-bit whole numbers.
QVariant typedWholeNumber(const QString &text);
// A discount typed as a percentage ("12.345%"): the fraction its decimal digits spell
// (0.12345, the double nearest to that decimal, not 12.345 / 100); "%" alone is 0; an empty
// text is empty; a text whose number is no number (a lone ".") stays that text, which the
// checks refuse.
QVariant typedDiscount(const QString &text);

} // namespace Brellin
