#include "aboutwindows.h"

// Placeholders until the windows exist.

namespace Brellin {

void showAboutWindow() { }
void showNoticeWindow() { }
void showCreditsWindow() { }

} // namespace Brellin
