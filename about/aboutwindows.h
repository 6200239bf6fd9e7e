#pragma once

namespace Brellin {

// The about, notice and credits windows, each shown modally through the interaction seam and
// discarded when it closes.

// frmAbout: returns when the user closed it with OK.
void showAboutWindow();
// frmMyAbout: the notice shown before every report output; returns after its second press.
void showNoticeWindow();
// frmMoving: the credits that rise and fall at the bottom right; returns when it closes.
void showCreditsWindow();

} // namespace Brellin
