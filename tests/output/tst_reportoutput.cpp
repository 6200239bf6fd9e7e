// Preview, print and export from the orders window, driven through its buttons over real
// SQLite files, in both editions: the choice dialog, the framing windows, the invoice count,
// the data sources' parameters and the failure handling.

#include "editions/edition.h"
#include "editions/frmchoice_edition.h"
#include "editions/invoicedata_edition.h"
#include "orders/frmfind.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "platform/core/numberrules.h"
#include "platform/data/connection.h"
#include "platform/ui/twips.h"
#include "reports/frmchoice.h"
#include "reports/invoiceoutput.h"
#include "reports/rptinvoice.h"
#include "reports/rptorderinvoice.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/enginerows.h"
#include "tests/support/laidouttexts.h"
#include "tests/support/layoutchecks.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTest>

#include <memory>

#include <unistd.h>

using namespace Brellin;
using Brellin::Test::flushDeletes;
using Brellin::Test::ScriptedInteraction;
using Brellin::Test::TestDatabase;
using Brellin::Test::textsOf;

// Preview, print and export from the orders window: the choice dialog, the report chosen,
// what it shows and what is written, in both editions; the rows ending in "postgresql" on
// the test server.
class tst_ReportOutput : public QObject {
    Q_OBJECT

private:
    // Made anew by init() for each row and filled in two directions: a test queues answers and
    // window scripts here before it clicks, and reads the recorded windows, messages and events
    // afterwards.
    std::unique_ptr<ScriptedInteraction> ui;
    // The database of the current row, with the standard rows already in it. A test can change it
    // before open() to shape what the window reads, or after open() to change data under the open
    // window.
    std::unique_ptr<TestDatabase> db;
    // Written by the script of answerChoice() while the dialog is up and cleared in init(), so an
    // empty text after a click means that the dialog never ran.
    QString choiceCurrent; // the caption frmChoice offered for the current invoice
    QString choiceCustomer; // and for all invoices of the customer

    // The window is not deleted by the caller: cleanup() unloads it, also after a failed check.
    // Rows added to the database should be there before this call if the window is to list them.
    frmOrders *open() { return Test::openOrdersWindow(db->path()); }

    // frmChoice answers with the option given (0 or 1), or cancels (-1) or closes (-2).
    void answerChoice(int option)
    {
        // The script stays registered, so it answers later choice dialogs too until another call
        // replaces it. It runs long after this method has returned, hence the copy of option. A
        // failed check inside it leaves the script only, not the test.
        ui->modalScripts[QStringLiteral("frmChoice")] = [this, option](QWidget *w) {
            auto *dialog = qobject_cast<frmChoice *>(w);
            QVERIFY(dialog);
            choiceCurrent = dialog->Option1_0->text();
            choiceCustomer = dialog->Option1_1->text();
            QVERIFY(dialog->Option1_0->isChecked());
            if (option == -1) {
                QTest::mouseClick(dialog->cmdCancel, Qt::LeftButton);
            } else if (option == -2) {
                dialog->close();
            } else {
                (option == 0 ? dialog->Option1_0 : dialog->Option1_1)->setChecked(true);
                QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
            }
        };
    }

    // Walks from the first order with the window's own buttons, at most 50 steps, so an order that
    // is not there ends in a failed comparison instead of an endless loop. That failure returns
    // from this helper only; the caller goes on.
    void showOrder(OrdersWindowAccess w, int orderId)
    {
        w->cmdFirst_Click();
        for (int i = 0; i < 50 && int(leadingNumber(w->lblOrderID->text())) != orderId; ++i)
            w->cmdNext_Click();
        QCOMPARE(int(leadingNumber(w->lblOrderID->text())), orderId);
    }

    // Copies the recorded modal window names into a string list, so that a test can compare the
    // whole sequence at once: a window too many or in the wrong place fails like a missing one.
    // Clear modalWindows just before the click to leave out earlier windows.
    QStringList framing() const
    {
        QStringList names;
        for (const QString &name : ui->modalWindows)
            names.append(name);
        return names;
    }

private Q_SLOTS:
    // Qt Test takes these rows as global data: each test below runs once per edition, and a test
    // with rows of its own runs once for each pairing of an edition with a row.
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        // Settings and process state are shared by the whole program and outlive a row. Without
        // this reset the seller data of eInvoiceExportChoices() or the wrong path of
        // failureInTheMiddle() would still be set in the next row.
        Test::selectRowEdition();
        InvoiceSettings() = InvoiceSettingsRecord();
        // The word that the count line of the reports starts with; the tests expect it followed by
        // a colon and two spaces, as in "Invoices:  1".
        InvoiceSettings().InvoicesNumber = QStringLiteral("Invoices");
        ui = std::make_unique<ScriptedInteraction>();
        // The engine is taken from the tag of the current data row, so a tag is more than a label
        // here: renaming a row so that it no longer ends in its engine's name changes what it runs
        // on.
        db = std::make_unique<TestDatabase>(TestDatabase::WithSchema, Test::tagEngine());
        // The tests count on these rows: order 2, which the window opens on, and order 3 belong to
        // ALFKI, one order belongs to VINET and none to BONAP.
        db->addStandardRows();
        choiceCurrent.clear();
        choiceCustomer.clear();
    }

    void cleanup()
    {
        // Qt Test calls this after failed rows as well. The window goes first, then the deletions
        // still pending, then the reports and the connection; the scripted interaction and the
        // database come last, so they still exist while the others are taken down.
        unloadOrdersWindow();
        flushDeletes();
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        ProcessState().Connection.reset();
        ui.reset();
        db.reset();
    }

    void choiceDialog_data()
    {
        // Both editions' captions; the test picks its edition's.
        QTest::addColumn<int>("kind");
        // Each list holds the Arabic caption first and the English one second; the test picks with
        // index 0 or 1. Keep that order in new rows.
        QTest::addColumn<QStringList>("current");
        QTest::addColumn<QStringList>("customer");
        QTest::newRow("preview")
            << 1
            << QStringList { QString::fromUtf16(u"عـرض الفاتورة الحالية"),
                   QStringLiteral("Preview current invoice.") }
            << QStringList { QString::fromUtf16(u"عـرض كل الفواتير للعميل الحالى"),
                   QStringLiteral("Preview all invoices of current customer.") };
        QTest::newRow("print") << 2
                               << QStringList { QString::fromUtf16(u"طباعة الفاتورة الحالية"),
                                      QStringLiteral("Print current invoice.") }
                               << QStringList { QString::fromUtf16(
                                                    u"طباعة كل الفواتير للعميل الحالى"),
                                      QStringLiteral("Print all invoices of current customer.") };
        QTest::newRow("export") << 3
                                << QStringList { QString::fromUtf16(u"تصـدير الفاتورة الحالية"),
                                       QStringLiteral("Export current invoice.") }
                                << QStringList { QString::fromUtf16(
                                                     u"تصـدير كل الفواتير للعميل الحالى"),
                                       QStringLiteral("Export all invoices of current customer.") };
        // A kind that is none of the three outputs gives both options an empty caption, in either
        // edition.
        QTest::newRow("other") << 0 << QStringList { QString(), QString() }
                               << QStringList { QString(), QString() };
    }

    // Builds the dialog by itself, without an orders window or a database query, and checks it
    // without showing it.
    void choiceDialog()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, current);
        QFETCH(QStringList, customer);
        const bool ar = currentEdition() == EditionId::Arabic;
        // Has to be set before the dialog is constructed: the captions checked below are already
        // chosen by then, from this value.
        ProcessState().OutputKind = std::int16_t(kind);
        frmChoice dialog;
        QCOMPARE(dialog.objectName(), QStringLiteral("frmChoice"));
        QCOMPARE(dialog.windowTitle(),
            ar ? QString::fromUtf16(u"طباعة فاتورة...") : QStringLiteral("Print Invoice..."));
        QCOMPARE(dialog.size(), twipsToPixels(3750, 1695));
        QCOMPARE(dialog.layoutDirection(), ar ? Qt::RightToLeft : Qt::LeftToRight);
        // The object name carries the index in parentheses while the C++ member is called
        // Option1_0, so a lookup by name needs the first form.
        QCOMPARE(dialog.Option1_0->objectName(), QStringLiteral("Option1(0)"));
        QCOMPARE(dialog.Option1_0->text(), current[ar ? 0 : 1]);
        QCOMPARE(dialog.Option1_1->text(), customer[ar ? 0 : 1]);
        QVERIFY(dialog.Option1_0->isChecked());
        // Built from the edition's design; inside the dialog, apart, each caption in its box.
        QCOMPARE(dialog.Option1_0->geometry(), twipsToPixels(ChoiceEdition::currentInvoicePlace()));
        QCOMPARE(dialog.Option1_1->geometry(), twipsToPixels(ChoiceEdition::customerPlace()));
        QCOMPARE(dialog.cmdPrint->geometry(), twipsToPixels(ChoiceEdition::okPlace()));
        QCOMPARE(dialog.cmdCancel->geometry(), twipsToPixels(ChoiceEdition::cancelPlace()));
        // Each fault is a text of its own; joined by line breaks they become the failure message,
        // so one run shows all of them.
        const QStringList faults = Test::layoutFaults(&dialog);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(
            dialog.cmdPrint->text(), ar ? QString::fromUtf16(u"موافــق") : QStringLiteral("OK"));
        QCOMPARE(dialog.cmdCancel->text(),
            ar ? QString::fromUtf16(u"إلغــــاء") : QStringLiteral("Cancel"));
        // Each caption fits its designed place beside its circle.
        for (QRadioButton *option : { dialog.Option1_0, dialog.Option1_1 }) {
            // Adds the text's width, the circle and the gap between them. With a text of 100
            // pixels, a circle of 13 and a gap of 6, the option would have to be at least 119
            // pixels wide. The sizes come from the option's own font and style, so a change of
            // either can break this check.
            const int needed = option->fontMetrics().horizontalAdvance(option->text())
                + option->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, option)
                + option->style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, option);
            QVERIFY2(needed <= option->width(), qPrintable(option->text()));
        }
        // The dialog lives on the stack. With delete on close still set, closing it would make Qt
        // call delete on an object that was never allocated with new.
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    }

    void cancelShowsNothing_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel") << -1;
        QTest::newRow("close box") << -2;
    }

    // The cancel button and the close box have to lead to the same result, which is why both rows
    // share one set of expectations.
    void cancelShowsNothing()
    {
        QFETCH(int, answer);
        OrdersWindowAccess w = open();
        answerChoice(answer);
        ui->modalWindows.clear();
        // A value that differs from the expected -1, so that the check after the click proves this
        // output wrote the result.
        ProcessState().ChoiceResult = 5;
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(ProcessState().ChoiceResult, std::int16_t(-1));
        // The choice dialog stands alone: neither the notice window before the output nor the
        // credits after it may follow a cancel.
        QCOMPARE(framing(), QStringList { QStringLiteral("frmChoice") });
        // The kind (2 is print), the order number and the customer's name are set although the
        // user cancelled, so the window hands them over before it has an answer. Code that reads
        // them cannot conclude from them that an output took place.
        QCOMPARE(ProcessState().OutputKind, std::int16_t(2));
        QCOMPARE(ProcessState().ReportOrderId, std::int16_t(2));
        QCOMPARE(ProcessState().CustomerName, QStringLiteral("Alfreds Futterkiste"));
        // No report object is created for a cancelled choice, of either sort.
        QVERIFY(!orderInvoiceReport() && !customerInvoicesReport());
        QVERIFY(ui->messages.isEmpty());
    }

    // One row per engine. Together with the edition rows this runs the test for each engine in
    // each edition.
    void previewOfTheCurrentInvoice_data() { Test::addEngineRows(); }
    void previewOfTheCurrentInvoice()
    {
        // Follows one output through all its steps: choice, notice, preview and credits, with the
        // pointer in between.
        OrdersWindowAccess w = open();
        answerChoice(0);
        QString countLine;
        QString pointerDuringPreview;
        // The preview is modal, so this runs inside the click below and the locals captured by
        // reference are still alive. The report has to be read here, before close(), because its
        // object is gone once the preview has ended.
        ui->modalScripts[QStringLiteral("rptOrderInvoice")] = [&](QWidget *preview) {
            QCOMPARE(preview->windowTitle(), QStringLiteral("DataReport1"));
            const LaidOutReport &laid = orderInvoiceReport()->report().pages();
            // value(0) gives an empty text when the label was not laid out, so that case fails in
            // the comparison further down instead of reading past the end of the list.
            countLine
                = textsOf(laid, QStringLiteral("Section5"), QStringLiteral("lblRecCount")).value(0);
            QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("OrdID")),
                QStringList { QStringLiteral("2") });
            preview->close();
        };
        ui->modalWindows.clear();
        // Cleared after the window has opened, so that only what the click causes is recorded.
        ui->events.clear();
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        QCOMPARE(choiceCurrent,
            editionValue(QString::fromUtf16(u"عـرض الفاتورة الحالية"),
                QStringLiteral("Preview current invoice.")));
        QCOMPARE(choiceCustomer,
            editionValue(QString::fromUtf16(u"عـرض كل الفواتير للعميل الحالى"),
                QStringLiteral("Preview all invoices of current customer.")));
        // The full order of windows for a successful preview. The outputs that fail or are
        // cancelled after the choice stop after the second of these four.
        QCOMPARE(framing(),
            QStringList({ QStringLiteral("frmChoice"), QStringLiteral("frmMyAbout"),
                QStringLiteral("rptOrderInvoice"), QStringLiteral("frmMoving") }));
        QCOMPARE(countLine, QStringLiteral("Invoices:  1"));
        // The busy pointer after the notice window, the normal one again by the credits.
        const qsizetype notice = ui->events.indexOf(QStringLiteral("modal:frmMyAbout"));
        // value() also covers a notice that is the last event: it then gives an empty text, which
        // fails the comparison.
        QCOMPARE(ui->events.value(notice + 1), QStringLiteral("pointer:busy"));
        QCOMPARE(ui->pointer(), Pointer::Default);
        // The preview took its report object with it.
        QVERIFY(!orderInvoiceReport());
        QVERIFY(ui->messages.isEmpty());
    }

    // Each row names the button, the option in the choice dialog and the event at which the user
    // takes over. That event is matched by its beginning, so "save:" is enough whatever follows
    // the colon.
    void busyPointerStaysForTheWholeOutput_data()
    {
        QTest::addColumn<int>("button"); // 1 preview, 2 print, 3 export
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("userStep"); // the event that hands the output to the user
        QTest::newRow("preview current") << 1 << 0 << QStringLiteral("modal:rptOrderInvoice");
        QTest::newRow("preview customer") << 1 << 1 << QStringLiteral("modal:rptInvoice");
        QTest::newRow("print current") << 2 << 0 << QStringLiteral("print");
        QTest::newRow("print customer") << 2 << 1 << QStringLiteral("print");
        QTest::newRow("export customer") << 3 << 1 << QStringLiteral("save:");
    }

    void busyPointerStaysForTheWholeOutput()
    {
        // The orders window is activated again when the notice window closes; the pending
        // events let through after it must not take the busy pointer away.
        QFETCH(int, button);
        QFETCH(int, choice);
        QFETCH(QString, userStep);
        OrdersWindowAccess w = open();
        answerChoice(choice);
        // Posting, unlike sending, leaves the activation in the queue until events are next
        // processed, which is after the notice has closed. The event must come from new, since Qt
        // deletes posted events itself. The window is captured by value because the script is kept
        // beyond this statement.
        ui->modalScripts[QStringLiteral("frmMyAbout")] = [w](QWidget *notice) {
            QCoreApplication::postEvent(w, new QEvent(QEvent::WindowActivate));
            notice->close();
        };
        // Starts as busy so that a preview which never opens leaves it busy and fails the check
        // for the preview rows.
        Pointer duringPreview = Pointer::Busy;
        // Both reports get the same script, since the row decides which of them opens. The print
        // and export rows open neither, and for them the variable is not looked at.
        for (const char *preview : { "rptOrderInvoice", "rptInvoice" })
            ui->modalScripts[QString::fromLatin1(preview)] = [&](QWidget *window) {
                duringPreview = ui->pointer();
                window->close();
            };
        ui->events.clear();
        QTest::mouseClick(button == 1 ? w->cmdPreview
                : button == 2         ? w->cmdPrint
                                      : w->cmdExport,
            Qt::LeftButton);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        const qsizetype notice = ui->events.indexOf(QStringLiteral("modal:frmMyAbout"));
        QCOMPARE(ui->events.value(notice + 1), QStringLiteral("pointer:busy"));
        // Searches forward from the notice, so nothing recorded before it can be taken for the
        // user's step.
        qsizetype handOver = notice;
        while (handOver < ui->events.size() && !ui->events[handOver].startsWith(userStep))
            ++handOver;
        QVERIFY2(handOver < ui->events.size(), qPrintable(ui->events.join(u'|')));
        // Busy from the notice window on; the normal pointer only just before the user's turn.
        const qsizetype firstDefault
            = ui->events.indexOf(QStringLiteral("pointer:default"), notice);
        // The first normal pointer after the notice must be the event directly before the user's
        // step. With the notice at 1, busy at 2 and "print" at 6, it has to stand at 5; an
        // activation that reset the pointer at 3 would give 3 and fail.
        QCOMPARE(firstDefault, handOver - 1);
        if (button == 1)
            QCOMPARE(duringPreview, Pointer::Default);
        QCOMPARE(ui->pointer(), Pointer::Default);
    }

    void printOfACustomerWithFourOrders_data() { Test::addEngineRows(); }
    void printOfACustomerWithFourOrders()
    {
        // ALFKI has two orders from the standard rows, so these two make four. That number is
        // checked in three places below: the count in the process state, the printed count line
        // and the order numbers laid out.
        db->addLine(db->addOrder(QStringLiteral("ALFKI"), 1), 11, 1.0, 1);
        db->addLine(db->addOrder(QStringLiteral("ALFKI"), 2), 42, 2.0, 2);
        OrdersWindowAccess w = open();
        answerChoice(1);
        // Answers are queued before the click, because the print dialog comes up while the click
        // is still being handled.
        ui->printAnswers.push_back(false); // the print dialog is cancelled
        ui->modalWindows.clear();
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(choiceCustomer,
            editionValue(QString::fromUtf16(u"طباعة كل الفواتير للعميل الحالى"),
                QStringLiteral("Print all invoices of current customer.")));
        QCOMPARE(ProcessState().ReportInvoiceCount, std::int16_t(4));
        QCOMPARE(ui->printRequests, 1);
        // A cancelled print dialog ends the output quietly; the report object stays.
        QCOMPARE(
            framing(), QStringList({ QStringLiteral("frmChoice"), QStringLiteral("frmMyAbout") }));
        QVERIFY(ui->messages.isEmpty());
        // Checked before the report is used below; a null pointer then fails the test instead of
        // crashing it.
        QVERIFY(customerInvoicesReport());
        const LaidOutReport &laid = customerInvoicesReport()->report().pages();
        // The count line appears once in the whole report, whereas the order number appears once
        // for each invoice.
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("lblRecCount")),
            QStringList { QStringLiteral("Invoices:  4") });
        QCOMPARE(
            laid.findAll(QStringLiteral("Section6"), QStringLiteral("OrdID")).size(), size_t(4));
        QCOMPARE(ui->pointer(), Pointer::Default);
    }

    void shownOrderThatNoLongerExists_data() { Test::addEngineRows(); }
    void shownOrderThatNoLongerExists()
    {
        // The window has read its orders by now and keeps showing order 2 under the old name,
        // although the statements below change both in the database.
        OrdersWindowAccess w = open();
        // Someone else deletes the shown order and renames its customer.
        db->exec(QStringLiteral("DELETE FROM [Order Details] WHERE OrderID = 2"));
        // The order goes after its lines, so that no line refers to a missing order in between.
        db->exec(QStringLiteral("DELETE FROM Orders WHERE OrderID = 2"));
        db->exec(QStringLiteral(
            "UPDATE Customers SET CompanyName = 'Renamed' WHERE CustomerID = 'ALFKI'"));
        answerChoice(0);
        ui->printAnswers.push_back(false);
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        // A missing order is no error for the current invoice: the count is 0, the report is laid
        // out without any order number and no message appears.
        QCOMPARE(ProcessState().ReportInvoiceCount, std::int16_t(0));
        QVERIFY(ui->messages.isEmpty());
        QVERIFY(orderInvoiceReport()
                    ->report()
                    .pages()
                    .findAll(QStringLiteral("Section6"), QStringLiteral("OrdID"))
                    .empty());

        // No customer has the shown name any more: the output fails with its message.
        answerChoice(1);
        ui->modalWindows.clear();
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QCOMPARE(ui->messageTexts(),
            QStringList { QStringLiteral(
                "Either BOF or EOF is True, or the current record has been deleted.") });
        // This error comes without a title of its own, unlike the refusals in
        // outputToAFileRefusesTheOpenDatabase().
        QCOMPARE(ui->messages[0].request.title, QString());
        QCOMPARE(
            framing(), QStringList({ QStringLiteral("frmChoice"), QStringLiteral("frmMyAbout") }));
        QCOMPARE(ui->pointer(), Pointer::Default);
    }

    void companyNamesWithQuotes_data()
    {
        QTest::addColumn<QString>("company");
        // Three names on two engines, six rows for each edition. The engine is put at the end of
        // the tag because init() reads it from there.
        for (const char *engine : { "sqlite", "postgresql" }) {
            QTest::addRow("apostrophe %s", engine) << QStringLiteral("Bon app'");
            QTest::addRow("double quote %s", engine) << QStringLiteral("Say \"Cheese\" Ltd");
            QTest::addRow("both %s", engine)
                << QStringLiteral("O'Neil's \"Best\"; DROP TABLE Orders --");
        }
    }

    void companyNamesWithQuotes()
    {
        QFETCH(QString, company);
        // The name is bound as a parameter, so it reaches the table exactly as written whatever
        // quotes it holds. Put into the statement as text, the apostrophe would end the literal.
        db->exec(QStringLiteral("UPDATE Customers SET CompanyName = ? WHERE CustomerID = 'BONAP'"),
            { company });
        // BONAP has no order in the standard rows, so this one is its only invoice and the count
        // checked below is 1.
        const int order = db->addOrder(QStringLiteral("BONAP"), 1, QStringLiteral("1997-03-01"),
            QStringLiteral("1997-04-01"), 4.25);
        db->addLine(order, 72, 10.0, 3);
        OrdersWindowAccess w = open();
        // The window opens on order 2 of another customer. The output takes its customer from the
        // order shown, so the new order has to be on screen before the click.
        showOrder(w, order);
        QCOMPARE(w->lblCustomerName->text(), company);
        answerChoice(1);
        ui->printAnswers.push_back(false);
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        // A count of 1 shows that the name found its customer; a name cut off at a quote would
        // match none.
        QCOMPARE(ProcessState().ReportInvoiceCount, std::int16_t(1));
        const LaidOutReport &laid = customerInvoicesReport()->report().pages();
        QCOMPARE(textsOf(laid, QStringLiteral("Section8"), QStringLiteral("CustName")),
            QStringList { company });
        QCOMPARE(textsOf(laid, QStringLiteral("Section6"), QStringLiteral("OrdID")),
            QStringList { QString::number(order) });
        // Three standard orders and the one added here make four. Had the name with DROP TABLE
        // been run as SQL, there would be no table left to count.
        QCOMPARE(db->scalar(QStringLiteral("SELECT COUNT(*) FROM Orders")).toInt(), 4);
    }

    void twoCustomersWithOneName_data() { Test::addEngineRows(); }
    void twoCustomersWithOneName()
    {
        // The same company name under a second key. The all-invoices output searches by name, so
        // it finds both customers.
        db->addCustomer(QStringLiteral("ALFK2"), QStringLiteral("Alfreds Futterkiste"),
            QStringLiteral("Hamburg"));
        db->addLine(db->addOrder(QStringLiteral("ALFK2"), 1), 11, 5.0, 1);
        OrdersWindowAccess w = open();
        // The order shown belongs to ALFKI, yet that does not narrow the output down to ALFKI's
        // invoices.
        showOrder(w, 2);
        answerChoice(1);
        ui->printAnswers.push_back(false);
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty());
        const LaidOutReport &laid = customerInvoicesReport()->report().pages();
        // Both customers print, each with its orders; the count covers the first one.
        QCOMPARE(textsOf(laid, QStringLiteral("Section8"), QStringLiteral("CustID")),
            QStringList({ QStringLiteral("ALFK2"), QStringLiteral("ALFKI") }));
        // One order of ALFK2 and two of ALFKI are laid out. ALFK2 sorts before ALFKI, so the count
        // line checked next says 1 and not 3, even though the shown order is ALFKI's.
        QCOMPARE(
            laid.findAll(QStringLiteral("Section6"), QStringLiteral("OrdID")).size(), size_t(3));
        QCOMPARE(textsOf(laid, QStringLiteral("Section5"), QStringLiteral("lblRecCount")),
            QStringList { QStringLiteral("Invoices:  1") });
    }

    void failureInTheMiddle()
    {
        OrdersWindowAccess w = open();
        // The database goes away: the fresh connection cannot be opened, then the source fails.
        const QString path = db->path();
        // Changed only after the window has opened, so the window itself loads normally. The
        // output goes by the setting anew and meets the missing file.
        InvoiceSettings().InvoiceDatabaseFile = path + QStringLiteral(".missing");
        answerChoice(0);
        ui->modalWindows.clear();
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        // Comes before the two indexed checks: on another number of messages the test ends here
        // and does not read past the list.
        QCOMPARE(ui->messages.size(), 2);
        QVERIFY(ui->messages[0].request.text.startsWith(
            u'\'' + path + QStringLiteral(".missing'file is not valid path.")));
        QCOMPARE(ui->messages[1].request.text, QStringLiteral("The connection is not open."));
        // The busy pointer is taken back on the failure path too, and neither the preview nor the
        // credits are shown.
        QCOMPARE(ui->pointer(), Pointer::Default);
        QVERIFY(!framing().contains(QStringLiteral("frmMoving")));
        QVERIFY(!framing().contains(QStringLiteral("rptOrderInvoice")));
    }

    // The database file is replaced under the open window: the output does not print the
    // other file's order of the shown number; it says why, and the window reads the path anew.
    void replacedDatabaseIsNotOutput()
    {
        // The number shown here is the point of the test, as the file that takes the place of this
        // one also has an order 2.
        OrdersWindowAccess w = open();
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        // A second database with a file of its own, filled without the standard rows: one customer
        // and two orders. The numbers checked after the failed output, two orders and one customer
        // in the list, come from here.
        TestDatabase restored;
        restored.addCustomer(
            QStringLiteral("QUICK"), QStringLiteral("QUICK-Stop"), QStringLiteral("Cunewalde"));
        restored.addEmployee(1, QStringLiteral("Nancy"), QStringLiteral("Davolio"));
        restored.addProduct(11, QStringLiteral("Queso Cabrales"));
        restored.addLine(restored.addOrder(QStringLiteral("QUICK"), 1), 11, 21.0, 4);
        restored.addLine(restored.addOrder(QStringLiteral("QUICK"), 1), 11, 21.0, 1);
        // The path stays the same while the file behind it changes, so comparing paths would not
        // reveal the exchange.
        QVERIFY(restored.moveFileOnto(db->path()));

        answerChoice(0);
        // No preview is expected in this first attempt. The script closes one that opens all the
        // same, so that it shows up in the list of windows below and does not keep the click
        // waiting.
        ui->modalScripts[QStringLiteral("rptOrderInvoice")]
            = [](QWidget *preview) { preview->close(); };
        ui->modalWindows.clear();
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        QCOMPARE(ui->messageTexts(),
            QStringList { QStringLiteral(
                "The database file was replaced, moved or deleted after the window read its "
                "orders, so nothing was output. The window has read the database path again.") });
        // The output gets as far as the notice window and stops there, before any preview.
        QCOMPARE(
            framing(), QStringList({ QStringLiteral("frmChoice"), QStringLiteral("frmMyAbout") }));
        QCOMPARE(ui->pointer(), Pointer::Default);
        // The window has loaded the new file by the time the click returns; the user does not have
        // to reopen it.
        QCOMPARE(w->orderCount(), 2);
        QCOMPARE(w->lblCustomerName->text(), QStringLiteral("QUICK-Stop"));
        QCOMPARE(w->cmbCustomer->count(), 1);

        // The next output prints the order the window now shows.
        ui->messages.clear();
        // Both records still hold the first attempt, and the checks below would see its message
        // and windows.
        ui->modalWindows.clear();
        QString printed;
        // Replaces the script of the first attempt. The number is copied out before the close,
        // since the report does not outlive its preview.
        ui->modalScripts[QStringLiteral("rptOrderInvoice")] = [&printed](QWidget *preview) {
            printed = textsOf(orderInvoiceReport()->report().pages(), QStringLiteral("Section6"),
                QStringLiteral("OrdID"))
                          .value(0);
            preview->close();
        };
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        // Compared with the label and not with a fixed number: what counts is that the printed
        // order is the one on screen after the reload.
        QCOMPARE(printed, w->lblOrderID->text());
        QVERIFY(framing().contains(QStringLiteral("frmMoving")));
    }

    // A figure changed to a text or beyond the range of amounts after the window read its
    // orders fails the output; a line's figure is named by its order, line and field, the
    // order's Freight by its order and field; the engine's or the field's words, when it
    // failed, are the detail. So does an order whose customer or sales person is gone from its
    // table, named by the order and the missing key. Nothing is printed.
    void figuresThatAreNotNumbersAreNotOutput_data()
    {
        // 0 outputs the current invoice, 1 all invoices of the customer, as in answerChoice().
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("change");
        // What is wrong, the order, the line (0: the order's own figure), the field or the
        // missing key, the value.
        QTest::addColumn<QStringList>("named");
        QTest::addColumn<QString>("detail");
        // The rows without an engine in their tag run on SQLite, which can keep a text such as
        // '5%' in a numeric column; PostgreSQL would refuse the update itself.
        QTest::newRow("current invoice, discount")
            << 0 << "UPDATE [Order Details] SET Discount = '5%' WHERE OrderID = 2"
            << QStringList { "not a number", "2", "1", "Discount", "5%" }
            << "The field Discount of the table [Order Details] holds a value that is not a "
               "number.";
        // The statement writes 1e19, but the message shows the value as read back from the
        // database, in the form 1e+19.
        QTest::newRow("customer's invoices, price beyond range")
            << 1 << "UPDATE [Order Details] SET UnitPrice = 1e19 WHERE OrderID = 2"
            << QStringList { "beyond range", "2", "1", "UnitPrice", "1e+19" } << "Overflow";
        QTest::newRow("customer's invoices, freight")
            << 1 << "UPDATE Orders SET Freight = 'abc' WHERE OrderID = 3"
            << QStringList { "not a number", "3", "0", "Freight", "abc" }
            << "The field Freight of the table Orders holds a value that is not a number.";
        // The same value in the order's own figure has an empty detail, while the line's price
        // above has "Overflow".
        QTest::newRow("current invoice, freight beyond range")
            << 0 << "UPDATE Orders SET Freight = 1e19 WHERE OrderID = 2"
            << QStringList { "beyond range", "2", "0", "Freight", "1e+19" } << "";
        // 1e999 is larger than a double can hold, which ends near 1.8e308, so SQLite stores
        // infinity. It is named as "inf" and reported as beyond range, with the field's words
        // about a number as the detail.
        QTest::newRow("customer's invoices, infinite freight")
            << 1 << "UPDATE Orders SET Freight = 1e999 WHERE OrderID = 3"
            << QStringList { "beyond range", "3", "0", "Freight", "inf" }
            << "The field Freight of the table Orders holds a value that is not a number.";
        QTest::newRow("current invoice, customer missing")
            << 0 << "DELETE FROM Customers WHERE CustomerID = 'ALFKI'"
            << QStringList { "customer missing", "2", "0", "ALFKI", "" } << "";
        // Orders 2 and 3 both lose their customer here; the message names the lower number.
        QTest::newRow("customer's invoices, customer missing")
            << 1 << "DELETE FROM Customers WHERE CustomerID = 'ALFKI'"
            << QStringList { "customer missing", "2", "0", "ALFKI", "" } << "";
        // Employee 2 is the sales person of order 2, so here the shown order itself is affected.
        QTest::newRow("current invoice, sales person missing")
            << 0 << "DELETE FROM Employees WHERE EmployeeID = 2"
            << QStringList { "sales person missing", "2", "0", "2", "" } << "";
        // The customer's report would leave such an order out while counting it: the first
        // of them (by OrderID) is named instead, also when it is not the shown order.
        QTest::newRow("customer's invoices, sales person missing")
            << 1 << "DELETE FROM Employees WHERE EmployeeID = 1"
            << QStringList { "sales person missing", "3", "0", "1", "" } << "";
        // Without a key there is nothing to name, so the missing key is an empty text. Both orders
        // of the customer are affected and order 2 is named as the first.
        for (const char *engine : { "sqlite", "postgresql" })
            QTest::addRow("customer's invoices, no sales person %s", engine)
                << 1 << "UPDATE Orders SET EmployeeID = NULL WHERE CustomerID = 'ALFKI'"
                << QStringList { "sales person missing", "2", "0", "", "" } << "";
    }
    void figuresThatAreNotNumbersAreNotOutput()
    {
        QFETCH(int, option);
        QFETCH(QString, change);
        QFETCH(QStringList, named);
        const QString &order = named[1];
        const int line = named[2].toInt();
        const QString text = named[0] == u"customer missing"
            ? InvoiceDataEdition::missingCustomerText(order, named[3])
            : named[0] == u"sales person missing"
            ? InvoiceDataEdition::missingSalesPersonText(order, named[3])
            : named[0] == u"not a number"
            ? (line == 0 ? InvoiceDataEdition::orderNotANumberText(order, named[3], named[4])
                         : InvoiceDataEdition::notANumberText(order, line, named[3], named[4]))
            : (line == 0 ? InvoiceDataEdition::orderBeyondRangeText(order, named[3], named[4])
                         : InvoiceDataEdition::beyondRangeText(order, line, named[3], named[4]));
        QFETCH(QString, detail);
        OrdersWindowAccess w = open();
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("2"));
        // Has to follow open(): the window must load intact data, so that the output is what meets
        // the changed row.
        db->exec(change);
        answerChoice(option);
        ui->modalWindows.clear();
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        // Comparing the whole list also proves that the failure is reported just once.
        QCOMPARE(ui->messageTexts(), QStringList { text });
        QCOMPARE(ui->messages.first().request.detail, detail);
        QCOMPARE(
            framing(), QStringList({ QStringLiteral("frmChoice"), QStringLiteral("frmMyAbout") }));
        QCOMPARE(ui->pointer(), Pointer::Default);
    }

    void exportWritesTheChosenFile_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("starts");
        // The filter number is the position in the export dialog's list: 0 PDF, 1 HTML, 2 text.
        for (const char *engine : { "sqlite", "postgresql" }) {
            QTest::addRow("pdf %s", engine)
                << 0 << QStringLiteral("invoice.pdf") << QByteArray("%PDF-");
            QTest::addRow("html %s", engine)
                << 1 << QStringLiteral("invoice.html") << QByteArray("<!DOCTYPE html>");
            // A text export has no fixed beginning. The empty bytes make startsWith() true, and
            // the test looks into the contents instead.
            QTest::addRow("text %s", engine) << 2 << QStringLiteral("invoice.txt") << QByteArray();
        }
    }

    void exportWritesTheChosenFile()
    {
        QFETCH(int, filter);
        QFETCH(QString, file);
        QFETCH(QByteArray, starts);
        const QString path = db->dir() + u'/' + file;
        {
            // The target exists already and is filled with 50000 signs. An export that wrote over
            // it without cutting it off would leave a tail of them, which the search for ten in a
            // row below finds. The block closes the file before the output starts.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(QByteArray(50000, '#'));
        }
        OrdersWindowAccess w = open();
        answerChoice(0);
        ui->fileAnswers.push_back(FileAnswer { path, filter });
        ui->modalWindows.clear();
        QTest::mouseClick(w->cmdExport, Qt::LeftButton);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QCOMPARE(framing(),
            QStringList({ QStringLiteral("frmChoice"), QStringLiteral("frmMyAbout"),
                QStringLiteral("frmMoving") }));
        QFile out(path);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        QVERIFY(!bytes.contains("##########"));
        QVERIFY(bytes.startsWith(starts));
        // In the text export the words stand in the file as they are, so the customer's name and
        // the count line can be searched for directly.
        if (filter == 2) {
            QVERIFY(bytes.contains("Alfreds Futterkiste"));
            QVERIFY(bytes.contains("Invoices:  1"));
        }
        // The report object stays after an export.
        QVERIFY(orderInvoiceReport());

        // A cancelled export dialog ends the next output quietly.
        ui->modalWindows.clear();
        // The single file answer was used up by the first export. With none left, the dialog
        // counts as cancelled, while the choice script still answers as before.
        QTest::mouseClick(w->cmdExport, Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(
            framing(), QStringList({ QStringLiteral("frmChoice"), QStringLiteral("frmMyAbout") }));
    }

    // The export dialog of the shown invoice offers its e-invoices after the report's own
    // formats, in both editions, and writes the one chosen.
    void eInvoiceExportChoices_data()
    {
        // The e-invoices take the positions 3 to 5, directly after the three formats of the report
        // that use 0 to 2.
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("holds");
        QTest::newRow("Factur-X") << 3 << QStringLiteral("invoice.pdf")
                                  << QByteArray("factur-x.xml");
        // The name has no suffix on purpose: the output has to add .xml itself, and the test then
        // looks for invoice.xml.
        QTest::newRow("CII") << 4 << QStringLiteral("invoice")
                             << QByteArray("<rsm:CrossIndustryInvoice");
        QTest::newRow("UBL") << 5 << QStringLiteral("invoice.xml") << QByteArray("<Invoice xmlns=");
    }

    void eInvoiceExportChoices()
    {
        QFETCH(int, filter);
        QFETCH(QString, file);
        QFETCH(QByteArray, holds);
        // The buyer's country and the seller, tax and currency settings below are the data that
        // the e-invoices are made from. They are set before the output, and init() puts the
        // settings back for the next row.
        db->exec(QStringLiteral("UPDATE Customers SET Country = 'Germany'"));
        InvoiceSettingsRecord &s = InvoiceSettings();
        s.SellerName = QStringLiteral("Brellin Trading");
        s.SellerCountry = QStringLiteral("DE");
        s.SellerVatId = QStringLiteral("DE123456789");
        s.InvoiceCurrency = QStringLiteral("EUR");
        s.PaymentDays = QStringLiteral("30");
        s.VatCategory = QStringLiteral("S");
        s.VatRate = QStringLiteral("19");
        OrdersWindowAccess w = open();
        answerChoice(0);
        const QString path = db->dir() + u'/' + file;
        ui->fileAnswers.push_back(FileAnswer { path, filter });
        QTest::mouseClick(w->cmdExport, Qt::LeftButton);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QCOMPARE(ui->fileRequests.size(), 1);
        // mid(3) skips the report's own formats and compares the rest as a whole, so a missing,
        // extra or reordered choice fails. The order matters, because the answer picks a format by
        // its position.
        QCOMPARE(ui->fileRequests.first().filters.mid(3),
            QStringList({ "Factur-X PDF (*.pdf)", "E-invoice XML (CII) (*.xml)",
                "E-invoice XML (UBL) (*.xml)" }));
        // A name with a dot is used as it was given; "invoice" becomes "invoice.xml".
        QFile out(file.contains(u'.') ? path : path + QStringLiteral(".xml"));
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        // For Factur-X the bytes searched for are the name of the XML attached to the PDF; for the
        // other two they are the start of the root element. On failure the first 200 bytes are
        // shown.
        QVERIFY2(bytes.contains(holds), bytes.left(200).constData());
        // The choices go with the output: a preview's report has none.
        QVERIFY(orderInvoiceReport());
        QVERIFY(orderInvoiceReport()->report().ExtraExports.empty());
    }

    void outputToAFileRefusesTheOpenDatabase_data()
    {
        // The rows name the same database file in three ways: by its own path, by a symbolic link
        // and by a hard link. Exporting and printing to a file both have to recognise it.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("print"); // printed to a file instead of exported
        QTest::newRow("its path") << QStringLiteral("path") << false;
        QTest::newRow("a link to it") << QStringLiteral("link") << false;
        QTest::newRow("a hard link") << QStringLiteral("hard link") << false;
        QTest::newRow("printed to its path") << QStringLiteral("path") << true;
        QTest::newRow("printed to a link to it") << QStringLiteral("link") << true;
    }

    void outputToAFileRefusesTheOpenDatabase()
    {
        QFETCH(QString, how);
        QFETCH(bool, print);
        QString target = db->path();
        if (how == u"link") {
            target = db->dir() + QStringLiteral("/invoice.pdf");
            // On Unix this makes a symbolic link, so the chosen path differs from the database's
            // and the two match only once the link is followed.
            QVERIFY(QFile::link(db->path(), target));
        } else if (how == u"hard link") {
            target = db->dir() + QStringLiteral("/invoice.pdf");
            // A hard link is a second name of equal standing for the same file, with nothing to
            // follow, so only the identity of the file can show that both are one. The POSIX call
            // needs the names as bytes, which encodeName() supplies, and returns 0 on success.
            QVERIFY(::link(QFile::encodeName(db->path()).constData(),
                        QFile::encodeName(target).constData())
                == 0);
        }
        OrdersWindowAccess w = open();
        // Read once the window is open, so that anything done to the file while opening is already
        // in the bytes compared at the end.
        QFile before(db->path());
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        answerChoice(0);
        ui->modalWindows.clear();
        if (print) {
            // The print dialog is accepted here, with the target as the file to print into.
            ui->printAnswers.push_back(true);
            ui->printFile = target;
            QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        } else {
            ui->fileAnswers.push_back(FileAnswer { target, 0 });
            QTest::mouseClick(w->cmdExport, Qt::LeftButton);
        }
        // Refused with a message that says why, as the report's error; the file is untouched.
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages[0].request.title, QStringLiteral("Invoice Report"));
        QVERIFY2(ui->messages[0].request.text.contains(
                     QStringLiteral("the report is made from that file")),
            qPrintable(ui->messages[0].request.text));
        QVERIFY(!framing().contains(QStringLiteral("frmMoving")));
        QFile after(db->path());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
        // The database's path must still be the plain file itself and not have been exchanged for
        // a link.
        QCOMPARE(QFileInfo(db->path()).isSymLink(), false);
    }

    void orderNumberInTheSystemsDigits()
    {
        OrdersWindowAccess w = open();
        // The Arabic-Indic digit three. The number is taken from the label's text, so digits other
        // than 0 to 9 have to be understood there.
        w->lblOrderID->setText(QString::fromUtf16(u"٣"));
        // Cancelling is enough for this check, as the order number is stored before the choice
        // dialog opens.
        answerChoice(-1);
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        QCOMPARE(ProcessState().ReportOrderId, OrderNumber(3));
    }

    void orderNumberBeyondSixteenBits()
    {
        OrdersWindowAccess w = open();
        // Beyond 32767, the largest signed 16-bit number; cut to that size, 40000 would turn into
        // -25536. No such order has to exist, because the choice is cancelled.
        w->lblOrderID->setText(QStringLiteral("40000"));
        answerChoice(-1);
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        QVERIFY(ui->messages.isEmpty());
        QCOMPARE(ProcessState().ReportOrderId, OrderNumber(40000));
    }

    void orderNumberBeyondTheKeyColumn()
    {
        OrdersWindowAccess w = open();
        // Larger than 2147483647, the limit of a signed 32-bit key, and it would wrap to
        // -1294967296 there. The message has to name both the number and the limit.
        w->lblOrderID->setText(QStringLiteral("3000000000"));
        ui->modalWindows.clear();
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        QCOMPARE(ui->messages.size(), 1);
        QVERIFY(ui->messages[0].request.text.contains(QStringLiteral("3000000000")));
        QVERIFY(ui->messages[0].request.text.contains(QStringLiteral("2147483647")));
        // The number is refused before the choice dialog opens, so no answer is prepared for one.
        QVERIFY(ui->modalWindows.isEmpty());
    }

    // An order numbered beyond 16 bits, also beyond 16 unsigned bits, is found by its number
    // and its invoice printed with it.
    void largeOrderNumberIsFoundAndPrinted_data()
    {
        QTest::addColumn<int>("number");
        // 40000 does not fit a signed 16-bit number but fits an unsigned one; 70000 fits neither
        // and would be cut to 4464. The two rows therefore catch different ways of narrowing the
        // number.
        for (Test::Engine engine : { Test::Engine::Sqlite, Test::Engine::PostgreSQL }) {
            QTest::addRow("above 32767 %s", Test::engineName(engine)) << 40000;
            QTest::addRow("above 65535 %s", Test::engineName(engine)) << 70000;
        }
    }
    void largeOrderNumberIsFoundAndPrinted()
    {
        QFETCH(int, number);
        // Inserted with its number given, since the numbers handed out by the table would not get
        // this high. It is done before open(), so that the window knows the order.
        db->exec(QStringLiteral("INSERT INTO Orders (OrderID, CustomerID, EmployeeID, OrderDate, "
                                "RequiredDate, Freight) "
                                "VALUES (?, 'ALFKI', 2, '1996-07-12', '1996-08-09', 3)"),
            { number });
        db->addLine(number, 11, 14.0, 2);
        OrdersWindowAccess w = open();
        // The first option searches by order number. After OK the number itself is asked for in a
        // prompt, whose answer is queued below before the click on the find button.
        ui->modalScripts[QStringLiteral("frmFind")] = [](QWidget *window) {
            auto *dialog = qobject_cast<frmFind *>(window);
            QVERIFY(dialog);
            dialog->option(0)->setChecked(true);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        };
        ui->promptAnswers.push_back(QString::number(number));
        QTest::mouseClick(w->cmdFind, Qt::LeftButton);
        // Confirms that the search arrived at the order, because the preview below takes its
        // number from this label.
        QCOMPARE(int(leadingNumber(w->lblOrderID->text())), number);

        answerChoice(0);
        QStringList printed;
        ui->modalScripts[QStringLiteral("rptOrderInvoice")] = [&](QWidget *preview) {
            printed = textsOf(orderInvoiceReport()->report().pages(), QStringLiteral("Section6"),
                QStringLiteral("OrdID"));
            preview->close();
        };
        QTest::mouseClick(w->cmdPreview, Qt::LeftButton);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QCOMPARE(ProcessState().ReportOrderId, OrderNumber(number));
        QCOMPARE(printed, QStringList { QString::number(number) });
    }

    void invoiceCountBeyondSixteenBits_data() { Test::addEngineRows(); }
    void invoiceCountBeyondSixteenBits()
    {
        // One transaction around all the inserts; committing 32768 rows one by one would take far
        // longer.
        db->db().transaction();
        for (int i = 0; i < 32768; ++i)
            db->exec(QStringLiteral(
                "INSERT INTO Orders (CustomerID, EmployeeID, Freight) VALUES ('VINET', 1, 1)"));
        db->db().commit();
        // There is no orders window in this test, so what it would hand over is set by hand: the
        // database, the customer's name and the kind of output, 3 for export.
        InvoiceSettings().InvoiceDatabaseFile = db->path();
        ProcessState().CustomerName = QStringLiteral("Vins et alcools Chevalier");
        ProcessState().OutputKind = 3;
        OutputWindow window;
        // The output calls this to get its connection. It puts a newly opened one into the process
        // state, and cleanup() releases it there.
        window.openConnection = [this] {
            ProcessState().Connection = std::make_shared<Connection>();
            ProcessState().Connection->open(db->path());
        };
        ui->modalWindows.clear();
        outputCustomerInvoices(window);
        // Counted in full; the export dialog, cancelled here, ends the output quietly.
        QVERIFY(ui->messages.isEmpty());
        // The 32768 orders added here and the one from the standard rows. In 16 bits the count
        // would show as -32767.
        QCOMPARE(ProcessState().ReportInvoiceCount, 32769);
        // No file answer was queued, so the dialog was asked for once and taken as cancelled.
        QCOMPARE(ui->fileRequests.size(), 1);
        QCOMPARE(ui->pointer(), Pointer::Default);
    }

    void orderWithoutLinesTotalsItsFreight_data() { Test::addEngineRows(); }
    void orderWithoutLinesTotalsItsFreight()
    {
        // An order without a single line. Its total can then come from the freight of 7.5 alone,
        // and a sum over no lines must not make it empty.
        const int empty = db->addOrder(QStringLiteral("ALFKI"), 1, QStringLiteral("1997-05-01"),
            QStringLiteral("1997-06-01"), 7.5);
        OrdersWindowAccess w = open();
        showOrder(w, 3); // an order with lines first: its total stands in ProcessState
        showOrder(w, empty);
        QCOMPARE(
            ProcessState().OrderTotal, 7.5); // the window's total of the shown order: its freight
        answerChoice(0);
        ui->printAnswers.push_back(false);
        ui->messageAnswers.clear();
        QTest::mouseClick(w->cmdPrint, Qt::LeftButton);
        const LaidOutReport &laid = orderInvoiceReport()->report().pages();
        // The report works out 7.5 as well; the total of order 3, shown just before, has not
        // carried over.
        QCOMPARE(textsOf(laid, QStringLiteral("Section7"), QStringLiteral("InvoiceTotal")),
            QStringList { QStringLiteral("7.5") });
        // The output leaves the window's total as it was.
        QCOMPARE(ProcessState().OrderTotal, 7.5);
    }
};

// Provides main() with a QApplication, which the widgets need. The include after it brings in the
// generated meta-object code, which has to follow the class because the class is declared in a
// source file and not in a header.
QTEST_MAIN(tst_ReportOutput)
#include "tst_reportoutput.moc"
