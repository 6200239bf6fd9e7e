// One user's session, end to end: the host's control opens the orders window with ViewInvoice
// over a real database file; the user adds an invoice of two lines through the line editor
// with the keyboard, saves it, finds it by its number, exports it to PDF, and deletes it. The
// database is checked after every step. A second session browses a copy of an Access order
// database, whose columns keep Access's types, and checks its totals.

#include "apps/demodb/demogenerator.h"
#include "control/invoicecontrol.h"
#include "control/sorvel.h"
#include "control/tarvel.h"
#include "editions/edition.h"
#include "editions/storage_edition.h"
#include "orders/frmfind.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "platform/core/numberrules.h"
#include "reports/frmchoice.h"
#include "reports/invoiceoutput.h"
#include "reports/rptinvoice.h"
#include "reports/rptorderinvoice.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/editionrows.h"
#include "tests/support/orderswindow.h"
#include "tests/support/scriptedinteraction.h"
#include "tests/support/sqliterows.h"
#include "tests/support/testdatabase.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Brellin;
using Brellin::Test::rowsOf;
using Brellin::Test::ScriptedInteraction;

namespace {

// A field list of one CSV line as mdb-export writes it: quoted texts with doubled quotes,
// empty unquoted fields for NULL.
QVariantList csvFields(const QString &line)
{
    QVariantList fields;
    QString field;
    // The first flag tells whether the scan is inside quotes now, the second whether the current
    // field had quotes at all. Only the second can tell "" (an empty text) from nothing between
    // two commas (NULL).
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character. The second one is
            // skipped here, or the next turn would take it for the closing quote. The test of i +
            // 1 keeps a quote at the very end of the line from reading past it.
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = wasQuoted = true;
        } else if (c == u',') {
            // A field is NULL when it is empty and had no quotes. The flag is cleared along with
            // the text below, so that quotes of one field don't turn a later empty field into a
            // text.
            fields.append(field.isEmpty() && !wasQuoted ? QVariant() : QVariant(field));
            field.clear();
            wasQuoted = false;
        } else {
            field += c;
        }
    }
    // No comma follows the last field, so it is added after the loop by the same rule.
    fields.append(field.isEmpty() && !wasQuoted ? QVariant() : QVariant(field));
    return fields;
}

} // namespace

// Modal windows, prompts and file dialogs would stop a test until somebody answered them. The
// helpers therefore put their scripts and answers into ui first and press the button afterwards.
// QVERIFY in a helper leaves only that helper, so a test asks QTest::currentTestFailed() after
// viewInvoice before it uses w.
class tst_UserSession : public QObject {
    Q_OBJECT

private:
    // Created before the form and destroyed after it, so it is there to answer for as long as the
    // form exists.
    std::unique_ptr<ScriptedInteraction> ui;
    std::unique_ptr<QWidget> form;
    // Lives as long as the test object, not one test, so files stay from one data row to the next.
    // Tests that build a database remove the old file first.
    QTemporaryDir dir;
    // Access to the orders window that viewInvoice opened. It is empty before that call and is
    // emptied again in cleanup.
    OrdersWindowAccess w;

    // The edition must be selected before this runs, which init does. Both pointers are cast to
    // the shared base because the two branches of the conditional need one type.
    InvoiceControl *newControl()
    {
        return currentEdition() == EditionId::Arabic
            ? static_cast<InvoiceControl *>(new Tarvel(form.get()))
            : static_cast<InvoiceControl *>(new Sorvel(form.get()));
    }

    // The host's part: a control on a form, its database set, ViewInvoice called; the about
    // window is closed with its OK button.
    void viewInvoice(const QString &path)
    {
        InvoiceControl *control = newControl();
        control->initNew();
        control->setInvoiceDatabaseFile(path);
        // The script has to be in place before ViewInvoice is called, as the about window appears
        // during that call and the call goes on only when the window is closed.
        ui->modalScripts.insert(QStringLiteral("frmAbout"), [](QWidget *about) {
            auto *ok = about->findChild<QPushButton *>(QStringLiteral("cmdOK"));
            QVERIFY(ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        control->ViewInvoice();
        // A failed load is reported with the texts of the messages shown so far, joined by bars,
        // because those tell why it failed.
        QVERIFY2(!isTrue(ProcessState().LoadFailed), qPrintable(ui->messageTexts().join(u'|')));
        // The window is fetched only after the load is known to have worked. The cast gives null
        // for a window of another class, which the next check catches.
        w = qobject_cast<frmOrders *>(ordersWindow());
        QVERIFY(w);
        QVERIFY(w.widget()->isVisible());
        // Keys go to the widget that has the focus, and a window gets the focus only when it is
        // active. Without this wait the first keys of a test could be lost.
        w.widget()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }

    // The focus widget is looked up anew for each key, as one key can move the focus from the grid
    // to the product list or to the cell editor and the next key must follow it.
    static void key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    static void type(const QString &text)
    {
        // Each character is sent as its own key to whatever has the focus at that moment. toLatin1
        // limits the text to Latin-1 characters, which is enough for the digits and decimal points
        // typed here.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void press(QPushButton *button)
    {
        // A click on a hidden or disabled button would have no effect, and the test would fail
        // later at some unrelated check. Here it fails at once, with the button's name.
        QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Find by order number (option 0) or customer name (1), answering the prompt with text.
    void find(int option, const QString &text)
    {
        // The option is captured by value and the script runs later, inside the press below. It
        // only picks the option and confirms; the number or name itself is given through the
        // prompt.
        ui->modalScripts.insert(QStringLiteral("frmFind"), [option](QWidget *window) {
            auto *dialog = qobject_cast<frmFind *>(window);
            QVERIFY(dialog);
            dialog->option(option)->setChecked(true);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
        // Queued before the press, as the prompt comes up while the click is still being handled.
        ui->promptAnswers.push_back(text);
        press(w->cmdFind);
    }

    // Takes the number from the label's text, so it tells what the user sees and not what the
    // database holds.
    int shownOrder() const { return int(leadingNumber(w->lblOrderID->text())); }

    // Exports the shown invoice to a PDF file through the choice dialog and the export
    // dialog, and returns the text of the file.
    QString exportShownInvoice(const QString &file)
    {
        // The result is a text because the QVERIFY macros can't be used in a function that returns
        // a value. It is "message: " with the message when one was shown, "no PDF written" when
        // the file is missing or no PDF, an empty text when pdftotext is not installed, and the
        // file's text otherwise. Callers must tell these apart.
        const QString path = dir.filePath(file);
        ui->modalScripts.insert(QStringLiteral("frmChoice"), [](QWidget *window) {
            auto *dialog = qobject_cast<frmChoice *>(window);
            QVERIFY(dialog);
            // The first option is expected to be chosen already, so the script checks it and
            // confirms without choosing.
            QVERIFY(dialog->Option1_0->isChecked());
            QTest::mouseClick(dialog->cmdPrint, Qt::LeftButton);
        });
        // The path for the export dialog, which comes up during the press below.
        ui->fileAnswers.push_back(FileAnswer { path, 0 });
        // Messages of earlier steps may still be in the list. Only a change in their number shows
        // that the export itself put one up.
        const qsizetype messagesBefore = ui->messages.size();
        press(w->cmdExport);
        if (ui->messages.size() != messagesBefore)
            return QStringLiteral("message: ") + ui->messages.last().request.text;
        QFile pdf(path);
        // A PDF file starts with these five characters, so an empty or foreign file is told apart
        // before the text tool is run on it.
        if (!pdf.open(QIODevice::ReadOnly) || !pdf.read(5).startsWith("%PDF-"))
            return QStringLiteral("no PDF written");
        const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Without the tool the export still counts as done, since the file's start was checked
        // above. The callers then skip the comparison of its text.
        if (pdftotext.isEmpty())
            return QString();
        QProcess p;
        // The last argument, a dash, sends the text to standard output, where it is read below.
        // UTF-8 is asked for because the output is decoded as UTF-8.
        p.start(pdftotext,
            { QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-") });
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // A SQLite copy of the Access database's five tables, with Access's column types declared.
    QString copyAccessDatabase()
    {
        // The result is empty when the tool or the database is not there, so that the test can be
        // skipped, and "error" when the copying itself failed, which must fail the test.
        const QString mdb = QStringLiteral(ACCESS_ORDER_DATABASE);
        const QString mdbExport = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
        if (mdbExport.isEmpty() || !QFile::exists(mdb))
            return QString();
        const QString path = dir.filePath(QStringLiteral("nwind.db"));
        // A file left here would make the CREATE TABLE statements fail on tables that exist
        // already.
        QFile::remove(path);
        // SQLite derives how it stores a value from the declared type's name. "Text (5)" contains
        // TEXT and keeps texts, "Long Integer" contains INT and gives integers, and Currency
        // matches none of its words and becomes numeric, so that a price exported as 14.0000 is
        // held as the integer 14. Changing a type here changes what the test covers.
        const QList<std::pair<QString, QString>> tables {
            { QStringLiteral("Customers"),
                QStringLiteral("CREATE TABLE Customers (CustomerID \"Text (5)\" PRIMARY KEY NOT "
                               "NULL, CompanyName \"Text (40)\" NOT NULL, "
                               "ContactName \"Text (30)\", ContactTitle \"Text (30)\", Address "
                               "\"Text (60)\", City \"Text (15)\", "
                               "Region \"Text (15)\", PostalCode \"Text (10)\", Country \"Text "
                               "(15)\", Phone \"Text (24)\", Fax \"Text (24)\")") },
            { QStringLiteral("Employees"),
                QStringLiteral("CREATE TABLE Employees (EmployeeID INTEGER PRIMARY KEY "
                               "AUTOINCREMENT, LastName \"Text (20)\" NOT NULL, "
                               "FirstName \"Text (10)\" NOT NULL)") },
            { QStringLiteral("Products"),
                QStringLiteral("CREATE TABLE Products (ProductID INTEGER PRIMARY KEY "
                               "AUTOINCREMENT, ProductName \"Text (40)\" NOT NULL, "
                               "UnitPrice Currency)") },
            { QStringLiteral("Orders"),
                QStringLiteral("CREATE TABLE Orders (OrderID INTEGER PRIMARY KEY AUTOINCREMENT, "
                               "CustomerID \"Text (5)\", "
                               "EmployeeID \"Long Integer\", OrderDate DateTime, RequiredDate "
                               "DateTime, Freight Currency DEFAULT 0)") },
            { QStringLiteral("Order Details"),
                QStringLiteral(
                    "CREATE TABLE [Order Details] (OrderID \"Long Integer\" NOT NULL, ProductID "
                    "\"Long Integer\" NOT NULL, "
                    "UnitPrice Currency NOT NULL DEFAULT 0, Quantity Integer NOT NULL DEFAULT 1, "
                    "Discount Single NOT NULL DEFAULT 0, PRIMARY KEY (OrderID, ProductID))") },
        };
        const QString name = QStringLiteral("copy");
        bool ok = true;
        {
            // The connection and its queries live in this inner block so that they are gone before
            // removeDatabase is called below. Qt warns about a connection that is still in use,
            // and its queries stop working.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            ok = db.open();
            for (const auto &[table, create] : tables) {
                // A failure in opening the file or in an earlier table ends the loop here, with ok
                // still false for the result.
                if (!ok)
                    break;
                QSqlQuery query(db);
                ok = query.exec(create);
                QProcess p;
                // Rows end in a record separator, as memo texts may hold line feeds.
                p.start(mdbExport,
                    { QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                        QStringLiteral("-b"), QStringLiteral("strip"), QStringLiteral("-R"),
                        QStringLiteral("\x1e"), mdb, table });
                // Three things must hold: the table was created, the tool ended within a minute,
                // and its exit code was 0. After a failed create the tool is not waited for.
                ok = ok && p.waitForFinished(60000) && p.exitCode() == 0;
                // Splitting at the record separator keeps a line feed within a text as part of its
                // field. The empty piece after the last separator is dropped, or it would be taken
                // for a row.
                QStringList lines = QString::fromUtf8(p.readAllStandardOutput())
                                        .split(QChar(0x1e), Qt::SkipEmptyParts);
                if (!ok || lines.isEmpty())
                    break;
                // Only the columns the table above declares.
                const QVariantList header = csvFields(lines.takeFirst());
                // The table just created is asked for its column names, so the CREATE TABLE text
                // stays the only place that lists them.
                QSqlQuery columnsQuery(db);
                columnsQuery.exec(
                    QStringLiteral("SELECT name FROM pragma_table_info('%1')").arg(table));
                QStringList declared;
                while (columnsQuery.next())
                    declared.append(columnsQuery.value(0).toString());
                // Positions in the exported header, used for the names as well as for the values,
                // so that both stay in step. With a header of ProductID, ProductName, SupplierID,
                // UnitPrice the list is 0, 1, 3 and the insert has three marks.
                QList<int> picked;
                for (int i = 0; i < header.size(); ++i)
                    if (declared.contains(header[i].toString()))
                        picked.append(i);
                QStringList names, marks;
                for (int i : picked) {
                    // Brackets quote the name, as they do for the table [Order Details], whose
                    // name has a space.
                    names.append(u'[' + header[i].toString() + u']');
                    marks.append(QStringLiteral("?"));
                }
                // One transaction for all rows of the table. Without it SQLite would commit each
                // insert on its own, which is far slower.
                db.transaction();
                QSqlQuery insert(db);
                insert.prepare(QStringLiteral("INSERT INTO [%1] (%2) VALUES (%3)")
                                   .arg(table, names.join(u','), marks.join(u',')));
                // The header was taken off the list above, so only data rows are left here.
                for (const QString &line : std::as_const(lines)) {
                    const QVariantList fields = csvFields(line);
                    // A row with fewer fields than the header gives an invalid value for the
                    // missing ones, which is bound as NULL. The values are bound in the order of
                    // the marks.
                    for (int i : picked)
                        insert.addBindValue(fields.value(i));
                    // After the first insert that fails no further one is run, and ok stays false.
                    ok = ok && insert.exec();
                }
                db.commit();
            }
        }
        // Done outside the block, when no handle to the connection is left, so the name is free
        // again.
        QSqlDatabase::removeDatabase(name);
        return ok ? path : QStringLiteral("error");
    }

private Q_SLOTS:
    // Rows added here are global data: every test function runs once for each of them, and also
    // once for each row of its own data.
    void initTestCase_data() { Test::addEditionRows(); }

    void init()
    {
        // Comes first, since newControl and the tests ask currentEdition() which edition this row
        // is for.
        Test::selectRowEdition();
        // The settings outlive a test, so each one starts from a fresh record and not from what
        // the last one changed.
        InvoiceSettings() = InvoiceSettingsRecord();
        ui = std::make_unique<ScriptedInteraction>();
        form = std::make_unique<QWidget>();
    }

    // Qt Test calls this after a failed test too, so it must cope with a window that never opened.
    void cleanup()
    {
        // The window and both reports go before the connection, then the form, and ui last. Keep
        // this order when something is added.
        Test::discardOrdersWindow();
        discardOrderInvoiceReport();
        discardCustomerInvoicesReport();
        ProcessState().Connection.reset();
        // The window is already discarded, so the access object must not go on pointing to it.
        w = nullptr;
        form.reset();
        ui.reset();
    }

    void addFindExportAndDeleteAnInvoice()
    {
        const bool arabic = currentEdition() == EditionId::Arabic;
        // Each edition has its own file name, and an old file is removed, so the counts below
        // start from a newly generated database.
        const QString path
            = dir.filePath(arabic ? QStringLiteral("demo-ar.db") : QStringLiteral("demo.db"));
        QFile::remove(path);
        Demo::GeneratorOptions options;
        options.orders = 60;
        options.arabicNames = arabic;
        Demo::generateDemoDatabase(path, options);
        const QString orderCount = QStringLiteral("SELECT count(*) FROM Orders");
        const QString lineCount = QStringLiteral("SELECT count(*) FROM [Order Details]");
        QCOMPARE(rowsOf(path, orderCount), QStringList { QStringLiteral("60") });
        // Kept for the end of the test: deleting the invoice must bring the number of lines back
        // to exactly this.
        const QStringList linesBefore = rowsOf(path, lineCount);

        viewInvoice(path);
        // A check that failed in viewInvoice left only that function, and w may be empty, so the
        // test stops here.
        if (QTest::currentTestFailed())
            return;
        // The about window must have been the only modal window while loading.
        QCOMPARE(ui->modalWindows, QStringList { QStringLiteral("frmAbout") });
        // The new invoice is expected to be for the customer shown before Add is pressed. The key
        // is looked up by name in the file itself, to be compared with the stored order later.
        const QString customer = w->lblCustomerName->text();
        const QString customerId = rowsOf(path,
            QStringLiteral("SELECT CustomerID FROM Customers WHERE CompanyName = ?"), { customer })
                                       .value(0);
        // No match gives an empty text, and the later comparison would then fail without showing
        // the reason.
        QVERIFY(!customerId.isEmpty());

        // Add: the line editor has the focus on the first row's Product ID.
        press(w->cmdAdd);
        QVERIFY(w->isAdding());
        // The focus must be in the orders window already, because all the keys below go to the
        // focus widget without any click on the grid.
        QCOMPARE(QApplication::focusWidget()->window(), w);
        // First line: a product from the list, 3 at 34.8 less 12.5%.
        key(Qt::Key_Right);
        key(Qt::Key_Space); // opens the product list on the Product Name cell
        QVERIFY(w->cmbProducts->isVisible());
        // One step down in the list here and two for the second line, so that the lines get
        // different products.
        key(Qt::Key_Down);
        key(Qt::Key_Return); // the name into the cell
        QVERIFY(!w->cmbProducts->isVisible());
        // Price, quantity and discount, in the order of the columns. The Right key that starts a
        // turn also closes the editor left open by the turn before and stores its value. The
        // discount is typed in percent.
        for (const QString &value :
            { QStringLiteral("34.8"), QStringLiteral("3"), QStringLiteral("12.5") }) {
            key(Qt::Key_Right);
            key(Qt::Key_Return); // opens the cell editor
            QVERIFY(w->txtCell->isVisible());
            type(value);
        }
        // Down closes the editor of the discount cell as well. The column stays the same, so three
        // steps left lead from Discount over Quantity and Unit Price to Product Name, where Space
        // opens the list.
        key(Qt::Key_Down); // onto the blank row below
        // Second line: another product, 2 at 14 without discount.
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        key(Qt::Key_Left);
        key(Qt::Key_Space);
        QVERIFY(w->cmbProducts->isVisible());
        key(Qt::Key_Down);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        for (const QString &value :
            { QStringLiteral("14"), QStringLiteral("2"), QStringLiteral("0") }) {
            key(Qt::Key_Right);
            key(Qt::Key_Return);
            QVERIFY(w->txtCell->isVisible());
            type(value);
        }
        key(Qt::Key_Return); // the last value into its cell
        QTest::mouseClick(w->txtFreight, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), w->txtFreight);
        type(QStringLiteral("7.5"));
        // 34.8 x 3 is 104.4, less 12.5% is 91.35; 2 x 14 is 28; together 119.35. With a freight of
        // 7.5 the total is 126.85. It is read right after the last typed digit, so the total must
        // follow the typing and not wait until the focus leaves the field.
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("119.35"));
        QCOMPARE(w->lblTotal->text(), QStringLiteral("126.85"));
        press(w->cmdUpdate);
        // No message at all may have appeared up to now, neither while typing nor from the save.
        QCOMPARE(ui->messageTexts(), QStringList());
        QVERIFY(!w->isAdding());

        // The new order is taken to be the one with the highest number. The count of 61 below
        // shows that exactly one was added.
        const int id
            = rowsOf(path, QStringLiteral("SELECT max(OrderID) FROM Orders")).value(0).toInt();
        QCOMPARE(rowsOf(path, orderCount), QStringList { QStringLiteral("61") });
        // Both dates were left as the window set them, and both are expected to be the current
        // day, without a time.
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        QCOMPARE(rowsOf(path,
                     QStringLiteral("SELECT CustomerID, OrderDate, RequiredDate, Freight FROM "
                                    "Orders WHERE OrderID = ?"),
                     { id }),
            QStringList { customerId + u'|' + today + u'|' + today + QStringLiteral("|7.5") });
        // Row order is the order of insertion, so this also checks that the lines were saved in
        // the order typed. The 12.5 typed as percent is stored as the fraction 0.125.
        const QStringList lines = rowsOf(path,
            QStringLiteral("SELECT UnitPrice, Quantity, Discount FROM [Order Details] "
                           "WHERE OrderID = ? ORDER BY rowid"),
            { id });
        QCOMPARE(lines, (QStringList { QStringLiteral("34.8|3|0.125"), QStringLiteral("14|2|0") }));
        // Guards the key steps above: had both lists ended on the same product, the prices alone
        // would not show it.
        const QStringList products = rowsOf(path,
            QStringLiteral(
                "SELECT count(DISTINCT ProductID) FROM [Order Details] WHERE OrderID = ?"),
            { id });
        QCOMPARE(products, QStringList { QStringLiteral("2") });

        // Find it by its number: it is shown with its totals from the database.
        find(0, QString::number(id));
        QCOMPARE(shownOrder(), id);
        QCOMPARE(w->lblCustomerName->text(), customer);
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("119.35"));
        QCOMPARE(w->lblTotal->text(), QStringLiteral("126.85"));
        // One row for each stored line and no blank row for entry, as the window is browsing
        // again.
        QCOMPARE(w->datGrid->model()->rowCount(), 2);

        // Export it to PDF: the file holds the invoice's number and totals.
        const QString text = exportShownInvoice(QStringLiteral("invoice.pdf"));
        QVERIFY2(!text.startsWith(QStringLiteral("message: "))
                && text != QStringLiteral("no PDF written"),
            qPrintable(text));
        // An empty text means that pdftotext is not installed, so there is nothing to compare.
        if (!text.isEmpty()) {
            // Besides the number, freight and totals, the two line amounts must be in the file,
            // 91.35 and 28.
            for (const QString &expected :
                { QString::number(id), QStringLiteral("91.35"), QStringLiteral("28"),
                    QStringLiteral("119.35"), QStringLiteral("7.5"), QStringLiteral("126.85") })
                QVERIFY2(text.contains(expected),
                    qPrintable(expected + QStringLiteral(" in:\n") + text));
        }
        // Exporting must not move the window to another order, or the delete below would hit the
        // wrong one.
        QCOMPARE(shownOrder(), id);

        // Delete it, answering the confirmation with Yes: the order and its lines are gone.
        ui->messageAnswers.push_back(MessageAnswer::Yes);
        // Exactly one more message is expected, the question itself; a second one would mean that
        // the delete reported something.
        const qsizetype before = ui->messages.size();
        press(w->cmdDelInvoice);
        QCOMPARE(ui->messages.size(), before + 1);
        QCOMPARE(ui->messages.last().request.text,
            QStringLiteral("Are you sure you want to delete this invoice?"));
        QCOMPARE(rowsOf(path, orderCount), QStringList { QStringLiteral("60") });
        // The total is back to its first value, so no other order lost lines. The next check shows
        // that this order left none behind.
        QCOMPARE(rowsOf(path, lineCount), linesBefore);
        QCOMPARE(
            rowsOf(path, QStringLiteral("SELECT count(*) FROM [Order Details] WHERE OrderID = ?"),
                { id }),
            QStringList { QStringLiteral("0") });
        // The window must have moved on to another order and not go on showing the deleted one.
        QVERIFY(shownOrder() != id);

        // Looking for it again tells that it is not found.
        find(0, QString::number(id));
        QCOMPARE(ui->messages.last().request.text, QStringLiteral("This invoice is not found."));
    }

    // A copy whose Orders table lost its key (OrderID a plain column, as some conversion tools
    // write it) gives new orders no number: the save says so and writes nothing, instead of
    // storing lines under the engine's row number.
    void addingToOrdersWithoutTheirKey()
    {
        const QString path = dir.filePath(QStringLiteral("nokey.db"));
        QFile::remove(path);
        {
            // The handle and the query end with this block, before the connection is removed by
            // name below.
            QSqlDatabase db
                = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("nokey"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery q(db);
            // SQLite numbers new rows by itself only through a column declared INTEGER PRIMARY
            // KEY. OrderID is declared "Long Integer" without a key here, so an insert that leaves
            // it out stores NULL there, while the hidden rowid still counts on.
            for (const char *sql : { "CREATE TABLE Customers (CustomerID TEXT, CompanyName TEXT, "
                                     "City TEXT, Phone TEXT)",
                     "CREATE TABLE Employees (EmployeeID INTEGER, FirstName TEXT, LastName TEXT)",
                     "CREATE TABLE Products (ProductID INTEGER, ProductName TEXT)",
                     "CREATE TABLE Orders (OrderID \"Long Integer\", CustomerID TEXT, EmployeeID "
                     "INTEGER, "
                     "OrderDate DATETIME, RequiredDate DATETIME, Freight REAL)",
                     "CREATE TABLE [Order Details] (OrderID INTEGER, ProductID INTEGER, UnitPrice "
                     "REAL, "
                     "Quantity INTEGER, Discount REAL)",
                     "INSERT INTO Customers VALUES ('VINET', 'Vins et alcools Chevalier', 'Reims', "
                     "'26.47.15.10')",
                     "INSERT INTO Employees VALUES (5, 'Steven', 'Buchanan')",
                     "INSERT INTO Products VALUES (11, 'Queso Cabrales')",
                     "INSERT INTO Products VALUES (42, 'Singaporean Hokkien Fried Mee')",
                     "INSERT INTO Orders VALUES (1, 'VINET', 5, '1996-07-04', '1996-08-01', 32.38)",
                     "INSERT INTO [Order Details] VALUES (1, 11, 14, 12, 0)" })
                QVERIFY2(q.exec(QString::fromLatin1(sql)), sql);
        }
        QSqlDatabase::removeDatabase(QStringLiteral("nokey"));
        const QString ordersSql
            = QStringLiteral("SELECT OrderID, Freight FROM Orders ORDER BY rowid");
        const QString linesSql = QStringLiteral("SELECT * FROM [Order Details] ORDER BY rowid");
        // Both tables are read before the window opens, to show later that the refused save
        // changed neither.
        const QStringList orders = rowsOf(path, ordersSql), lines = rowsOf(path, linesSql);

        viewInvoice(path);
        if (QTest::currentTestFailed())
            return;
        press(w->cmdAdd);
        key(Qt::Key_Right);
        key(Qt::Key_Space);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        // A single line of 10 at 9.8 without discount, which makes the subtotal of 98.
        for (const QString &value :
            { QStringLiteral("9.8"), QStringLiteral("10"), QStringLiteral("0") }) {
            key(Qt::Key_Right);
            key(Qt::Key_Return);
            type(value);
        }
        key(Qt::Key_Return);
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("98"));
        // Leaves only what the save itself reports for the comparison below.
        ui->messages.clear();
        press(w->cmdUpdate);
        QCOMPARE(ui->messageTexts(),
            QStringList { QStringLiteral("The database assigned no number to the new order.\n")
                + StorageEdition::nothingSavedText() });
        // The refused invoice stays in the window as typed.
        QVERIFY(w->isAdding());
        QCOMPARE(w->lblSUbtotal->text(), QStringLiteral("98"));
        // Both tables must be unchanged: an order stored without its lines would be as wrong as
        // lines without an order.
        QCOMPARE(rowsOf(path, ordersSql), orders);
        QCOMPARE(rowsOf(path, linesSql), lines);
    }

    void accessOrderDatabaseTotals_data()
    {
        // The amounts are texts because they are compared with labels and with the text of the
        // PDF. They must be written as the window shows them, so 440 and not 440.00.
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("freight");
        QTest::addColumn<QString>("total");
        // 440 and a freight of 32.38 give 472.38; in the next row 1863.4 and 11.61 give 1875.01.
        QTest::newRow("10248") << 10248 << "440"
                               << "32.38"
                               << "472.38";
        QTest::newRow("10249") << 10249 << "1863.4"
                               << "11.61"
                               << "1875.01";
    }
    void accessOrderDatabaseTotals()
    {
        QFETCH(int, order);
        QFETCH(QString, subtotal);
        QFETCH(QString, freight);
        QFETCH(QString, total);
        // Static, so that the slow copy is made once and serves all orders and editions. An
        // "error" is kept as well and fails each later row at once, while an empty result is tried
        // again and skips the row.
        static QString path;
        if (path.isEmpty())
            path = copyAccessDatabase();
        if (path.isEmpty())
            QSKIP("mdb-export or the Access order database is not available");
        QVERIFY(path != QStringLiteral("error"));
        // The whole-number prices of a currency column are held as integers.
        QCOMPARE(rowsOf(path,
                     QStringLiteral("SELECT typeof(UnitPrice) FROM [Order Details] WHERE OrderID = "
                                    "10248 AND ProductID = 11")),
            QStringList { QStringLiteral("integer") });

        viewInvoice(path);
        if (QTest::currentTestFailed())
            return;
        find(0, QString::number(order));
        QCOMPARE(shownOrder(), order);
        QCOMPARE(w->lblSUbtotal->text(), subtotal);
        QCOMPARE(w->lblFreight->text(), freight);
        QCOMPARE(w->lblTotal->text(), total);

        // The order's number in the file name keeps the rows of this test from writing to the same
        // file.
        const QString text = exportShownInvoice(QStringLiteral("invoice-%1.pdf").arg(order));
        QVERIFY2(!text.startsWith(QStringLiteral("message: "))
                && text != QStringLiteral("no PDF written"),
            qPrintable(text));
        if (!text.isEmpty()) {
            for (const QString &expected : { subtotal, freight, total })
                QVERIFY2(text.contains(expected),
                    qPrintable(expected + QStringLiteral(" in:\n") + text));
        }

        // Editing and saving unchanged keeps the lines as they were.
        const QString linesSql
            = QStringLiteral("SELECT ProductID, UnitPrice, Quantity, Discount FROM [Order Details] "
                             "WHERE OrderID = ? ORDER BY ProductID");
        // Read before the edit. Sorting by ProductID, which the table's key makes unique within an
        // order, keeps the comparison independent of the rows' internal order.
        const QStringList lines = rowsOf(path, linesSql, { order });
        press(w->cmdEdit);
        press(w->cmdUpdate);
        // Covers the whole test so far: loading, finding, exporting and saving must all have
        // passed without a message.
        QCOMPARE(ui->messageTexts(), QStringList());
        QCOMPARE(rowsOf(path, linesSql, { order }), lines);
        // Finding the order again after the save shows the total once more, which must not have
        // changed.
        find(0, QString::number(order));
        QCOMPARE(w->lblTotal->text(), total);
    }
};

// The tests show real widgets, so this main function creates a QApplication.
QTEST_MAIN(tst_UserSession)
#include "tst_usersession.moc"
