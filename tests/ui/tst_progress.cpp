#include "platform/ui/qtinteraction.h"
#include "tests/support/scriptedinteraction.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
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
        progress.reset();
        QVERIFY(!parent.findChild<QProgressDialog *>());
        setInteraction(nullptr);
    }

    void qtProgressOutlivingItsWindowCountsAsCancelled()
    {
        QtInteraction qt;
        auto parent = std::make_unique<QWidget>();
        auto progress = qt.progress(parent.get(), { QStringLiteral("Writing"), {}, 10 });
        parent.reset();
        progress->setValue(5);
        QVERIFY(progress->wasCanceled());
    }

    void scriptedCancelStopsTheWork_data()
    {
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<int>("done");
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

    void silentProgressOfAnotherInteractionIsNeverCancelled()
    {
        // An interaction that offers no progress of its own lets the work run to its end.
        class Bare final : public Test::ScriptedInteraction {
        public:
            std::unique_ptr<Progress> progress(
                QWidget *parent, const ProgressRequest &request) override
            {
                return Interaction::progress(parent, request);
            }
        } bare;
        QCOMPARE(runSteps(50), 50);
    }
};

QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
