#include "editions/storage_edition.h"
#include "orders/flexgrid.h"
#include "orders/frmorders.h"
#include "platform/data/connection.h"
#include "reports/frmchoice.h"
#include "reports/rptorderinvoice.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/enginerows.h"
#include "tests/support/laidouttexts.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/serversession.h"
#include "tests/support/testdatabase.h"
#include "tests/support/toolrun.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QtEndian>

#include <memory>

using namespace Brellin;
using Brellin::Test::clickButton;
using Brellin::Test::inBrowseMode;
using Brellin::Test::Refusal;
using Brellin::Test::ScriptedInteraction;
using Brellin::Test::TestDatabase;

// What the orders window does when the storage under it fails from outside while it works:
// the database file damaged by another program while an invoice is edited, and the server
// ending the window's session before an output of the shown invoice. Offscreen, in both
// editions, over real SQLite files and the test run's PostgreSQL server.
//
// The standard rows give the browse order: 1 order 2 (ALFKI, one line of 42), 2 order 3,
// 3 order 1 (VINET, lines 11, 42, 72).
class tst_StorageFailures : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<TestDatabase> db;
    OrdersWindowAccess w;

    void open()
    {
        db = std::make_unique<TestDatabase>(TestDatabase::Empty, Test::tagEngine());
        db->createSchema(Refusal::None);
        db->addStandardRows();
        w = Test::openOrdersWindow(db->path());
        QVERIFY(w);
        QVERIFY(!isTrue(ProcessState().LoadFailed));
        w.widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        ui->messages.clear();
    }

    FlexGrid *grid() const { return static_cast<FlexGrid *>(w->flxGrid); }
    QTableWidget *table() const { return grid()->findChild<QTableWidget *>(); }
    void typeCell(int row, int col, const QString &text)
    {
        const QRect cell = table()->visualRect(table()->model()->index(row - 1, col - 1));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, cell.center());
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Overwrites bytes of the file in place, as another program would, and counts the change
    // in the file's header (its change counter, bytes 24 to 27) so that a connection with the
    // file's pages in its cache reads them anew.
    static void overwrite(const QString &path, qint64 offset, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(offset));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.seek(24));
        const quint32 counter = qFromBigEndian<quint32>(file.read(4).constData());
        QVERIFY(file.seek(24));
        uchar next[4];
        qToBigEndian<quint32>(counter + 1, next);
        QCOMPARE(file.write(reinterpret_cast<const char *>(next), 4), 4);
        file.close();
    }

    // frmChoice answers with the shown invoice.
    void answerShownInvoice()
    {
        ui->modalScripts[QStringLiteral("frmChoice")] = [](QWidget *window) {
            auto *dialog = qobject_cast<frmChoice *>(window);
            QVERIFY(dialog);
            dialog->Option1_0->setChecked(true);
            QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
        };
    }

private Q_SLOTS:
    void initTestCase_data() { Test::addEditionRows(); }
    void init()
    {
        Test::selectRowEdition();
        ui = std::make_unique<ScriptedInteraction>();
    }
    void cleanup()
    {
        Test::discardOrdersWindow();
        w = nullptr;
        ui.reset();
        db.reset();
    }

    // Another program damages the database file while an invoice is edited: its header, or
    // the pages of the order lines or of the orders. Save keeps the window in edit mode with
    // everything typed, writes nothing to the file, and says that the file is damaged and
    // nothing was saved, the engine's words as the detail.
    void damagedFileKeepsTheEdit_data()
    {
        QTest::addColumn<QString>("damage"); // header, or the table whose pages are damaged
        QTest::addColumn<QString>("detail");
        QTest::newRow("header") << "header"
                                << "file is not a database";
        QTest::newRow("order lines' page") << "Order Details"
                                           << "database disk image is malformed";
        QTest::newRow("orders' page") << "Orders"
                                      << "database disk image is malformed";
    }
    void damagedFileKeepsTheEdit()
    {
        QFETCH(QString, damage);
        QFETCH(QString, detail);
        open();
        const int pageSize = db->scalar(QStringLiteral("PRAGMA page_size")).toInt();
        const int rootPage = damage == u"header"
            ? 1
            : db->scalar(
                    QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = ?"), { damage })
                  .toInt();
        QVERIFY(rootPage > 0);
        db->close();
        clickButton(w->cmdLast); // order 1
        clickButton(w->cmdEdit);
        QVERIFY(w->isEditing());
        typeCell(1, 5, QStringLiteral("13"));

        if (damage == u"header")
            overwrite(db->path(), 0, QByteArray(16, '\xA5')); // the format's name
        else // past the page's header: its cell pointers and cells
            overwrite(
                db->path(), qint64(rootPage - 1) * pageSize + 8, QByteArray(pageSize - 8, '\xA5'));
        const QByteArray damaged = Test::fileContents(db->path());

        clickButton(w->cmdUpdate);
        QCOMPARE(ui->messages.size(), 1);
        QCOMPARE(ui->messages.first().request.text,
            StorageEdition::damagedText() + u'\n' + StorageEdition::nothingSavedText());
        QCOMPARE(ui->messages.first().request.detail, detail);
        QVERIFY(w->isEditing());
        QCOMPARE(grid()->textMatrix(1, 5), QStringLiteral("13"));
        QCOMPARE(grid()->textMatrix(2, 5), QStringLiteral("10"));
        QCOMPARE(Test::fileContents(db->path()), damaged);
        QVERIFY(!QFile::exists(db->path() + QStringLiteral("-journal")));
    }

    // The server ends the window's session (an administrator's command, as a restart does)
    // while it shows an invoice; a preview, print or export of that invoice opens the
    // connection again by itself and produces the invoice. While the server refuses
    // connections, the output says so, produces nothing and changes nothing; once the server
    // allows them again, the same output is produced.
    void outputAfterALostServerConnection_data()
    {
        QTest::addColumn<int>("kind"); // 1 preview, 2 print, 3 export
        QTest::addColumn<bool>("stillAway");
        const char *names[] = { "preview", "print", "export" };
        for (int kind = 1; kind <= 3; ++kind) {
            QTest::addRow("%s postgresql", names[kind - 1]) << kind << false;
            QTest::addRow("%s, still away postgresql", names[kind - 1]) << kind << true;
        }
    }
    void outputAfterALostServerConnection()
    {
        QFETCH(int, kind);
        QFETCH(bool, stillAway);
        open();
        const QString database = db->scalar(QStringLiteral("SELECT current_database()")).toString();
        const QStringList orders = db->orders(), lines = db->lines();
        clickButton(w->cmdLast); // order 1
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));

        Test::endWindowSession(*db);

        const QString file = db->dir() + QStringLiteral("/invoice.pdf");
        QStringList previewed; // the order numbers the preview's pages show
        const auto output = [&] {
            answerShownInvoice();
            previewed.clear();
            QFile::remove(file);
            ui->modalScripts[QStringLiteral("rptOrderInvoice")] = [&](QWidget *preview) {
                previewed = Test::textsOf(orderInvoiceReport()->report().pages(),
                    QStringLiteral("Section6"), QStringLiteral("OrdID"));
                preview->close();
            };
            ui->modalWindows.clear();
            if (kind == 1) {
                clickButton(w->cmdPreview);
            } else if (kind == 2) {
                ui->printAnswers.push_back(true);
                ui->printFile = file;
                clickButton(w->cmdPrint);
            } else {
                ui->fileAnswers.push_back(FileAnswer { file, 0 });
                clickButton(w->cmdExport);
            }
        };
        const auto produced = [&] {
            return kind == 1 ? previewed == QStringList { QStringLiteral("1") }
                             : Test::fileContents(file).startsWith("%PDF-");
        };

        if (stillAway) {
            Test::allowConnections(*db, database, false);
            output();
            QCOMPARE(ui->messages.size(), 1);
            const QString text = ui->messages.first().request.text;
            const QString lead = StorageEdition::stillAwayText(QStringLiteral("%1"))
                                     .section(QStringLiteral("%1"), 0, 0);
            QVERIFY2(text.startsWith(lead)
                    && text.endsWith(u'\n' + StorageEdition::nothingChangedText()),
                qPrintable(text));
            QCOMPARE(ui->modalWindows, QStringList()); // not even the choice
            QVERIFY(!produced());
            QVERIFY(!QFile::exists(file));
            QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));
            Test::allowConnections(*db, database, true);
            ui->messages.clear();
            ui->printAnswers.clear();
            ui->fileAnswers.clear();
        }
        output();
        QCOMPARE(ui->messageTexts(), QStringList());
        QVERIFY(produced());
        QVERIFY(!ProcessState().Connection->isLost());
        QCOMPARE(w->lblOrderID->text(), QStringLiteral("1"));
        QCOMPARE(db->orders(), orders);
        QCOMPARE(db->lines(), lines);
    }
};

QTEST_MAIN(tst_StorageFailures)
#include "tst_storagefailures.moc"
