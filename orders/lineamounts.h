#pragma once

#include "orders/editedinvoice.h"

#include <QString>

#include <optional>

namespace Brellin {

class FlexGrid;

// The amount recomputation of the line editor: the grid's texts taken into the edited
// invoice, each line's Extended Price written into its row, and the subtotal of the amounts
// the column shows.
//
// A line's Extended Price is its exact decimal amount, UnitPrice x Quantity x (1 - Discount)
// unrounded (the number rules' editorAmount), in signed number form; the subtotal is the sum
// of the amounts the column shows, so the column adds up to it. The browse grid's two-decimal
// Amount and the order total come back once the invoice is saved or the edit is cancelled.
namespace LineAmounts {

// Takes the grid's rows (row r is line r - 1) into the invoice: a cell's text becomes the
// user's value only where it differs from what the value reads already.
void takeGridTexts(const FlexGrid &grid, EditedInvoice &invoice);

// Writes the Extended Price of every saved line of the invoice into the grid (an amount
// beyond the currency range shows none) and returns the sum of the amounts shown; nothing
// when one of them shows none.
std::optional<double> showAmounts(FlexGrid &grid, const EditedInvoice &invoice);

// The message and the grid column of a line that fails the checks of a save; nothing for a
// line that passes.
struct Refusal {
    QString message;
    int column = 0;
};
std::optional<Refusal> refusalOf(LineCheck check);

} // namespace LineAmounts

} // namespace Brellin
