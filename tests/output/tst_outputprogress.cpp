// Progress with Cancel on the output of a customer with many invoices, driven through the
// orders window's buttons over a real SQLite file, in both editions.

#include "editions/frmorders_edition.h"
#include "editions/reportengine_edition.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "reports/frmchoice.h"
#include "reports/invoiceoutput.h"
#include "reports/rptinvoice.h"
#include "reports/rptorderinvoice.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/testdatabase.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace Brellin;
using Brellin::Test::ScriptedInteraction;
using Brellin::Test::TestDatabase;

namespace {

constexpr int kManyOrders = 400;

} // namespace

// The output of all invoices of a customer with hundreds of orders: how far laying out and
// writing got is shown, and Cancel there ends the output without a file or a message.
class tst_OutputProgress : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<TestDatabase> db;

    // Opens the orders window on an order of the customer with many orders, answers the
    // choice dialog with all invoices of the customer and presses the button.
    void outputAllInvoices(QPushButton *OrdersWindowControls::*button)
    {
        OrdersWindowAccess w = Test::openOrdersWindow(db->path());
        QVERIFY(w);
        w->cmdFirst_Click(); // an order of Alfreds Futterkiste
        QCOMPARE(w->lblCustomerName->text(), QStringLiteral("Alfreds Futterkiste"));
        ui->modalScripts[QStringLiteral("frmChoice")] = [](QWidget *window) {
            auto *dialog = qobject_cast<frmChoice *>(window);
            QVERIFY(dialog);
            dialog->Option1_1->setChecked(true);
            QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
        };
        ui->modalWindows.clear();
        QTest::mouseClick(w.*button, Qt::LeftButton);
    }

    const ScriptedInteraction::ProgressRecord *progressOf(const QString &text) const
    {
        for (const auto &p : ui->progresses)
            if (p.request.text == text)
                return &p;
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        Test::selectRowEdition();
        InvoiceSettings() = InvoiceSettingsRecord();
        ui = std::make_unique<ScriptedInteraction>();
        db = std::make_unique<TestDatabase>();
        db->addCustomer(QStringLiteral("ALFKI"), QStringLiteral("Alfreds Futterkiste"));
        db->addEmployee(1, QStringLiteral("Nancy"), QStringLiteral("Davolio"));
        db->addProduct(11, QStringLiteral("Queso Cabrales"));
        QVERIFY(db->db().transaction());
        for (int i = 0; i < kManyOrders; ++i)
            db->addLine(db->addOrder(QStringLiteral("ALFKI"), 1), 11, 14.0, 1 + i % 7);
        QVERIFY(db->db().commit());
    }

    void cleanup()
    {
        unloadOrdersWindow();
        Test::flushDeletes();
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        ProcessState().Connection.reset();
        ui.reset();
        db.reset();
    }

    void exportShowsHowFarLayingOutAndWritingGot()
    {
        const QString path = db->dir() + QStringLiteral("/all.pdf");
        ui->fileAnswers.push_back(FileAnswer { path, 0 });
        outputAllInvoices(&OrdersWindowControls::cmdExport);
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QVERIFY(ui->modalWindows.contains(QStringLiteral("frmMoving")));
        QVERIFY(QFile::exists(path));

        const auto *layout = progressOf(ReportEngineEdition::layingOutText());
        QVERIFY(layout);
        // Every invoice and every line counts: the customer, 400 orders and their lines.
        QCOMPARE(layout->maximum, 1 + 2 * kManyOrders);
        QVERIFY(layout->values.size() > 100);
        QVERIFY(std::is_sorted(layout->values.begin(), layout->values.end()));
        QVERIFY(layout->closed && !layout->canceled);

        const auto *writing = progressOf(ReportEngineEdition::exportingText());
        QVERIFY(writing);
        const int pages = customerInvoicesReport()->report().pages().pageCount();
        QVERIFY(pages > 50);
        QCOMPARE(writing->maximum, pages);
        QCOMPARE(writing->values.last(), pages - 1);
        QVERIFY(writing->closed);
    }

    void openingALargeDatabaseCanBeCancelled_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to its end") << false;
        QTest::newRow("cancelled") << true;
    }

    void openingALargeDatabaseCanBeCancelled()
    {
        QFETCH(bool, cancel);
        // The orders window takes its orders' keys in the background, but reads the whole
        // lists of customers, sales persons and products while it opens.
        QVERIFY(db->db().transaction());
        for (int i = 0; i < 3000; ++i) {
            db->addProduct(100 + i, QStringLiteral("Product %1").arg(i));
            db->addLine(db->addOrder(QStringLiteral("ALFKI"), 1), 100 + i, 2.0, 1);
        }
        QVERIFY(db->db().commit());
        if (cancel)
            ui->cancelProgress = [](const auto &) { return true; };
        OrdersWindowAccess w = Test::openOrdersWindow(db->path());
        QVERIFY(w);
        QCOMPARE(ui->progresses.size(), 1);
        const auto &opening = ui->progresses.constFirst();
        QCOMPARE(opening.request.text, OrdersEdition::openingText());
        QVERIFY(opening.closed);
        QCOMPARE(opening.canceled, cancel);
        // Cancelled, the load ends quietly as failed: the control then shows no window.
        QCOMPARE(isTrue(ProcessState().LoadFailed), cancel);
        QCOMPARE(w.widget()->isVisible(), !cancel);
        QVERIFY(ui->messages.isEmpty());
    }

    void cancelEndsTheOutputWithoutAFile_data()
    {
        QTest::addColumn<int>("button"); // 1 preview, 3 export
        QTest::addColumn<bool>("whileWriting");
        QTest::newRow("preview, laying out") << 1 << false;
        QTest::newRow("export, laying out") << 3 << false;
        QTest::newRow("export, writing") << 3 << true;
    }

    void cancelEndsTheOutputWithoutAFile()
    {
        QFETCH(int, button);
        QFETCH(bool, whileWriting);
        const QString path = db->dir() + QStringLiteral("/all.pdf");
        const QByteArray before(5000, '#');
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(before);
        }
        const QStringList filesBefore = QDir(db->dir()).entryList(QDir::Files);
        const QString step = whileWriting ? ReportEngineEdition::exportingText()
                                          : ReportEngineEdition::layingOutText();
        ui->cancelProgress = [step](const ScriptedInteraction::ProgressRecord &p) {
            return p.request.text == step && p.values.last() >= 10;
        };
        ui->fileAnswers.push_back(FileAnswer { path, 0 });
        outputAllInvoices(
            button == 1 ? &OrdersWindowControls::cmdPreview : &OrdersWindowControls::cmdExport);

        const auto *cancelled = progressOf(step);
        QVERIFY(cancelled && cancelled->canceled && cancelled->closed);
        // Ended quietly: no message, no preview, no credits window, the normal pointer.
        QVERIFY2(ui->messages.isEmpty(), qPrintable(ui->messageTexts().join(u'|')));
        QVERIFY(!ui->modalWindows.contains(QStringLiteral("rptInvoice")));
        QVERIFY(!ui->modalWindows.contains(QStringLiteral("frmMoving")));
        QCOMPARE(ui->pointer(), Pointer::Default);
        // The file the user chose is as it was, and nothing was left beside it.
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
        QCOMPARE(QDir(db->dir()).entryList(QDir::Files), filesBefore);
        if (button == 1)
            QVERIFY(!customerInvoicesReport());

        // The next output runs to its end.
        ui->cancelProgress = nullptr;
        ui->fileAnswers.push_back(FileAnswer { path, 0 });
        ui->modalWindows.clear();
        OrdersWindowAccess w = qobject_cast<frmOrders *>(ordersWindow());
        QTest::mouseClick(button == 1 ? w->cmdPreview : w->cmdExport, Qt::LeftButton);
        QVERIFY(ui->modalWindows.contains(QStringLiteral("frmMoving")));
    }
};

QTEST_MAIN(tst_OutputProgress)
#include "tst_outputprogress.moc"
