#include "platform/ui/pause.h"
#include "tests/support/scriptedinteraction.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace Brellin;

namespace {

// Counts how often the pause pumps events through the interaction seam.
class CountingInteraction : public Test::ScriptedInteraction {
public:
    void processEvents() override
    {
        ++pumps;
        ScriptedInteraction::processEvents();
    }
    int pumps = 0;
};

} // namespace

// pauseSeconds: waits elapsed time on a monotonic clock while window events keep running.
class TestPause : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void waitsAtLeastTheDuration_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("a tenth") << 0.1;
        QTest::newRow("a third") << 0.33;
        QTest::newRow("fifteen hundredths") << 0.15;
    }

    void waitsAtLeastTheDuration()
    {
        QFETCH(double, seconds);
        CountingInteraction interaction;
        QElapsedTimer clock;
        clock.start();
        pauseSeconds(seconds);
        QVERIFY(clock.nsecsElapsed() >= qint64(seconds * 1e9) - 1'000'000);
        QVERIFY(interaction.pumps > 0);
    }

    void windowEventsRunDuringThePause()
    {
        CountingInteraction interaction;
        QElapsedTimer clock;
        clock.start();
        qint64 firedAt = -1;
        QTimer::singleShot(50, [&] { firedAt = clock.elapsed(); });
        pauseSeconds(0.25);
        const qint64 endedAt = clock.elapsed();
        QVERIFY(firedAt >= 0);
        QVERIFY(firedAt < endedAt);
        QVERIFY(interaction.pumps > 1);
    }

    void nothingToWaitReturnsAtOnce_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
    }

    void nothingToWaitReturnsAtOnce()
    {
        QFETCH(double, seconds);
        CountingInteraction interaction;
        QElapsedTimer clock;
        clock.start();
        pauseSeconds(seconds);
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(interaction.pumps, 0);
    }
};

QTEST_MAIN(TestPause)
#include "tst_pause.moc"
