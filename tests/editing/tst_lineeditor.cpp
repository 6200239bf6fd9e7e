/*
 * Drives a LineEditor with simulated clicks and keys on real widgets and checks the grid, the two
 * editing widgets, the totals and the EditedInvoice it builds. Host makes the window, the widgets
 * and the callbacks the editor needs, and counts its cancel requests and tips. Most tests call
 * startNewInvoice(), which shows a Host, prepares an empty grid and starts editing; enterLine()
 * then fills rows as a user would. Message boxes go to the ScriptedInteraction made in init(),
 * which records their requests and supplies scripted answers, so it has to exist before the Host
 * and outlive it.
 */
#include "orders/flexgrid.h"
#include "orders/lineeditor.h"
#include "platform/core/failure.h"
#include "platform/core/numberrules.h"
#include "platform/ui/twips.h"
#include "tests/support/editionrows.h"
#include "tests/support/scriptedinteraction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Brellin;

namespace {

// A window holding the line editor's widgets the way the orders window does.
struct Host {
    // Parent of all the widgets below and declared first, so it is destroyed last and takes the
    // widgets with it.
    QWidget window;
    FlexGrid *grid = nullptr;
    QLineEdit *txtCell = nullptr;
    QComboBox *cmbProducts = nullptr;
    QLabel *lblSUbtotal = nullptr;
    QLabel *lblTotal = nullptr;
    QLineEdit *txtFreight = nullptr;
    // The editor is also a child of the window. It is held here so that ~Host() can delete it
    // first; deleting a child takes it off its parent's list, so the window does not delete it
    // again.
    std::unique_ptr<LineEditor> editor;
    bool active = true;
    // Counts the cancelRequested signals. The tests of failed lookups use it to tell a lookup that
    // gives up the invoice from one that keeps it.
    int cancels = 0;
    int tips = 0;

    Host()
    {
        // The direction depends on the edition in force, so init() has to select the edition of
        // the row before a Host is made.
        window.setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        window.resize(560, 330);
        grid = new FlexGrid(&window);
        grid->setObjectName(QStringLiteral("flxGrid"));
        grid->setGeometry(16, 120, 489, 113);
        txtCell = new QLineEdit(&window);
        txtCell->setObjectName(QStringLiteral("txtCell"));
        txtCell->setFrame(false);
        cmbProducts = new QComboBox(&window);
        cmbProducts->setObjectName(QStringLiteral("cmbProducts"));
        // Editable, so that typed characters reach the list and the editor has to refuse them.
        cmbProducts->setEditable(true);
        // The order matters to the tests: Down from Queso Cabrales reaches Singaporean Hokkien
        // Fried Mee, and index 2 is Mozzarella di Giovanni.
        cmbProducts->addItems(
            { QStringLiteral("Queso Cabrales"), QStringLiteral("Singaporean Hokkien Fried Mee"),
                QStringLiteral("Mozzarella di Giovanni") });
        lblSUbtotal = new QLabel(&window);
        lblTotal = new QLabel(&window);
        txtFreight = new QLineEdit(&window);
        txtFreight->setGeometry(400, 260, 80, 20);
        // Heights and column widths of the grid are in twips, as the reckoning of the menu
        // position further down relies on.
        grid->setRowHeightMin(315);
        editor = std::make_unique<LineEditor>(&window, grid, txtCell, cmbProducts);
        // This and the callbacks below that capture this hold the Host's address, so a Host must
        // not be moved or copied while its editor lives.
        editor->isEditingActive = [this] { return active; };
        // Has three outcomes: a known name gives its number, "Locked" fails the way a busy
        // database does, with a detail text, and any other name fails without a detail. The editor
        // is expected to ask for a cancel after the last kind only.
        editor->findProductId = [](const QString &name) -> qlonglong {
            static const QHash<QString, qlonglong> ids { { QStringLiteral("Queso Cabrales"), 11 },
                { QStringLiteral("Singaporean Hokkien Fried Mee"), 42 },
                { QStringLiteral("Mozzarella di Giovanni"), 72 } };
            // Tested before the table, because "Locked" is not in it either and would otherwise be
            // reported as an unknown product.
            if (name == u"Locked")
                throw Failure(QStringLiteral("The database is in use by another program."),
                    QStringLiteral("database is locked"));
            if (!ids.contains(name))
                throw Failure(QStringLiteral("No product of that name."));
            return ids.value(name);
        };
        editor->showAutoFillTip = [this] { ++tips; };
        // The freight field is read and not only shown: a subtotal of 27 with 5 typed here gives a
        // total of 32.
        editor->setTotalsViews(lblSUbtotal, lblTotal, txtFreight);
        editor->setDefaultProductName(QStringLiteral("Queso Cabrales"));
        QObject::connect(editor.get(), &LineEditor::cancelRequested, [this] { ++cancels; });
        // Hidden before the window is shown, since show() would make them visible along with it.
        // Tests take a visible editor as a sign that a cell was opened.
        txtCell->hide();
        cmbProducts->hide();
        window.show();
        window.activateWindow();
    }
    // Done here and not left to the members' own destruction: the callbacks use active, cancels
    // and tips, which are declared after the editor and would be gone before it.
    ~Host() { editor.reset(); }

    QTableWidget *table() const { return grid->findChild<QTableWidget *>(); }
    // Rows and columns are counted as in the grid, where row 0 has the headings and column 0 the
    // marker. The table's model has neither, so cell (1, 2) is index (0, 1), and headings and
    // marker cannot be clicked through this.
    QPoint cellCenter(int row, int col) const
    {
        return table()->visualRect(table()->model()->index(row - 1, col - 1)).center();
    }
    void click(int row, int col, Qt::MouseButton button = Qt::LeftButton)
    {
        // Mouse events go to the viewport, because that is the widget the cells are painted on and
        // whose coordinates visualRect() uses.
        QTest::mouseClick(table()->viewport(), button, {}, cellCenter(row, col));
    }
    // Sends the key to whatever has the focus: the grid, the cell editor or the product list. The
    // same key therefore tests different code depending on what was clicked before, and some
    // widget must have the focus.
    static void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }
    static void type(const QString &text)
    {
        // One key press for each character, so that the editor accepts or refuses them one by one.
        // Only Latin-1 characters can be sent this way.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    QString cell(int row, int col) const { return grid->textMatrix(row, col); }
    // Gives one character for each row below the headings, ">" where column 0 has the marker and
    // "." elsewhere. Three rows with the second one current read ".>.", and a marker left behind
    // on another row would show as a second ">".
    QString marker() const
    {
        QString rows;
        for (int r = 1; r < grid->rows(); ++r)
            rows += grid->textMatrix(r, 0) == u">>" ? u'>' : u'.';
        return rows;
    }
    // A new invoice with its first line's product picked and, when given, its numbers typed.
    void enterLine(int row, const QString &product, const QString &price, const QString &quantity,
        const QString &discount)
    {
        click(row, 3);
        cmbProducts->setCurrentIndex(cmbProducts->findText(product));
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the
        // user, so the signal is sent by hand to make this count as a pick.
        Q_EMIT cmbProducts->activated(cmbProducts->currentIndex());
        key(Qt::Key_Return);
        const QString texts[] = { price, quantity, discount };
        for (int i = 0; i < 3; ++i) {
            // A null text skips the cell, which is what {} passes. An empty but not null text
            // still opens the cell and closes it with Enter.
            if (texts[i].isNull())
                continue;
            // Price, quantity and discount are columns 4, 5 and 6. The product has to be picked
            // before this, because a number cell does not open on a row without one.
            click(row, 4 + i);
            type(texts[i]);
            key(Qt::Key_Return);
        }
    }
};

} // namespace

// The line editor of the orders window, driven through its real widgets.
class tst_LineEditor : public QObject {
    Q_OBJECT

private:
    // Declared before the host and made before it, so that a message raised at any time in the
    // host's life has somewhere to go.
    std::unique_ptr<Test::ScriptedInteraction> m_ui;
    std::unique_ptr<Host> m_host;

    Host &startNewInvoice()
    {
        m_host = std::make_unique<Host>();
        // Keys go to the focused widget, and there is none until the window is active. A window
        // that does not become active only gives a warning here, and the tests that send keys then
        // fail on their own checks.
        if (!QTest::qWaitForWindowActive(&m_host->window))
            qWarning("the window did not become active");
        // The grid has to be laid out before editing starts, as beginEditing() works on the
        // current row.
        m_host->editor->prepareNewLineGrid();
        m_host->editor->beginEditing();
        return *m_host;
    }

private Q_SLOTS:
    // Rows added for initTestCase are global in Qt Test: every test function runs once for each
    // edition, multiplied by its own data rows.
    void initTestCase_data() { Test::addEditionRows(); }
    void init()
    {
        // Selected again before each test and each data row, and before any widget exists, because
        // Host reads the edition when it is built.
        Test::selectRowEdition();
        m_ui = std::make_unique<Test::ScriptedInteraction>();
    }
    void cleanup()
    {
        // The host goes first: its editor could still show a message while it is being destroyed,
        // and that needs the scripted interaction.
        m_host.reset();
        m_ui.reset();
    }

    void newInvoiceHasHeadingsOneBlankRowAndTheMarker()
    {
        Host &h = startNewInvoice();
        QCOMPARE(h.grid->rows(), 2);
        QCOMPARE(h.grid->cols(), 8);
        const QStringList headings { QString(), QString(), "Product ID", "Product Name",
            "Unit Price", "Quantity", "Discount", "Extended Price" };
        const QList<int> widths { 300, 15, 840, 2310, 840, 780, 780, 1320 };
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(h.cell(0, c), headings[c]);
            QCOMPARE(h.grid->colWidth(c), widths[c]);
            // Column 0 of the first row has the marker and is not empty, so that turn of the loop
            // looks at column 1 instead; the marker is checked below.
            QCOMPARE(h.cell(1, c == 0 ? 1 : c), QString());
        }
        QCOMPARE(h.marker(), QStringLiteral(">"));
        QCOMPARE(h.grid->row(), 1);
        QCOMPARE(h.grid->col(), 2);
        QVERIFY(h.grid->allowUserResizing());
    }

    void numberCellNeedsAProductFirst()
    {
        Host &h = startNewInvoice();
        h.click(1, 4);
        QCOMPARE(m_ui->messageTexts(), QStringList { "You must enter product name first." });
        QVERIFY(h.txtCell->isHidden());
        // Resizing is allowed on a new grid and is off after this click, although no editor
        // opened.
        QVERIFY(!h.grid->allowUserResizing());
    }

    void productPickFillsTheProductIdAtOnce()
    {
        Host &h = startNewInvoice();
        h.click(1, 3);
        QVERIFY(h.cmbProducts->isVisible());
        QVERIFY(h.cmbProducts->hasFocus());
        QCOMPARE(h.cmbProducts->currentText(), QStringLiteral("Queso Cabrales"));
        // Opening the list looks up the default product and writes its number straight away, while
        // the name cell stays empty until the choice is confirmed with Enter.
        QCOMPARE(h.cell(1, 2), QStringLiteral("11")); // before anything is chosen
        QCOMPARE(h.cell(1, 3), QString());
        h.key(Qt::Key_Down); // the next product of the list
        QCOMPARE(h.cmbProducts->currentText(), QStringLiteral("Singaporean Hokkien Fried Mee"));
        QCOMPARE(h.cell(1, 2), QStringLiteral("42"));
        QCOMPARE(h.grid->rows(), 3); // choosing on the last row appends a blank row
        h.key(Qt::Key_Return);
        QVERIFY(h.cmbProducts->isHidden());
        QCOMPARE(h.cell(1, 3), QStringLiteral("Singaporean Hokkien Fried Mee"));
        QVERIFY(m_ui->messages.isEmpty());
    }

    void pickingFromTheOpenList()
    {
        Host &h = startNewInvoice();
        h.click(1, 3);
        h.cmbProducts->showPopup();
        QAbstractItemView *view = h.cmbProducts->view();
        QTRY_VERIFY(view->isVisible());
        const QRect item = view->visualRect(view->model()->index(2, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
        // The popup closes through events that come after the click, so the test waits for it
        // before reading the choice.
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(h.cmbProducts->currentText(), QStringLiteral("Mozzarella di Giovanni"));
        QCOMPARE(h.cell(1, 2), QStringLiteral("72"));
        h.key(Qt::Key_Return);
        QCOMPARE(h.cell(1, 3), QStringLiteral("Mozzarella di Giovanni"));
    }

    void typingIntoTheProductListIsRefused()
    {
        Host &h = startNewInvoice();
        h.click(1, 3);
        h.type(QStringLiteral("x"));
        QCOMPARE(m_ui->messageTexts(), QStringList { "Select an item from the list." });
        QCOMPARE(h.cmbProducts->currentText(), QStringLiteral("Queso Cabrales"));
        // The character was refused, yet the key press on the last row has still appended a blank
        // row.
        QCOMPARE(h.grid->rows(), 3);
        h.key(Qt::Key_Escape);
        QVERIFY(h.cmbProducts->isHidden());
        QCOMPARE(h.cell(1, 3), QString()); // Escape writes nothing
        QVERIFY(h.grid->hasFocus());
    }

    void failedLookupAsksToCancel()
    {
        Host &h = startNewInvoice();
        // The lookup does not know this name, so it fails without a detail. It is made the default
        // product, so the click alone, with nothing chosen, sets the lookup off.
        h.cmbProducts->addItem(QStringLiteral("Discontinued"));
        h.editor->setDefaultProductName(QStringLiteral("Discontinued"));
        h.click(1, 3);
        QCOMPARE(m_ui->messageTexts(), QStringList { "No product of that name." });
        QCOMPARE(h.cancels, 1);
    }

    // A lookup the database failed under keeps the invoice as typed: no cancel.
    void lookupTheDatabaseFailedUnderKeepsTheInvoice()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), QStringLiteral("3"),
            QStringLiteral("10"));
        // Added after the first line is complete. The click on row 2 looks up Queso Cabrales,
        // which works, so the one message comes from choosing "Locked".
        h.cmbProducts->addItem(QStringLiteral("Locked"));
        m_ui->messages.clear();
        h.click(2, 3);
        h.cmbProducts->setCurrentIndex(h.cmbProducts->findText(QStringLiteral("Locked")));
        Q_EMIT h.cmbProducts->activated(h.cmbProducts->currentIndex());
        QCOMPARE(
            m_ui->messageTexts(), QStringList { "The database is in use by another program." });
        // The engine's words travel in the detail, apart from the text the user reads first.
        QCOMPARE(m_ui->messages.first().request.detail, QStringLiteral("database is locked"));
        QCOMPARE(h.cancels, 0);
        // The first line is still there: a busy database must not cost the user what was typed.
        QCOMPARE(h.cell(1, 4), QStringLiteral("10"));
    }

    void noDefaultProductLooksNothingUp()
    {
        Host &h = startNewInvoice();
        // With no default the list opens without a lookup and without a number in the grid, and
        // Down then starts at the first product, 11.
        h.editor->setDefaultProductName(QString());
        h.click(1, 3);
        QVERIFY(h.cmbProducts->isVisible());
        QVERIFY(m_ui->messages.isEmpty());
        QCOMPARE(h.cancels, 0);
        QCOMPARE(h.cell(1, 2), QString());
        h.key(Qt::Key_Down); // the first product of the list
        QCOMPARE(h.cell(1, 2), QStringLiteral("11"));
    }

    void cellEditorCharacters_data()
    {
        // The keys are sent one by one, with \b for Backspace, and the text is what the cell
        // editor shows afterwards. For example 12, Backspace, 3 goes through 12 and 1 to 13.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::newRow("second point and minus refused") << 4 << "1.5.-"
                                                        << "1.5";
        QTest::newRow("second percent refused") << 6 << "5%%"
                                                << "5%";
        QTest::newRow("letters refused") << 5 << "a1b2"
                                         << "12";
        QTest::newRow("backspace accepted") << 5 << "12\b3"
                                            << "13";
        // The quantity is whole: its column refuses the point.
        QTest::newRow("no point in the quantity") << 5 << "1.5"
                                                  << "15";
        QTest::newRow("no percent in the price") << 4 << "5%"
                                                 << "5";
    }
    void cellEditorCharacters()
    {
        QFETCH(int, col);
        QFETCH(QString, keys);
        QFETCH(QString, text);
        Host &h = startNewInvoice();
        // Only the product is entered, because the number cells open on no other row and this
        // leaves them empty.
        h.enterLine(1, QStringLiteral("Queso Cabrales"), {}, {}, {});
        h.click(1, col);
        QVERIFY(h.txtCell->hasFocus());
        for (QChar c : keys) {
            if (c == u'\b')
                h.key(Qt::Key_Backspace);
            else
                h.type(QString(c));
        }
        QCOMPARE(h.txtCell->text(), text);
        // Characters refused by the cell editor give no message, unlike those typed into the
        // product list.
        QVERIFY(m_ui->messages.isEmpty());
        h.key(Qt::Key_Return);
        QCOMPARE(h.cell(1, col), text);
    }

    void clickingAnotherCellWritesTheOpenEditor()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), {}, {}, {});
        h.click(1, 4);
        h.type(QStringLiteral("12"));
        // No Enter here: the click itself closes the editor on the price, writes 12 and opens it
        // again over the empty quantity.
        h.click(1, 5);
        QCOMPARE(h.cell(1, 4), QStringLiteral("12"));
        QVERIFY(h.txtCell->isVisible()); // now over the quantity
        QCOMPARE(h.grid->col(), 5);
        QCOMPARE(h.txtCell->text(), QString());
    }

    void escapeDropsWhatWasTypedEnterWritesIt()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), {}, {});
        h.click(1, 4);
        QCOMPARE(h.txtCell->selectedText(), QStringLiteral("10"));
        // Opening the cell selected its whole text, so the first 9 replaces the 10 and is not
        // added to it.
        h.type(QStringLiteral("99"));
        h.key(Qt::Key_Escape);
        QCOMPARE(h.cell(1, 4), QStringLiteral("10"));
        QVERIFY(h.txtCell->isHidden());
        h.click(1, 4);
        h.type(QStringLiteral("77"));
        h.key(Qt::Key_Return);
        QCOMPARE(h.cell(1, 4), QStringLiteral("77"));
        QCOMPARE(h.grid->col(), 4); // Enter keeps the current cell
    }

    void leavingADiscountCellAddsThePercentSign_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("five") << "5"
                              << "5%";
        // An empty cell becomes a lone percent sign, which validation() below expects to pass as a
        // discount of 0.
        QTest::newRow("empty") << ""
                               << "%";
        QTest::newRow("already a percentage") << "7.5%"
                                              << "7.5%";
    }
    void leavingADiscountCellAddsThePercentSign()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), {}, {}, {});
        h.click(1, 6);
        h.type(typed);
        h.key(Qt::Key_Return);
        // Enter closes the editor but leaves column 6 current. The sign is added on moving off the
        // cell, so the key has to go to the grid before the text is checked.
        h.key(Qt::Key_Left); // the grid's own move
        QCOMPARE(h.grid->col(), 5);
        QCOMPARE(h.cell(1, 6), stored);
    }

    void amountsAndTotals()
    {
        Host &h = startNewInvoice();
        h.txtFreight->setText(QStringLiteral("5"));
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), QStringLiteral("3"),
            QStringLiteral("10"));
        h.click(1, 4); // leaving the discount cell
        QCOMPARE(h.cell(1, 6), QStringLiteral("10%"));
        // 10 × 3 less 10 percent is 27, and the freight of 5 makes the total 32. The column shows
        // a number with a leading blank; the labels do not.
        QCOMPARE(h.cell(1, 7), QStringLiteral(" 27"));
        QCOMPARE(h.lblSUbtotal->text(), QStringLiteral("27"));
        QCOMPARE(h.lblTotal->text(), QStringLiteral("32"));
    }

    // Each Extended Price is the line's exact decimal amount, unrounded, and the subtotal is the
    // sum of what the column shows: the column adds up.
    void amountsAreExactAndAddUpToTheSubtotal_data()
    {
        QTest::addColumn<QStringList>("secondLine"); // price, quantity, discount
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("subtotal");
        // 2.25 × 4 is 9, less 12.5 percent is 7.875. With the 27 of the first line the subtotal is
        // 34.875; rounding to the cent would change both.
        QTest::newRow("12.5 percent, a tie at the cent")
            << QStringList { "2.25", "4", "12.5" } << " 7.875"
            << "34.875";
        QTest::newRow("a tie at the fourth decimal")
            << QStringList { "0.20025", "1", "0" } << " 0.20025"
            << "27.20025";
        // 10 less 5.1 percent is 9.49, and 27 + 9.49 is 36.49.
        QTest::newRow("5.1 percent, no noise") << QStringList { "10", "1", "5.1" } << " 9.49"
                                               << "36.49";
    }
    void amountsAreExactAndAddUpToTheSubtotal()
    {
        QFETCH(QStringList, secondLine);
        QFETCH(QString, amount);
        QFETCH(QString, subtotal);
        Host &h = startNewInvoice();
        h.txtFreight->setText(QStringLiteral("5"));
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), QStringLiteral("3"),
            QStringLiteral("10"));
        // Row 2 exists because picking a product on row 1, then the last row, appended a blank
        // one.
        h.enterLine(2, QStringLiteral("Mozzarella di Giovanni"), secondLine[0], secondLine[1],
            secondLine[2]);
        h.click(2, 4); // leaving the discount cell
        QCOMPARE(h.cell(1, 7), QStringLiteral(" 27"));
        QCOMPARE(h.cell(2, 7), amount);
        QCOMPARE(h.lblSUbtotal->text(), subtotal);
        // Adds up the texts as shown, so an amount rounded for display but not in the subtotal
        // would be caught. QCOMPARE allows doubles a tiny relative difference, which the addition
        // may need.
        QCOMPARE(leadingNumber(h.cell(1, 7)) + leadingNumber(h.cell(2, 7)),
            leadingNumber(h.lblSUbtotal->text()));
        QCOMPARE(h.lblTotal->text(), generalNumber(leadingNumber(subtotal) + 5));
    }

    // A typed discount is the decimal typed, and the amount carries no binary noise of it.
    void discountIsTheDecimalTyped()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), QStringLiteral("1"),
            QStringLiteral("5.1"));
        h.click(1, 4);
        QCOMPARE(h.cell(1, 7), QStringLiteral(" 9.49"));
        // The invoice holds the discount as a fraction: 5.1 typed as a percentage is 0.051.
        QCOMPARE(h.editor->invoice().lines[0].discount.value(), QVariant(0.051));
    }

    void lineBelowARowWithoutProductIsIgnored()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), QStringLiteral("1"),
            QStringLiteral("0"));
        // Row 2 stays without a product and row 3 is filled directly in the grid, which bypasses
        // the editors; recomputeAmounts() therefore has to be called by hand.
        h.grid->setRows(4);
        h.grid->setTextMatrix(3, 2, QStringLiteral("72"));
        h.grid->setTextMatrix(3, 4, QStringLiteral("100"));
        h.grid->setTextMatrix(3, 5, QStringLiteral("1"));
        h.editor->recomputeAmounts();
        // The lines end at the first row without a product. Row 3 would have added 100 and made
        // the subtotal 110, and it is not counted among the lines to save either.
        QCOMPARE(h.lblSUbtotal->text(), QStringLiteral("10"));
        QCOMPARE(h.editor->invoice().savedLineCount(), 1);
    }

    void typingOnTheLastRowAppendsABlankRow()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), {}, {}, {});
        // Picking the product appended a blank row; it is taken away again so that row 1 is the
        // last one.
        h.grid->setRows(2); // no blank row below the line
        h.click(1, 4);
        h.key(Qt::Key_Down); // nothing typed: stays on the row
        QCOMPARE(h.grid->row(), 1);
        QCOMPARE(h.grid->rows(), 2);
        h.click(1, 4);
        h.type(QStringLiteral("x")); // refused, but a blank row appears all the same
        QCOMPARE(h.grid->rows(), 3);
        h.key(Qt::Key_Down);
        QCOMPARE(h.grid->row(), 2);
        // The first Down had nowhere to go; this one moves, since the refused character added a
        // row below.
        QCOMPARE(h.marker(), QStringLiteral(".>"));
    }

    void emptyRowLeftDownwardsIsDropped()
    {
        Host &h = startNewInvoice();
        // Makes three rows, 11, an empty one and 72, so that the empty row has a neighbour on both
        // sides.
        h.grid->setRows(4);
        h.grid->setTextMatrix(1, 2, QStringLiteral("11"));
        h.grid->setTextMatrix(3, 2, QStringLiteral("72"));
        h.grid->setTextMatrix(3, 3, QStringLiteral("Mozzarella di Giovanni"));
        // The Product ID column opens no editor, so the arrow keys below go to the grid.
        h.click(2, 2);
        h.key(Qt::Key_Up); // up from an empty row keeps it
        QCOMPARE(h.grid->rows(), 4);
        QCOMPARE(h.grid->row(), 1);
        h.key(Qt::Key_Down);
        QCOMPARE(h.marker(), QStringLiteral(".>."));
        h.key(Qt::Key_Down); // down from the empty row drops it
        QCOMPARE(h.grid->rows(), 3);
        // The row with 72 moved up from 3 to 2 when the empty one went, so the current row number
        // stays 2 while its content changes. Grid, marker and editor must agree on it.
        QCOMPARE(h.grid->row(), 2);
        QCOMPARE(h.cell(2, 3), QStringLiteral("Mozzarella di Giovanni"));
        QCOMPARE(h.marker(), QStringLiteral(".>"));
        QCOMPARE(h.editor->currentRow(), 2);
    }

    void markerFollowsTheCurrentRow()
    {
        Host &h = startNewInvoice();
        h.enterLine(
            1, QStringLiteral("Queso Cabrales"), QStringLiteral("1"), QStringLiteral("1"), {});
        h.click(2, 2);
        QCOMPARE(h.marker(), QStringLiteral(".>"));
        h.click(1, 2);
        QCOMPARE(h.marker(), QStringLiteral(">."));
        QCOMPARE(h.editor->currentRow(), 1);
    }

    void typingOnComputedColumnsShowsTheTip()
    {
        Host &h = startNewInvoice();
        // Nothing is clicked first: a new invoice starts on the Product ID cell, which the editor
        // fills in and the user cannot type into.
        h.type(QStringLiteral("7"));
        QCOMPARE(h.tips, 1);
        QVERIFY(h.txtCell->isHidden());
        QCOMPARE(h.cell(1, 2), QString());
    }

    // The right button, and from the keyboard the menu key or Shift+F10 on the grid.
    void contextMenuBelowTheCurrentRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        // Key 0 stands for a click with the right button; the other rows send the key to the grid.
        QTest::newRow("right button") << 0 << Qt::KeyboardModifiers();
        QTest::newRow("menu key") << int(Qt::Key_Menu) << Qt::KeyboardModifiers();
        QTest::newRow("shift+F10") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }
    void contextMenuBelowTheCurrentRow()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        Host &h = startNewInvoice();
        if (key == 0) {
            h.click(1, 5, Qt::RightButton);
        } else {
            // The grid has the focus from the start. Were an editor open, the key would go to that
            // widget and its own menu could appear.
            QCOMPARE(QApplication::focusWidget(), h.table());
            h.key(key, modifiers);
            QVERIFY(h.txtCell->isHidden());
            QVERIFY(h.cmbProducts->isHidden());
        }
        QMenu *menu = h.editor->menu();
        QTRY_VERIFY(menu->isVisible());
        QStringList captions;
        for (QAction *a : menu->actions())
            captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, (QStringList { "Save Invoice", "Cancel", "-", "Delete Row" }));
        const QPoint origin = h.grid->mapTo(&h.window, QPoint());
        // The expected place is worked out in twips and turned back into pixels at the end, so
        // that both sides round alike: 300 to the right of the grid's edge, and below it by two
        // rows, the headings and the current row 1, plus 30.
        const int x = pixelsToTwipsX(origin.x()) + 300;
        const int y = pixelsToTwipsY(origin.y()) + h.grid->rowHeight(1) * 2 + 30;
        QCOMPARE(h.window.mapFromGlobal(menu->pos()), twipsToPixels({ x, y, 0, 0 }).topLeft());
        // An open popup would still take mouse and key input, so it is closed before the host
        // goes.
        menu->close();
    }

    void deleteKeyAsksThenRemovesTheRow_data()
    {
        QTest::addColumn<MessageAnswer>("answer");
        QTest::addColumn<QStringList>("products");
        QTest::newRow("yes") << MessageAnswer::Yes << QStringList { "11", "72" };
        QTest::newRow("no") << MessageAnswer::No << QStringList { "11", "42", "72" };
    }
    void deleteKeyAsksThenRemovesTheRow()
    {
        QFETCH(MessageAnswer, answer);
        QFETCH(QStringList, products);
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("1"), QStringLiteral("1"),
            QStringLiteral("0"));
        h.enterLine(2, QStringLiteral("Singaporean Hokkien Fried Mee"), QStringLiteral("2"),
            QStringLiteral("1"), QStringLiteral("0"));
        h.enterLine(3, QStringLiteral("Mozzarella di Giovanni"), QStringLiteral("4"),
            QStringLiteral("1"), QStringLiteral("0"));
        // A column without an editor, so that Delete reaches the grid and does not erase text in a
        // cell.
        h.click(2, 2);
        // The answer has to be in place before the key is sent, because the question is asked and
        // answered within that key press.
        m_ui->messageAnswers = { answer };
        h.key(Qt::Key_Delete);
        QCOMPARE(m_ui->messages.size(), 1);
        const auto &request = m_ui->messages.first().request;
        QCOMPARE(request.text, QStringLiteral("Are you sure you want to delete this row?"));
        QCOMPARE(request.buttons, MessageButtons::YesNo);
        QCOMPARE(request.icon, MessageIcon::Warning);
        // Buttons count from 0, so 1 is the second of Yes and No.
        QCOMPARE(request.defaultButton, 1); // No: Enter answers No
        QStringList ids;
        for (int r = 1; r < h.grid->rows() && !h.cell(r, 2).isEmpty(); ++r)
            ids << h.cell(r, 2);
        QCOMPARE(ids, products);
        // The lines amount to 1, 2 and 4, together 7. Without the second it is 5, and each other
        // missing line would give a different sum.
        QCOMPARE(h.lblSUbtotal->text(),
            answer == MessageAnswer::Yes ? QStringLiteral("5") : QStringLiteral("7"));
        QVERIFY(h.grid->hasFocus());
    }

    void deletingTheOnlyRowEmptiesIt()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("1"), QStringLiteral("1"),
            QStringLiteral("0"));
        // Takes the blank row away so that the line is really the only one. The deletion must
        // leave that row in place, empty in every column, even that of the marker.
        h.grid->setRows(2);
        h.editor->deleteCurrentRow();
        QCOMPARE(h.grid->rows(), 2);
        for (int c = 0; c < 8; ++c)
            QCOMPARE(h.cell(1, c), QString());
    }

    void validation_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("discount");
        // An empty message means the lines are valid; the column number then goes unused.
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("col");
        QTest::newRow("no price") << ""
                                  << "1"
                                  << "0%"
                                  << "Unit price must greater than 0" << 4;
        QTest::newRow("price 0") << "0"
                                 << "1"
                                 << "0%"
                                 << "Unit price must greater than 0" << 4;
        QTest::newRow("quantity 0") << "5"
                                    << "0"
                                    << "0%"
                                    << "Quantity must greater than 0" << 5;
        QTest::newRow("no discount") << "5"
                                     << "1"
                                     << ""
                                     << "Discount must between 0 And 100" << 6;
        // 150 is out of range, and the row with ".%" below fails with the same message because
        // there is no number in it.
        QTest::newRow("discount 150") << "5"
                                      << "1"
                                      << "150%"
                                      << "Discount must between 0 And 100" << 6;
        QTest::newRow("discount without number") << "5"
                                                 << "1"
                                                 << ".%"
                                                 << "Discount must between 0 And 100" << 6;
        // A lone percent sign counts as a discount of 0, while a wholly empty cell is refused
        // above. In normal use leaving an empty discount cell adds the sign.
        QTest::newRow("lone percent passes") << "5"
                                             << "1"
                                             << "%"
                                             << "" << 0;
    }
    void validation()
    {
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, discount);
        QFETCH(QString, message);
        QFETCH(int, col);
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("1"), QStringLiteral("1"),
            QStringLiteral("0"));
        h.enterLine(2, QStringLiteral("Mozzarella di Giovanni"), {}, {}, {});
        // Written straight into the grid so that exactly these texts are judged; through the
        // editors a discount would get its percent sign on the way.
        h.grid->setTextMatrix(2, 4, price);
        h.grid->setTextMatrix(2, 5, quantity);
        h.grid->setTextMatrix(2, 6, discount);
        // Makes row 1 current, so that the checks at the end prove that validateLines() moved to
        // the faulty cell. Messages raised so far are then dropped.
        h.click(1, 2);
        m_ui->messages.clear();
        const bool valid = h.editor->validateLines();
        QCOMPARE(valid, message.isEmpty());
        if (valid) {
            QVERIFY(m_ui->messages.isEmpty());
            QCOMPARE(h.editor->invoice().savedLineCount(), 2);
            QCOMPARE(h.editor->invoice().lines.at(1).discount.number(), std::optional<double>(0.0));
            return;
        }
        QCOMPARE(m_ui->messageTexts(), QStringList { message + "\r\nin line # 2" });
        QCOMPARE(h.grid->row(), 2);
        QCOMPARE(h.grid->col(), col);
    }

    void linesAsWritten()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Mozzarella di Giovanni"), QStringLiteral("34.8"),
            QStringLiteral("3"), QStringLiteral("12.5"));
        // Leaves the discount cell, so that the last typed value is complete before the invoice is
        // read.
        h.click(1, 2);
        const EditedInvoice &invoice = h.editor->invoice();
        QCOMPARE(invoice.savedLineCount(), 1);
        // Product and quantity are held as whole numbers and the price as a double. The discount
        // is a fraction, so 12.5 becomes 0.125.
        QCOMPARE(invoice.lines[0].productId.value(), QVariant(qlonglong(72)));
        QCOMPARE(invoice.lines[0].unitPrice.value(), QVariant(34.8));
        QCOMPARE(invoice.lines[0].quantity.value(), QVariant(qlonglong(3)));
        QCOMPARE(invoice.lines[0].discount.value(), QVariant(0.125));
    }

    void editedOrderFillsTheGridAndTheCopies()
    {
        // Built without startNewInvoice(), because loadLinesForEdit() lays out the grid in place
        // of prepareNewLineGrid(). No keys are sent, so there is no need to wait for an active
        // window.
        m_host = std::make_unique<Host>();
        Host &h = *m_host;
        // Seven columns go in and eight come out: the marker column is put in front, so each one
        // lands one place to the right. Unit Price is fourth here and becomes column 4, counted
        // from 0, with its width of 900; the first, of width 0, gets 15.
        const QList<BrowseColumn> columns { { "", 0 }, { "Product ID", 840 },
            { "Product Name", 2310 }, { "Unit Price", 900 }, { "Quantity", 780 },
            { "Discount", 780 }, { "Extended Price", 1260 } };
        const QList<QStringList> lines { { "10250", "41", "Jack's New England Clam Chowder", "7.7",
                                             "10", "0.00%", "77" },
            { "10250", "51", "Manjimup Dried Apples", "42.4", "35", "15.00%", "1261.4" } };
        const OriginalLines original = h.editor->loadLinesForEdit(columns, lines);
        h.editor->beginEditing();
        QCOMPARE(h.grid->rows(), 3);
        QCOMPARE(h.grid->cols(), 8);
        QCOMPARE(h.grid->colWidth(0), 300);
        QCOMPARE(h.grid->colWidth(1), 15);
        QCOMPARE(h.grid->colWidth(4), 900);
        QCOMPARE(h.cell(0, 7), QStringLiteral("Extended Price"));
        QCOMPARE(h.cell(2, 3), QStringLiteral("Manjimup Dried Apples"));
        QCOMPARE(h.cell(2, 6), QStringLiteral("15.00%"));
        // The index of the last line and not the number of lines: two lines give 1.
        QCOMPARE(original.last, 1);
        QCOMPARE(original.productIds, (QList<std::int16_t> { 41, 51 }));
        QCOMPARE(original.unitPrices, (QList<double> { 7.7, 42.4 }));
        QCOMPARE(original.quantities, (QList<double> { 10, 35 }));
        // The copies hold numbers parsed from the shown texts, so "15.00%" becomes the fraction
        // 0.15.
        QCOMPARE(original.discounts, (QList<float> { 0.0f, 0.15f }));
        QCOMPARE(h.marker(), QStringLiteral(">."));
    }

    void editorsLieOverTheCurrentCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::newRow("cell editor") << 5;
        QTest::newRow("product list") << 3;
    }
    void editorsLieOverTheCurrentCell()
    {
        QFETCH(int, col);
        Host &h = startNewInvoice();
        // Gives the row a product without opening an editor, as the cell editor does not open on a
        // row that has none.
        h.grid->setTextMatrix(1, 2, QStringLiteral("11"));
        h.click(1, col);
        QWidget *editor
            = col == 3 ? static_cast<QWidget *>(h.cmbProducts) : static_cast<QWidget *>(h.txtCell);
        QVERIFY(editor->isVisible());
        const QRect cell = h.table()->visualRect(h.table()->model()->index(0, col - 1));
        const QPoint cellInWindow = h.table()->viewport()->mapTo(&h.window, cell.topLeft());
        // The product list sits 15 twips higher than the cell, while the cell editor starts level
        // with it. Both are 15 twips narrower than the cell.
        const int topOffset = col == 3 ? twipsToPixelsY(15) : 0;
        // One pixel of difference is allowed because positions are converted between twips and
        // pixels and rounded.
        QVERIFY2(std::abs(editor->x() - cellInWindow.x()) <= 1,
            qPrintable(QString::number(editor->x() - cellInWindow.x())));
        QVERIFY(std::abs(editor->y() - (cellInWindow.y() - topOffset)) <= 1);
        QVERIFY(std::abs(editor->width() - (cell.width() - twipsToPixelsX(15))) <= 1);
    }

    void arrowsInTheEditorsMoveBetweenCells()
    {
        Host &h = startNewInvoice();
        h.enterLine(1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), QStringLiteral("3"),
            QStringLiteral("0"));
        h.grid->setRows(3);
        // Gives row 2 a product so that its price cell can be opened further down.
        h.grid->setTextMatrix(2, 2, QStringLiteral("72"));
        h.click(1, 5);
        h.type(QStringLiteral("4")); // replaces the selected 3
        h.key(Qt::Key_Right); // caret at the end: next column
        QCOMPARE(h.grid->col(), 6);
        QCOMPARE(h.cell(1, 5), QStringLiteral("4"));
        QVERIFY(h.grid->hasFocus());
        h.click(1, 4);
        // With the whole text selected the first Left only puts the caret at the start. The column
        // changes with the next one, so a user can still move about in the text.
        h.key(Qt::Key_Left); // whole text selected: caret to 0 only
        QCOMPARE(h.grid->col(), 4);
        QCOMPARE(h.txtCell->cursorPosition(), 0);
        h.key(Qt::Key_Left); // caret at 0: previous column
        QCOMPARE(h.grid->col(), 3);
        h.click(2, 4);
        h.type(QStringLiteral("7"));
        h.key(Qt::Key_Up); // up a row, the text written
        QCOMPARE(h.grid->row(), 1);
        QCOMPARE(h.cell(2, 4), QStringLiteral("7"));
        // There are three rows now: typing the 7 on row 2, then the last, appended a blank one.
        QCOMPARE(h.marker(), QStringLiteral(">.."));
        h.click(1, 3);
        h.key(Qt::Key_Down); // another product in the list
        h.key(Qt::Key_Right); // to the next column, the name written
        QCOMPARE(h.grid->col(), 4);
        QCOMPARE(h.cell(1, 3), QStringLiteral("Singaporean Hokkien Fried Mee"));
        QCOMPARE(h.cell(1, 2), QStringLiteral("42"));
        QVERIFY(h.cmbProducts->isHidden());
    }

    void editorsFollowTheScroll()
    {
        Host &h = startNewInvoice();
        h.grid->setRows(30);
        // Every row gets a product number, so that none counts as empty and the price cell opens.
        for (int r = 1; r < 30; ++r)
            h.grid->setTextMatrix(r, 2, QStringLiteral("11"));
        h.click(1, 4);
        QVERIFY(h.txtCell->isVisible());
        const QPoint shown = h.txtCell->pos();
        h.table()->verticalScrollBar()->setValue(h.table()->verticalScrollBar()->maximum());
        // When its cell scrolls out of view the editor is moved by its own size past the top left
        // corner, so no part of it is inside the window. Scrolling back must return it to the very
        // same place.
        QCOMPARE(h.txtCell->pos(), QPoint(-h.txtCell->width(), -h.txtCell->height()));
        h.table()->verticalScrollBar()->setValue(0);
        QCOMPARE(h.txtCell->pos(), shown);
    }

    // The window may discard the line editor and its widgets in any order, with an editor
    // open and focused; what outlives the others goes on without touching them.
    void anyDestructionOrderIsSafe_data()
    {
        QTest::addColumn<int>("openColumn"); // 3: the product list, 4: the cell editor
        QTest::addColumn<QString>("first"); // what goes first
        // Two open editors by five first victims make ten rows, each with its own host.
        for (int column : { 3, 4 }) {
            const QString editor
                = column == 3 ? QStringLiteral("product list") : QStringLiteral("cell editor");
            for (const char *first :
                { "line editor", "window", "product list", "cell editor", "grid" })
                QTest::addRow("%s open, %s first", qPrintable(editor), first)
                    << column << QString::fromLatin1(first);
        }
    }
    void anyDestructionOrderIsSafe()
    {
        QFETCH(int, openColumn);
        QFETCH(QString, first);
        Host &h = startNewInvoice();
        h.enterLine(
            1, QStringLiteral("Queso Cabrales"), QStringLiteral("10"), QString(), QString());
        h.click(1, openColumn);
        QWidget *open = openColumn == 3 ? static_cast<QWidget *>(h.cmbProducts) : h.txtCell;
        QVERIFY(open->isVisible());
        // The focus may be on a part inside the product list and not on the list itself, so both
        // count.
        QVERIFY(open->hasFocus() || open->isAncestorOf(QApplication::focusWidget()));
        m_ui->messages.clear();

        // The line editor as the orders window holds it: a child of the window, created after
        // the widgets it works with, so that the window destroys it last.
        h.editor.release();
        if (first == u"line editor") {
            delete h.window.findChild<LineEditor *>();
        } else if (first == u"product list") {
            delete h.cmbProducts;
        } else if (first == u"cell editor") {
            delete h.txtCell;
        } else if (first == u"grid") {
            delete h.grid;
        }
        // In the "window" row nothing is deleted yet, as the reset at the end does that. Without
        // the grid there are no cells to click, so that row goes straight to the end as well.
        if (first != u"window" && first != u"grid") {
            // What is left still takes clicks and keys.
            h.click(1, 4);
            h.type(QStringLiteral("5"));
            h.key(Qt::Key_Return);
            h.click(1, 3);
            h.key(Qt::Key_Down);
        }
        // Lets events queued by the deletion and the clicks arrive while the remaining widgets
        // still exist.
        QCoreApplication::processEvents();
        m_host.reset(); // the window and whatever it still holds
        // Checked last, so a message raised while the window was being taken down counts too.
        QVERIFY(m_ui->messages.isEmpty());
    }
};

// Provides main() with the application object that widgets need before the first of them is made.
QTEST_MAIN(tst_LineEditor)
#include "tst_lineeditor.moc"
