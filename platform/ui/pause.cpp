/*
 * Lets events run between one-millisecond sleeps until the time is up; zero or negative seconds
 * return at once.
 */
#include "pause.h"

#include "interaction.h"

#include <QElapsedTimer>
#include <QThread>

namespace Brellin {

void pauseSeconds(double seconds)
{
    QElapsedTimer clock; // monotonic
    clock.start();
    const auto duration = qint64(seconds * 1000.0);
    while (clock.elapsed() < duration) {
        interaction().processEvents();
        QThread::msleep(1);
    }
}

} // namespace Brellin
