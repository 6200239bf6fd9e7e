#pragma once

#include <QString>
#include <QValidator>

#include <functional>

class QKeyEvent;

namespace Brellin {

// The columns of the line editor's grid: 0 the row marker, 1 the order number, 2 Product ID,
// 3 Product Name, 4 Unit Price, 5 Quantity, 6 Discount (a percentage ending in "%"),
// 7 Extended Price.
namespace LineColumn {
constexpr int Marker = 0;
constexpr int OrderId = 1;
constexpr int ProductId = 2;
constexpr int ProductName = 3;
constexpr int UnitPrice = 4;
constexpr int Quantity = 5;
constexpr int Discount = 6;
constexpr int Amount = 7;
constexpr int Count = 8;
} // namespace LineColumn

// The rules of the line editor's keys and cell texts, apart from any widget.
namespace LineKeyRules {

// The columns the cell editor edits: Unit Price, Quantity and Discount.
bool isNumberColumn(int column);
// Whether the cell editor may hold the text in the grid column: digits, at most one "." (none
// in the Quantity column, which holds whole numbers) and, in the Discount column, at most one
// "%"; the rule of the keys, also for pasted text.
bool isCellText(const QString &text, int column);
// Whether a character typed into the cell editor holding text is entered: digits and
// Backspace, one "." (none in the Quantity column) and one "%"; everything else is dropped.
bool acceptsCharacter(QChar character, const QString &text, int column);
// Whether a key press delivers a character: printable characters, Enter, Escape and
// Backspace; not Delete, Tab or the keys that deliver none.
bool deliversCharacter(const QKeyEvent *event);

// The number in a percentage text: the first non-empty piece between "%" signs; 0 when there
// is none. Throws Failure when that piece is not a number.
float percentValue(const QString &text);
// The text with a "%" appended unless it holds one.
QString ensurePercentSign(const QString &text);

} // namespace LineKeyRules

// Keeps what a cell editor holds, whether typed, pasted or dropped, to the characters the keys
// may enter in the column the editor stands on.
class CellTextValidator final : public QValidator {
public:
    CellTextValidator(QObject *parent, std::function<int()> column);
    State validate(QString &input, int &) const override;

private:
    std::function<int()> m_column;
};

} // namespace Brellin
