#include "progressstep.h"

#include <atomic>
#include <thread>

namespace Brellin {

namespace {
std::atomic<ProgressStepReceiver> g_receiver = nullptr;
// The thread that set the receiver: the steps of work on other threads (reading in the
// background) are not its work.
std::atomic<std::thread::id> g_receiverThread;
} // namespace

void progressStep(int done, int total)
{
    const ProgressStepReceiver receiver = g_receiver.load();
    if (receiver && g_receiverThread.load() == std::this_thread::get_id())
        receiver(done, total);
}

void setProgressStepReceiver(ProgressStepReceiver receiver)
{
    g_receiverThread = std::this_thread::get_id();
    g_receiver = receiver;
}

} // namespace Brellin
