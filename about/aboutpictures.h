#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSize>

#include <cstdint>

namespace Brellin {

// The pictures of the about and notice windows, drawn in code so that they follow the
// screen's resolution: the table of required tables and fields, the control's icon and the
// "OK" picture of the notice window's button.

// The font, made smaller in half points if need be (down to 6 points), whose lines fit the
// given number of lines into the given height in pixels: the designed places were made for
// a smaller screen font than most systems use today.
QFont fontFittingLines(QFont font, int lines, int height);

// A platform colour value (0x00BBGGRR) as a Qt colour.
QColor colorFromPlatform(std::uint32_t value);

// The table with the headings "Table Name" and "Field Name", filling the given size.
QPixmap requiredTablesPicture(QSize size);
// The control's icon: a small invoice sheet.
QPixmap controlIconPicture(QSize size);
// A button face that reads "OK".
QPixmap okPicture(QSize size);

} // namespace Brellin
