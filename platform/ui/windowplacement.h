#pragma once

class QWidget;

namespace Brellin {

// The rule that centres windows: each of (screen - window) is rounded halves to even and
// then halved with integer division truncating toward zero, in twips. A window larger than
// the screen gets a negative position.
int centredOffset(double screenLength, double windowLength);

// Places the window in the middle of the screen.
void centerOnScreen(QWidget *window);

// Moves a top-level window to a place given in twips of the screen.
void moveInTwips(QWidget *window, int left, int top);
// The top-level window's place and size in twips of the screen (its frame's top-left).
int leftInTwips(const QWidget *window);
int topInTwips(const QWidget *window);
int widthInTwips(const QWidget *window);
int heightInTwips(const QWidget *window);

} // namespace Brellin
