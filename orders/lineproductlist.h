#pragma once

#include <QString>

class QKeyEvent;

namespace Brellin {

class LineEditor;

// The line editor's product list cmbProducts: the drop-down list of product names laid over
// the current Product Name cell. Opening it, and every pick in it, fills the row's Product ID
// at once; Enter writes the name into the cell, Escape puts back the row's product as it was
// before the list opened, and a typed character is refused.
class LineProductList {
public:
    explicit LineProductList(LineEditor &owner) : m_owner(owner) { }

    // Lays the list over the current cell and gives it the focus.
    void open();
    // The list got the focus: it offers the cell's old text, else the default product name,
    // and looks that product up.
    void onGotFocus();
    // Any click on the list, a pick included.
    void onClick();
    // Key down, then the character, in the list. True when the event is used up.
    bool onKey(QKeyEvent *event);

private:
    // The Product ID of the current row becomes that of the picked name; a name no product
    // has (or a failing database) is shown and asks the window to cancel the edit.
    void lookupProductId();
    void restoreProductBeforeList();

    LineEditor &m_owner;
    QString m_pickedProductName;
    // The product of the row when the list opened, for Escape: row, number, name.
    int m_listRow = -1;
    QString m_listProductId;
    QString m_listProductName;
};

} // namespace Brellin
