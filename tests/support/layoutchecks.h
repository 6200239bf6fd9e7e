#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QWidget;

namespace Brellin::Test {

// Two controls the design lays over each other on purpose, by object name.
using StackedPair = QPair<QString, QString>;

// The faults of a window's layout as it is shown now, one text each; empty when it holds.
// The controls looked at are the window's descendants its design names (an object name
// other than Qt's own "qt_" parts), within the window or within a plain frame or group
// holding them, and visible in the window's present state:
// - a control not wholly inside the window or the frame holding it;
// - two controls of one parent overlapping by more than a pixel's edge, unless the pair is
//   one of `stacked`;
// - a caption of a label, button, option or check box wider than the room its box leaves
//   for text in the control's own font, or a single-line caption taller than its box.
// The first two hold with any fonts; the captions are checked with the fonts the window
// resolves, so a test checks them where the shipped faces are installed.
QStringList layoutFaults(const QWidget *window, const QList<StackedPair> &stacked = {});

// The faults of the captions alone (the third kind above).
QStringList captionFaults(const QWidget *window);

} // namespace Brellin::Test
