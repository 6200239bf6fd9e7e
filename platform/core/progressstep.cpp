#include "progressstep.h"

namespace Brellin {

namespace {
ProgressStepReceiver g_receiver = nullptr;
}

void progressStep(int done, int total)
{
    if (g_receiver)
        g_receiver(done, total);
}

void setProgressStepReceiver(ProgressStepReceiver receiver)
{
    g_receiver = receiver;
}

} // namespace Brellin
