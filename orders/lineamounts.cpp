/*
 * Carries line values from the grid's texts into the edited invoice and amounts back the other
 * way, and turns a failed check into a message with its column. Rows and lines are matched by
 * position alone, so takeGridTexts has to run before showAmounts, which indexes the invoice's
 * lines by grid row. Failures of the number rules end here: they become a beyond-range value or an
 * empty amount cell.
 */
#include "lineamounts.h"

#include "orders/flexgrid.h"
#include "orders/linekeyrules.h"
#include "platform/core/failure.h"
#include "platform/core/numberrules.h"

namespace Brellin::LineAmounts {

namespace {

// Takes a cell's text into a value of the invoice when it is not what the value reads already.
void takeText(EditedValue &value, const QString &text, QVariant (*meaning)(const QString &))
{
    // Leaving an unchanged text alone keeps the loaded number, which may hold more digits than its
    // text shows.
    if (text == value.text())
        return;
    try {
        value.setTyped(text, meaning(text));
    } catch (const Failure &) {
        value.setBeyondRange(text);
    }
}

} // namespace

void takeGridTexts(const FlexGrid &grid, EditedInvoice &invoice)
{
    const int rows = grid.rows() - 1;
    while (invoice.lines.size() < rows)
        invoice.lines.append(EditedLine());
    // Surplus lines go from the end, so whoever deletes a middle row must also remove its line;
    // otherwise the last line goes and the later texts land in the wrong lines.
    while (invoice.lines.size() > rows)
        invoice.removeLine(int(invoice.lines.size()) - 1);
    for (int r = 1; r <= rows; ++r) {
        EditedLine &line = invoice.lines[r - 1];
        takeText(line.productId, grid.textMatrix(r, LineColumn::ProductId), typedWholeNumber);
        line.productName = grid.textMatrix(r, LineColumn::ProductName);
        takeText(line.unitPrice, grid.textMatrix(r, LineColumn::UnitPrice), typedPrice);
        takeText(line.quantity, grid.textMatrix(r, LineColumn::Quantity), typedWholeNumber);
        takeText(line.discount, grid.textMatrix(r, LineColumn::Discount), typedDiscount);
    }
}

std::optional<double> showAmounts(FlexGrid &grid, const EditedInvoice &invoice)
{
    const int lines = invoice.savedLineCount();
    double sum = 0.0;
    bool complete = true;
    for (int r = 1; r <= lines; ++r) {
        QString amount;
        try {
            amount = signedNumber(editorAmount(invoice.lines[r - 1].numbers()));
            // The sum of what the column shows: each amount as its text reads.
            sum += leadingNumber(amount);
        } catch (const Failure &) {
            // An amount beyond the currency range shows none; the save refuses its line.
            complete = false;
        }
        // Written after a failure too, so the cell is emptied instead of keeping an old amount.
        grid.setTextMatrix(r, LineColumn::Amount, amount);
    }
    if (!complete)
        return std::nullopt;
    return sum;
}

std::optional<Refusal> refusalOf(LineCheck check)
{
    switch (check) {
    case LineCheck::Passed:
        return std::nullopt;
    case LineCheck::UnitPriceOverflow:
    case LineCheck::AmountOverflow:
        return Refusal { QStringLiteral("Overflow"), LineColumn::UnitPrice };
    case LineCheck::UnitPrice:
        return Refusal { QStringLiteral("Unit price must greater than 0"), LineColumn::UnitPrice };
    case LineCheck::QuantityOverflow:
        return Refusal { QStringLiteral("Overflow"), LineColumn::Quantity };
    case LineCheck::Quantity:
        return Refusal { QStringLiteral("Quantity must greater than 0"), LineColumn::Quantity };
    case LineCheck::Discount:
        return Refusal { QStringLiteral("Discount must between 0 And 100"), LineColumn::Discount };
    }
    return std::nullopt;
}

} // namespace Brellin::LineAmounts
