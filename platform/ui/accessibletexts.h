#pragma once

#include <QString>
#include <QStringView>

class QWidget;

namespace Brellin {

// The texts a screen reader and the mouse pointer give for a window's controls, looked up by
// the control's objectName: its accessible name and its tool tip (empty: none of its own).
using ControlText = QString (*)(QStringView control);

// Gives every control of the window (by objectName) the accessible name and the tool tip the
// lookups hold for it; a control whose focus goes to an inner widget passes its name on to
// that widget too. Controls the lookups have no text for are left as they are.
void applyAccessibleTexts(QWidget *window, ControlText accessibleName, ControlText toolTip);

} // namespace Brellin
