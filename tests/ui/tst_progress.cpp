/*
 * Tests that long-running work can report its progress and be cancelled, both with the real Qt
 * dialog and with a scripted double that records what it is told. The work reports a value and
 * then asks whether it was cancelled, or calls a static step that throws on cancel. The Qt tests
 * find the dialog as a child of the parent window and press its button. The scripted tests set a
 * cancel rule before the work starts and read the recorded texts, values and closing afterwards.
 */
#include "platform/ui/progressscope.h"
#include "platform/ui/qtinteraction.h"
#include "tests/support/scriptedinteraction.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QWidget>

using namespace Brellin;

namespace {

// A long piece of work of the given amount of steps that stops when its progress is
// cancelled; returns the number of steps done.
int runSteps(int steps, QWidget *parent = nullptr)
{
    auto progress = startProgress(parent, QStringLiteral("Working"), steps);
    int done = 0;
    for (; done < steps; ++done) {
        // The value goes in before the question, so a cancel rule sees the step about to be done
        // and that step is not counted: cancelled at 500, the loop returns 500.
        progress->setValue(done);
        if (progress->wasCanceled())
            break;
    }
    return done;
}

} // namespace

// Progress on long work through the interaction seam: the Qt dialog with its Cancel button and
// the scripted double the tests use.
class TestProgress : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtCancelButtonStopsTheWork()
    {
        QtInteraction qt;
        setInteraction(&qt);
        QWidget parent;
        auto progress = qt.progress(&parent, { QStringLiteral("Writing"), {}, 10 });
        auto *dialog = parent.findChild<QProgressDialog *>(QStringLiteral("progressDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), QStringLiteral("Writing"));
        QCOMPARE(dialog->maximum(), 10);
        QVERIFY(!progress->wasCanceled());
        progress->setValue(3);
        auto *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        cancel->click();
        QVERIFY(progress->wasCanceled());
        // Reaching the end neither resets nor forgets the answer.
        progress->setValue(10);
        QVERIFY(progress->wasCanceled());
        // The dialog must be gone as soon as the handle is released; one merely scheduled for
        // deletion would still be found as a child here.
        progress.reset();
        QVERIFY(!parent.findChild<QProgressDialog *>());
        setInteraction(nullptr);
    }

    // Work that waits on one value (setValue with it again) still gets its dialog once the
    // delay is over, and the events that press Cancel run.
    void qtProgressWaitingOnOneValueShowsAndCancels()
    {
        QtInteraction qt;
        QWidget parent;
        parent.show();
        auto progress = qt.progress(&parent, { QStringLiteral("Reading"), {}, 10 });
        auto *dialog = parent.findChild<QProgressDialog *>(QStringLiteral("progressDialog"));
        QVERIFY(dialog);
        progress->setValue(3);
        QVERIFY(!dialog->isVisible());
        // Sleeping runs no events, so no timer can show the dialog meanwhile; it is the repeated
        // setValue that must notice the elapsed delay.
        QThread::msleep(QtInteraction::progressDelayMs + 100);
        progress->setValue(3);
        QVERIFY(dialog->isVisible());
        auto *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        // Queued, the click waits for the event loop: the answer stays false until the next
        // setValue runs the pending events.
        QMetaObject::invokeMethod(cancel, &QPushButton::click, Qt::QueuedConnection);
        QVERIFY(!progress->wasCanceled());
        progress->setValue(3);
        QVERIFY(progress->wasCanceled());
    }

    void qtProgressOutlivingItsWindowCountsAsCancelled()
    {
        QtInteraction qt;
        auto parent = std::make_unique<QWidget>();
        auto progress = qt.progress(parent.get(), { QStringLiteral("Writing"), {}, 10 });
        // Destroying the window also deletes the dialog it owns, while the progress handle lives
        // on and must still answer.
        parent.reset();
        progress->setValue(5);
        QVERIFY(progress->wasCanceled());
    }

    void scriptedCancelStopsTheWork_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<int>("done");
        // A negative cancelAt installs no cancel rule, so all 1000 steps are done.
        QTest::newRow("never") << -1 << 1000;
        QTest::newRow("at the start") << 0 << 0;
        QTest::newRow("half way") << 500 << 500;
    }

    void scriptedCancelStopsTheWork()
    {
        QFETCH(int, cancelAt);
        QFETCH(int, done);
        Test::ScriptedInteraction ui;
        if (cancelAt >= 0)
            ui.cancelProgress = [cancelAt](const auto &p) { return p.values.last() >= cancelAt; };
        QCOMPARE(runSteps(1000), done);
        QCOMPARE(ui.progresses.size(), 1);
        const auto &record = ui.progresses.constFirst();
        QCOMPARE(record.request.text, QStringLiteral("Working"));
        QCOMPARE(record.maximum, 1000);
        QCOMPARE(record.canceled, cancelAt >= 0);
        QVERIFY(record.closed);
        QCOMPARE(ui.events, QStringList { QStringLiteral("progress:Working") });
    }

    // Nothing opens until a step is reported. The inner scope then gives its text and, having no
    // title, takes the outer one's; both scopes share one progress.
    void scopeOpensItsProgressOnTheFirstStepAndLendsItsTextToAnInnerScope()
    {
        Test::ScriptedInteraction ui;
        ProgressScope::step(1, 2); // no running work: nothing
        {
            const ProgressScope outer(
                nullptr, QStringLiteral("Report"), QStringLiteral("Exporting"));
            QVERIFY(ui.progresses.isEmpty());
            {
                const ProgressScope inner(nullptr, QString(), QStringLiteral("Laying out"));
                ProgressScope::step(0, 4000);
                // One of 4000 is a quarter of a thousandth, so it is missing from the recorded
                // values.
                ProgressScope::step(1, 4000); // less than a thousandth: not shown
                ProgressScope::step(2000, 4000);
            }
            // With the inner scope gone, the same progress changes to the outer text and a maximum
            // of 10, and its value may go back to 0.
            ProgressScope::step(0, 10);
            ProgressScope::step(9, 10);
        }
        QCOMPARE(ui.progresses.size(), 1);
        const auto &p = ui.progresses.constFirst();
        QCOMPARE(p.request.text, QStringLiteral("Laying out"));
        QCOMPARE(p.request.title, QStringLiteral("Report"));
        QCOMPARE(p.texts, QStringList { QStringLiteral("Exporting") });
        QCOMPARE(p.values, (QList<int> { 0, 2000, 0, 9 }));
        QCOMPARE(p.maximum, 10);
        QVERIFY(p.closed);
        ProgressScope::step(1, 2); // the scope is gone: nothing
        QCOMPARE(ui.progresses.constFirst().values.size(), 4);
    }

    void cancelledScopeThrowsOutOfTheWork()
    {
        Test::ScriptedInteraction ui;
        ui.cancelProgress = [](const auto &p) { return p.values.last() >= 30; };
        int done = 0;
        bool cancelled = false;
        try {
            // The scope lives inside the try block, so unwinding closes its progress before the
            // checks. The step that reports 30 throws before the increment, leaving done at 30.
            const ProgressScope scope(nullptr, QString(), QStringLiteral("Working"));
            for (; done < 100; ++done)
                ProgressScope::step(done, 100);
        } catch (const ProgressCancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(done, 30);
        QVERIFY(ui.progresses.constFirst().closed);
    }

    void silentProgressOfAnotherInteractionIsNeverCancelled()
    {
        // An interaction that offers no progress of its own lets the work run to its end.
        class Bare final : public Test::ScriptedInteraction {
        public:
            std::unique_ptr<Progress> progress(
                QWidget *parent, const ProgressRequest &request) override
            {
                // The qualified call bypasses the scripted double's own progress and uses the base
                // class's default.
                return Interaction::progress(parent, request);
            }
        } bare;
        QCOMPARE(runSteps(50), 50);
    }
};

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
