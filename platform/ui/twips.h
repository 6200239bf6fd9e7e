#pragma once

#include "editions/edition.h"

#include <QRect>
#include <QSize>

class QWidget;

namespace Brellin {

// Converts the component's designed lengths (twips, 1440 to the inch) to pixels and back,
// through the primary screen's logical DPI. The only place that knows about DPI.
int twipsToPixelsX(int twips);
int twipsToPixelsY(int twips);
int pixelsToTwipsX(int pixels);
int pixelsToTwipsY(int pixels);
QRect twipsToPixels(const Twips &twips);
QSize twipsToPixels(int width, int height);

// Places a widget at its designed place within its parent.
void placeInTwips(QWidget *widget, const Twips &twips);
// Gives a top-level window its designed inner size.
void sizeInTwips(QWidget *window, int width, int height);

// The screen size in twips.
QSize screenSizeInTwips();

} // namespace Brellin
