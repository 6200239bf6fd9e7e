/*
 * Reads and sets window positions in twips, converting at the edge to Qt's pixels. Centring
 * measures the frame, title bar included, so the whole window ends up in the middle.
 */
#include "windowplacement.h"

#include "platform/core/numberrules.h"
#include "twips.h"

#include <QWidget>

namespace Brellin {

int centredOffset(double screenLength, double windowLength)
{
    const auto rounded = static_cast<long long>(roundHalfEven(screenLength - windowLength));
    // For a screen of 15360 and a window of 15365 the difference is -5 and the offset -2; a right
    // shift would give -3.
    return int(rounded / 2); // C++ division truncates toward zero
}

void centerOnScreen(QWidget *window)
{
    const QSize screen = screenSizeInTwips();
    moveInTwips(window, centredOffset(screen.width(), widthInTwips(window)),
        centredOffset(screen.height(), heightInTwips(window)));
}

void moveInTwips(QWidget *window, int left, int top)
{
    window->move(twipsToPixelsX(left), twipsToPixelsY(top));
}

int leftInTwips(const QWidget *window)
{
    return pixelsToTwipsX(window->x());
}
int topInTwips(const QWidget *window)
{
    return pixelsToTwipsY(window->y());
}
int widthInTwips(const QWidget *window)
{
    return pixelsToTwipsX(window->frameGeometry().width());
}
int heightInTwips(const QWidget *window)
{
    return pixelsToTwipsY(window->frameGeometry().height());
}

} // namespace Brellin
