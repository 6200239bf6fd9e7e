/*
 * Shows the about, notice and credits windows in each edition and checks their texts, layout,
 * placement and closing. The windows are modal, so a test first registers a lambda under the
 * window's name and then calls the show function, which returns once the window is closed. The
 * lambda copies what it sees into locals, and most checks run on those after the call. The credits
 * tests also record the window's position at each timer tick and judge the movement from that
 * record.
 */
#include "about/aboutwindows.h"
#include "about/frmmoving.h"
#include "editions/about_edition.h"
#include "editions/edition.h"
#include "editions/productinfo.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"
#include "tests/support/editionrows.h"
#include "tests/support/layoutchecks.h"
#include "tests/support/scriptedinteraction.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Brellin;

Q_DECLARE_METATYPE(Brellin::Twips)

namespace {

QString joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

QColor textColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// The positions of the credits window, one per tick of its timer, in pixels of the screen.
struct TickLog {
    // tops and times grow together, so one index means the same tick in both. Times are
    // milliseconds since logTicks started the clock.
    QList<int> tops;
    QList<qint64> times;
    QElapsedTimer clock;
};

// The log is captured by reference and must outlive the window; the connection itself ends with
// the window. A failed check here returns from this function only, so the calling script carries
// on.
void logTicks(QWidget *window, TickLog &log)
{
    auto *timer = window->findChild<QTimer *>(QStringLiteral("Timer1"));
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 30);
    QVERIFY(timer->isActive());
    log.clock.start();
    // Connected after the window's own handler, so each entry is the place after the tick.
    QObject::connect(timer, &QTimer::timeout, window, [window, &log] {
        log.tops.append(window->y());
        log.times.append(log.clock.elapsed());
    });
}

// The rows of the picture that hold pixels of the credits' dark blue.
QList<int> rowsWithTextColour(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Blue must lie from 0x20 to 0x7F and exceed red by more than 0x10. The colour 00 00
            // 40 passes; black fails on blue, and the dark grey 20 20 20 fails on the difference.
            if (c.red() < 0x30 && c.green() < 0x30 && c.blue() >= 0x20 && c.blue() < 0x80
                && c.blue() > c.red() + 0x10) {
                rows.append(y);
                // One matching pixel is enough. Each row is listed once and in rising order, so
                // first() and last() are the top and bottom of the text.
                break;
            }
        }
    }
    return rows;
}

} // namespace

// The about, notice and credits windows in both editions.
class TestAboutWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Rows added here are global data: Qt Test repeats every test function for each of them,
    // combined with the function's own rows.
    void initTestCase_data() { Test::addEditionRows(); }

    // Runs before each test and each data row, so the edition is chosen before a window is built
    // from it.
    void init() { Test::selectRowEdition(); }

    void aboutTexts()
    {
        Test::ScriptedInteraction scripted;
        QString title, demo, remark, maker;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        QColor demoColour, remarkColour;
        Qt::WindowFlags flags;
        // Runs while showAboutWindow() is still waiting. The window is discarded after closing, so
        // everything the checks need is copied out before close().
        scripted.modalScripts[QStringLiteral("frmAbout")] = [&](QWidget *w) {
            title = w->windowTitle();
            direction = w->layoutDirection();
            flags = w->windowFlags();
            auto *lblDemo = w->findChild<QLabel *>(QStringLiteral("lblDemo"));
            demo = lblDemo->text();
            demoColour = textColour(lblDemo);
            auto *lblRem = w->findChild<QLabel *>(QStringLiteral("lblRem"));
            remark = lblRem->text();
            remarkColour = textColour(lblRem);
            maker = w->findChild<QLabel *>(QStringLiteral("lblAbout"))->text();
            w->close();
        };
        showAboutWindow();
        // The list must hold exactly this one name, so a second modal window, or none, fails here.
        QCOMPARE(scripted.modalWindows, QStringList { QStringLiteral("frmAbout") });

        const bool arabic = currentEdition() == EditionId::Arabic;
        QCOMPARE(
            title, arabic ? QStringLiteral("حول Brellin...") : QStringLiteral("About Brellin"));
        QCOMPARE(direction, arabic ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(demo,
            arabic ? QStringLiteral("<< تصميم وعرض الفاتورة >>")
                   : QStringLiteral("<< Create and view Invoice >>"));
        const QStringList remarkArabic {
            QStringLiteral("سهولة فى تصميم وعرض الفاتورة"),
            QStringLiteral("أو مجموعة الفواتير لأحد العملاء"),
            QStringLiteral("Brellin يستقى المعلومات"),
            QStringLiteral("من أي ملف بيانات بشرط"),
            QStringLiteral("أن يحتوى على جداول"),
            QStringLiteral("لها نفس الإسم الموضح جانبا"),
            QStringLiteral("وهذه الجداول تحتوى على حقول"),
            QStringLiteral("لها نفس الإسم الموضح جانبا"),
        };
        const QStringList remarkEnglish {
            QStringLiteral("Easy to create Invoice for,"),
            QStringLiteral("any Customer or all Invoices."),
            QStringLiteral("Brellin gets Data"),
            QStringLiteral("from Database file as:"),
            QStringLiteral("NORTHWIND or other."),
            QStringLiteral("Just keep name of Tables"),
            QStringLiteral("and Fields as beside table."),
        };
        QCOMPARE(remark, joined(arabic ? remarkArabic : remarkEnglish));
        QCOMPARE(maker,
            arabic ? QStringLiteral("إعداد برلين للبرمجيات\ninfo@brellin.example")
                   : QStringLiteral("By: Brellin Software  (info@brellin.example)"));
        QCOMPARE(demoColour, QColor(0x40, 0x00, 0x00));
        QCOMPARE(remarkColour, QColor(0x00, 0x00, 0x40));
        // The title bar must offer no close, minimize or maximize button in either edition.
        QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    }

    // The about box is built from the edition's layout: its size and each control's place.
    void aboutLayout_data()
    {
        // These six rows combine with the edition rows, so each control is measured in each
        // edition.
        QTest::addColumn<QString>("control");
        for (const char *control :
            { "Picture2", "lblDemo", "Picture1", "lblRem", "lblAbout", "cmdOK" })
            QTest::newRow(control) << QString::fromLatin1(control);
    }

    void aboutLayout()
    {
        QFETCH(QString, control);
        const AboutEdition::AboutLayout &layout = AboutEdition::aboutLayout();
        // A name that matches none of the first five falls through to cmdOK, so a control added to
        // the rows needs its own branch here.
        const Twips place = control == u"Picture2" ? layout.picture2
            : control == u"lblDemo"                ? layout.lblDemo
            : control == u"Picture1"               ? layout.picture1
            : control == u"lblRem"                 ? layout.lblRem
            : control == u"lblAbout"               ? layout.lblAbout
                                                   : layout.cmdOK;
        Test::ScriptedInteraction scripted;
        QRect shownPlace;
        QSize windowSize;
        bool found = false;
        scripted.modalScripts[QStringLiteral("frmAbout")] = [&](QWidget *w) {
            windowSize = w->size();
            if (auto *child = w->findChild<QWidget *>(control)) {
                found = true;
                shownPlace = child->geometry();
            }
            w->close();
        };
        showAboutWindow();
        // Checked before the place, because a missing control would leave shownPlace empty and
        // look like a wrong position.
        QVERIFY(found);
        QCOMPARE(shownPlace, twipsToPixels(place));
        QCOMPARE(windowSize, twipsToPixels(layout.width, layout.height));
    }

    // Every control of the about box and of the notice window lies inside its window, none
    // covers another, and every caption fits its box.
    void layoutHolds_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("frmAbout") << "frmAbout";
        QTest::newRow("frmMyAbout") << "frmMyAbout";
    }
    void layoutHolds()
    {
        QFETCH(QString, window);
        Test::ScriptedInteraction scripted;
        QStringList faults;
        bool shown = false;
        // The row's text is both the key of the script and the choice of the show function below,
        // so it must be the window's exact name.
        scripted.modalScripts[window] = [&](QWidget *w) {
            shown = true;
            faults = Test::layoutFaults(w);
            w->close();
        };
        if (window == u"frmAbout")
            showAboutWindow();
        else
            showNoticeWindow();
        // Without this check a window that never appeared would pass, since its list of faults is
        // empty too.
        QVERIFY(shown);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    void aboutIsCentredAndClosedByOk()
    {
        Test::ScriptedInteraction scripted;
        // A QPointer turns null when its widget is destroyed, which is how the test sees that the
        // window was deleted and not just hidden.
        QPointer<QWidget> window;
        // Starts as true so that the test fails if the script never runs; a window pointer never
        // set would be null as well.
        bool visibleAfterOk = true;
        QPoint position, expectedPosition;
        scripted.modalScripts[QStringLiteral("frmAbout")] = [&](QWidget *w) {
            window = w;
            position = w->pos();
            // The expected place is worked out in twips and turned into pixels last, because
            // halving pixel sizes could round differently.
            const QSize screen = screenSizeInTwips();
            expectedPosition
                = QPoint(twipsToPixelsX(centredOffset(screen.width(), widthInTwips(w))),
                    twipsToPixelsY(centredOffset(screen.height(), heightInTwips(w))));
            auto *ok = w->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            ok->click();
            // Read straight after the click, while the window object still exists.
            visibleAfterOk = w->isVisible();
        };
        showAboutWindow();
        QVERIFY(!visibleAfterOk);
        QVERIFY2(window.isNull(), "the about window is discarded once closed");
        QCOMPARE(position, expectedPosition);
    }

    // The first press swaps the notice for the credits text and leaves the window open; the second
    // closes it.
    void noticeNeedsTwoPresses()
    {
        Test::ScriptedInteraction scripted;
        const bool arabic = currentEdition() == EditionId::Arabic;
        const QStringList notice = QStringList {
            arabic ? QStringLiteral("هذه الأداة لتصميم وطباعة الفواتير")
                   : QStringLiteral("This ActiveX control for create invoice"),
            arabic ? QStringLiteral("على غرار التقارير")
                   : QStringLiteral("and print it as Data Report."),
        } + productInfo().usageNotice();
        const QString credits = arabic
            ? QStringLiteral("هذا المنتج من إعداد\nبرلين للبرمجيات\ninfo@brellin.example")
            : QStringLiteral("This product by:\nBrellin Software\ninfo@brellin.example");

        for (int showing = 0; showing < 2; ++showing) { // the second showing starts afresh
            QPointer<QWidget> window;
            QStringList texts;
            // The starting values can't pass by accident: -1 and -2 differ, and 99 is far outside
            // the tolerance of 2.
            int expectedTop = -1;
            int movedTop = -2;
            int centreOffset = 99;
            bool visibleAfterSecond = true;
            Qt::WindowFlags flags;
            scripted.modalScripts[QStringLiteral("frmMyAbout")] = [&](QWidget *w) {
                window = w;
                flags = w->windowFlags();
                QCOMPARE(w->windowTitle(), QStringLiteral("Brellin"));
                auto *label = w->findChild<QLabel *>(QStringLiteral("Label1"));
                auto *button = w->findChild<QPushButton *>(QStringLiteral("Command1"));
                QVERIFY(label && button);
                QCOMPARE(button->geometry(), twipsToPixels(AboutEdition::noticeLayout().command1));
                QVERIFY(!button->icon().isNull()); // a picture that reads "OK"
                QCOMPARE(button->accessibleName(), QStringLiteral("OK"));
                texts.append(label->text());
                // Worked out from the label's height before the first press and compared with its
                // top after it.
                expectedTop = twipsToPixelsY(
                    centredOffset(heightInTwips(w), pixelsToTwipsY(label->height())));
                button->click();
                texts.append(label->text());
                movedTop = label->y();
                // This is the left margin minus the right one. In a window 300 wide, a label 200
                // wide at x = 50 gives 0 and at x = 51 gives 2, so the tolerance below allows one
                // pixel off centre.
                centreOffset = label->x() * 2 + label->width() - w->width();
                button->click();
                visibleAfterSecond = w->isVisible();
            };
            showNoticeWindow();
            QCOMPARE(texts.size(), 2);
            QCOMPARE(texts.at(0), joined(notice));
            // Two lines come from this test, so the edition's usage notice must supply the other
            // five.
            QCOMPARE(notice.size(), 7);
            QCOMPARE(texts.at(1), credits);
            QCOMPARE(movedTop, expectedTop);
            QVERIFY2(qAbs(centreOffset) <= 2, qPrintable(QString::number(centreOffset)));
            QVERIFY(!visibleAfterSecond);
            QVERIFY(window.isNull());
            QVERIFY(!(flags & Qt::WindowCloseButtonHint));
        }
        QCOMPARE(scripted.modalWindows.size(), 2);
    }

    void creditsRiseRestAndFall()
    {
        Test::ScriptedInteraction scripted;
        TickLog log;
        QPointer<QWidget> window;
        int rightEdge = 0;
        int startTop = 0;
        int height = 0;
        QList<int> drawnRows, drawnAfterRepaint;
        Qt::WindowFlags flags;
        scripted.modalScripts[QStringLiteral("frmMoving")] = [&](QWidget *w) {
            window = w;
            flags = w->windowFlags();
            // QRect::right() is the last pixel inside the rectangle, hence the 1: a frame 100 wide
            // at 0 has right() 99 and its edge at 100.
            rightEdge = w->frameGeometry().right() + 1;
            startTop = pixelsToTwipsY(w->y());
            height = heightInTwips(w); // the whole window, frame included
            drawnRows = rowsWithTextColour(w->grab().toImage());
            w->repaint(); // the drawing survives repaints
            drawnAfterRepaint = rowsWithTextColour(w->grab().toImage());
            logTicks(w, log);
            // The script doesn't close the window but runs the event loop until it closes itself.
            // At 30 ms a tick, 97 ticks and a pause of 2 s take about 5 s, well inside the limit.
            QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
        };
        showCreditsWindow();
        QVERIFY(window.isNull());
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QCOMPARE(rightEdge, twipsToPixelsX(screenSizeInTwips().width()));
        const int screenHeight = screenSizeInTwips().height();
        QCOMPARE(startTop, screenHeight - 900);
        // The credits are drawn in dark blue from a fifth of the inner height down.
        QVERIFY(!drawnRows.isEmpty());
        QCOMPARE(drawnAfterRepaint, drawnRows);
        // At 15 twips a pixel, 1590 twips are 106 pixels and a fifth of that is 21; the 1 taken
        // off allows for rounding, so text may start at row 20.
        QVERIFY(drawnRows.first() >= twipsToPixelsY(1590) / 5 - 1);
        QVERIFY(drawnRows.last() < twipsToPixelsY(1590));

        // Up by 30 a tick, one tick that rests, down by 30 a tick, one tick that closes.
        QList<int> tops;
        for (int y : log.tops)
            tops.append(pixelsToTwipsY(y));
        // Keeps the lookups counted back from the end of the list, down to size() - 3, within
        // range.
        QVERIFY(tops.size() > 4);
        int rest = 0;
        // Walks up while the top still decreases and stops at the first tick that doesn't move, so
        // rest is the index of the highest position, 39 for a height of 1590.
        while (rest + 1 < tops.size() && tops.at(rest + 1) < tops.at(rest))
            ++rest;
        QCOMPARE(tops.first(), screenHeight - 900 - 30);
        for (int i = 1; i <= rest; ++i)
            QCOMPARE(tops.at(i), tops.at(i - 1) - 30);
        QCOMPARE(tops.at(rest + 1), tops.at(rest)); // the resting tick
        // Starts after the resting tick and leaves out the last entry, which is the closing tick
        // and doesn't move.
        for (int i = rest + 2; i < tops.size() - 1; ++i)
            QCOMPARE(tops.at(i), tops.at(i - 1) + 30);
        QCOMPARE(tops.last(), tops.at(tops.size() - 2)); // the closing tick
        // Rests with its bottom edge just over 480 above the screen's bottom ...
        const int restBottom = tops.at(rest) + height;
        // Steps of 30 leave a range of 30 for the stop. A height of 1590 starts with its bottom
        // 690 below the screen's, and after 40 steps it is 510 above.
        QVERIFY2(restBottom < screenHeight - 480 && restBottom >= screenHeight - 510,
            qPrintable(QString::number(screenHeight - restBottom)));
        // ... and closes once its top edge has sunk below 480 above the bottom.
        QVERIFY(tops.last() > screenHeight - 480);
        // The last two entries are equal, so the third from the end is the place one step earlier.
        // For a height of 1590 it lies exactly 480 above the bottom, which doesn't close the
        // window yet; the next step to 450 does.
        QVERIFY(tops.at(tops.size() - 3) <= screenHeight - 480);
        // With the designed height of 1590 that is 40 steps up and 55 down.
        if (height == 1590)
            QCOMPARE(tops.size(), 97);
        // The resting tick takes the whole pause.
        QVERIFY(log.times.at(rest + 1) - log.times.at(rest) >= 2000);
    }

    void creditsCloseButtonEndsAtOnce_data()
    {
        QTest::addColumn<int>("closeAfterTicks");
        QTest::addColumn<int>("delayMs");
        // The counts fit the designed height of 1590. Tick 10 is still rising; tick 40 is the last
        // step up, so 300 ms later the resting tick is under way; tick 60 is past the pause and
        // falling.
        QTest::newRow("while rising") << 10 << 0;
        QTest::newRow("during the pause") << 40 << 300;
        QTest::newRow("while falling") << 60 << 0;
    }

    void creditsCloseButtonEndsAtOnce()
    {
        QFETCH(int, closeAfterTicks);
        QFETCH(int, delayMs);
        Test::ScriptedInteraction scripted;
        TickLog log;
        QPointer<QWidget> window;
        QElapsedTimer sinceClose;
        int ticksAtClose = -1;
        scripted.modalScripts[QStringLiteral("frmMoving")] = [&](QWidget *w) {
            window = w;
            logTicks(w, log);
            auto *timer = w->findChild<QTimer *>(QStringLiteral("Timer1"));
            // Connected after logTicks, so the log already includes the current tick when its size
            // is compared. Each tick adds one entry, so the size matches only once.
            QObject::connect(timer, &QTimer::timeout, w, [&, w] {
                if (log.tops.size() != closeAfterTicks)
                    return;
                // Even with a delay of 0 the close runs from the event loop and not inside the
                // tick's own handler.
                QTimer::singleShot(delayMs, w, [&, w] {
                    ticksAtClose = int(log.tops.size());
                    sinceClose.start();
                    w->close(); // what the title-bar close button does
                });
            });
            QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 20000);
        };
        showCreditsWindow();
        // The clock starts only in the delayed close, so a window that closed by itself before
        // that fails here.
        QVERIFY(sinceClose.isValid());
        // The limit is shorter than the pause of at least 2 s, so a close during the pause has to
        // cut the waiting short.
        QVERIFY2(sinceClose.elapsed() < 1000, "the modal call returns at once after closing");
        QVERIFY(window.isNull());
        // No tick moves the window after it was closed (the tick that was resting may end).
        QVERIFY(log.tops.size() <= ticksAtClose + 1);
        // Compares the last position with the one at closing. If the close came after 40 entries
        // and the resting tick added a 41st, entry 41 must equal entry 40. The -1 avoids indexing
        // an empty log.
        QCOMPARE(log.tops.size() > 0 ? log.tops.last() : -1,
            log.tops.size() > 0 ? log.tops.at(qMin(int(log.tops.size()), ticksAtClose) - 1) : -1);
    }
};

QTEST_MAIN(TestAboutWindows)
#include "tst_aboutwindows.moc"
