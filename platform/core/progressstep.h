#pragma once

namespace Brellin {

// Thrown out of a long piece of work whose progress the user cancelled. Not a failure:
// nothing is reported; the work's callers undo what it had begun and end quietly.
struct ProgressCancelled { };

// How far running long work got: done of total steps (total 0: not known). Layers without
// windows (reading rows, laying out pages) call it from their loops; the progress the user
// sees (platform/ui/progressscope.h) receives it and throws ProgressCancelled once Cancel was
// pressed. Without a receiver it does nothing, and so it does on any thread but the one that
// set the receiver.
void progressStep(int done, int total);

// The receiver of the steps, or null for none.
using ProgressStepReceiver = void (*)(int done, int total);
void setProgressStepReceiver(ProgressStepReceiver receiver);

} // namespace Brellin
