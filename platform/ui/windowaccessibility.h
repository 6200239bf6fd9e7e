#pragma once

namespace Brellin {

// Gives the windows made of plain widgets (the orders window, the about and notice windows,
// the tip window, a host's form) the role a screen reader announces them by, with their
// title as their name: a dialog while shown modally, a tool tip for a tip window (never
// focusable), a frame otherwise. Qt's own dialogs, message boxes and menus keep their roles.
// Installs once per process; needs a running QApplication.
void exposeWindowRoles();

} // namespace Brellin
