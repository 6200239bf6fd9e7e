#pragma once

namespace Brellin {

// Waits the given seconds of elapsed time on a monotonic clock, letting pending window
// events run meanwhile (through the interaction's event pump), so a pause across midnight
// or a clock change still ends after its duration.
void pauseSeconds(double seconds);

} // namespace Brellin
