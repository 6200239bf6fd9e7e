#pragma once

class QKeyEvent;

namespace Brellin {

class LineEditor;

// The line editor's cell editor txtCell: the borderless text box laid over the current Unit
// Price, Quantity or Discount cell on demand, and its keys. Enter and the arrows leave it by
// giving the grid the focus, which writes its text into the cell; Escape drops what was typed.
class LineCellEditor {
public:
    explicit LineCellEditor(LineEditor &owner) : m_owner(owner) { }

    // Lays the editor over the current cell with the cell's text selected, or refuses with a
    // message when the row has no product yet.
    void open();
    // Key down, then the character, in the editor. True when the event is used up.
    bool onKey(QKeyEvent *event);

private:
    LineEditor &m_owner;
};

} // namespace Brellin
