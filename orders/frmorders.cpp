/*
 * Runs the orders window outside of editing: opens the shared connection, loads the browse set and
 * the pick lists, and shows one order at a time. The header labels and the line grid follow
 * rsBrowse through a move observer, while the status line and the totals are refreshed by whoever
 * caused the move. Connection, browse set and lists must be loaded in that order, since each step
 * reads what the one before left behind. Connection and browse-set failures are reported where
 * they occur and passed on through ProcessState().LoadFailed, which callers test before going on.
 * The handlers that move, find or output first call reconnectIfLost and do nothing when it returns
 * false.
 */
#include "frmorders.h"

#include "designfont.h"
#include "editions/edition.h"
#include "editions/frmorders_edition.h"
#include "flexgrid.h"
#include "frmfind.h"
#include "frmrem.h"
#include "linegridmodel.h"
#include "orderbrowser.h"
#include "orderoutput.h"
#include "ordersaccessibility.h"
#include "ordersentry_p.h"
#include "orderswindowbuilder.h"
#include "platform/core/displaytext.h"
#include "platform/core/failure.h"
#include "platform/data/compatibility.h"
#include "platform/data/connection.h"
#include "platform/data/databaseaddress.h"
#include "platform/data/datevalues.h"
#include "platform/data/sqldialect.h"
#include "platform/ui/accessibletexts.h"
#include "platform/ui/interaction.h"
#include "platform/ui/pause.h"
#include "platform/ui/progressscope.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"
#include "reports/invoicediagnosis.h"
#include "reports/invoiceoutput.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <cmath>

namespace Brellin {

namespace {

QString pathMessage(const QString &path)
{
    return u'\'' + path
        + QStringLiteral(
            "'file is not valid path.\nMake sure that the path name is spelled correctly.");
}

const QString kEmptyOrderNotice = QStringLiteral("Empty Order, use [Edit] to edit this order.");
const QString kQuoteMessage
    = QStringLiteral("Search not support single quotes (') or double quotes(\").");

// The text a bound label shows for a value: numbers in the general number form, dates in
// the short date form with a four-digit year, texts as they are (their control characters
// visible and their directional formatting kept within them), nothing for NULL.
QString labelText(const QVariant &value, bool isDate)
{
    // A null variant can still carry a type; without this test a NULL number would reach the
    // switch below and show as 0.
    if (!value.isValid() || value.isNull())
        return {};
    // The caller's flag decides and not the variant's type, because a date stored as text would
    // otherwise fall to the default branch and show in its stored form.
    if (isDate) {
        // A stored date the reader cannot understand shows empty (and stays as stored).
        if (const auto date = parseStoredDate(value))
            return displayDate(date->date());
        return {};
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        // Whole numbers pass through double too, which holds them exactly up to 2^53.
        return generalNumber(value.toDouble());
    case QMetaType::QDateTime:
        return displayDate(value.toDateTime().date());
    default:
        return DisplayText::fieldText(value.toString());
    }
}

// The leading number of a label that shows a number in the general number form, whatever
// the system's decimal separator and digits.
double labelNumber(const QString &text)
{
    // Undoes the local number form first: where the decimal point is a comma, "12,5" becomes
    // "12.5" before leadingNumber reads it.
    QString t = text;
    const QString point = QLocale().decimalPoint();
    if (point != QStringLiteral("."))
        t.replace(point, QStringLiteral("."));
    // Digits outside ASCII are replaced by their value: U+0663 has the digit value 3 and becomes
    // '3'. Characters that are no digits give -1 and stay as they are.
    for (QChar &c : t) {
        if (c.unicode() > 0x7F && c.digitValue() >= 0)
            c = QChar(u'0' + c.digitValue());
    }
    return leadingNumber(t);
}

// Modifiers outside these four, such as the keypad flag, are dropped before the comparison. Ctrl
// with a keypad arrow therefore counts, and Ctrl+Shift does not.
bool exactlyCtrl(Qt::KeyboardModifiers modifiers)
{
    const auto relevant = modifiers
        & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return relevant == Qt::ControlModifier;
}

// Fills a list with the field of every row that the statement reads on the shared connection.
void fillList(QComboBox *list, QString (SqlDialect::*statement)() const, const QString &field)
{
    // Precondition: the shared connection is set, as it is dereferenced untested. load and
    // followReplacedFile come here only after openConnection and loadBrowseSet have left
    // LoadFailed False.
    const auto connection = ProcessState().Connection;
    Recordset rows;
    rows.open(*connection, (connection->dialect().*statement)());
    // Cleared only once the rows are open, so a statement that throws leaves the earlier entries
    // in the list.
    list->clear();
    for (rows.moveFirst(); !rows.eof(); rows.moveNext())
        list->addItem(rows.value(field).toString());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creation

// A fixed frame with a close box only, kept out of the task bar (a tool window).
frmOrders::frmOrders(QWidget *parent)
    : QWidget(parent,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    // The busy pointer lasts until the window is activated (see event) or unloaded.
    interaction().setPointer(Pointer::Busy);
    setObjectName(QStringLiteral("frmOrders"));
    setWindowTitle(OrdersEdition::windowCaption());
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(twipsToPixels(OrdersEdition::kWindowWidth, OrdersEdition::kWindowHeight));
    // The designed places fit captions in the designer's font.
    setFont(designedFont(font()));
    // The order matters: build creates the controls that connectButtons connects, createLineEditor
    // needs all of them and creates flxGrid, and the accessibility object below takes flxGrid.
    OrdersWindowBuilder(*this, *this).build();
    connectButtons();
    createLineEditor();
    applyAccessibleTexts(this, OrdersEdition::accessibleName, OrdersEdition::toolTip);
    new LineGridAccessibility(static_cast<FlexGrid *>(flxGrid), txtCell, cmbProducts);
    // The window sees every key before the focused control does.
    qApp->installEventFilter(this);
}

frmOrders::~frmOrders()
{
    // At program end the application object may already be gone, and the filter registration with
    // it.
    if (qApp)
        qApp->removeEventFilter(this);
    // A closed window has already unloaded in closeEvent; this covers one that is destroyed
    // without being closed, such as a window discarded after a failed load.
    if (!m_unloaded)
        unload();
}

void frmOrders::connectButtons()
{
    connect(cmdFirst, &QPushButton::clicked, this, &frmOrders::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmOrders::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmOrders::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &frmOrders::cmdLast_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmOrders::cmdClose_Click);
    connect(cmdFind, &QPushButton::clicked, this, &frmOrders::cmdFind_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frmOrders::cmdAdd_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmOrders::cmdEdit_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmOrders::cmdUpdate_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmOrders::cmdCancel_Click);
    connect(cmdDelInvoice, &QPushButton::clicked, this, &frmOrders::cmdDelInvoice_Click);
    connect(cmdDelRow, &QPushButton::clicked, this, &frmOrders::cmdDelRow_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &frmOrders::cmdPreview_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmOrders::cmdPrint_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmOrders::cmdExport_Click);
}

// ---------------------------------------------------------------------------------------------
// Load and unload

void frmOrders::load()
{
    try {
        // Reading a large database shows progress; Cancel there leaves the window unloaded.
        const ProgressScope progress(nullptr, windowTitle(), OrdersEdition::openingText());
        centerOnScreen(this);
        // Set before the first step that can fail; unload sets it back, whichever way the window
        // ends.
        ProcessState().OrdersWindowOpen = True;
        isAdding = False;
        isEditing = False;
        prepareLayout();
        cmbProducts->hide();
        txtCell->hide();
        openConnection();
        // openConnection has already told the user, so load only stops here; the same holds for
        // the test after loadBrowseSet.
        if (isTrue(ProcessState().LoadFailed))
            return;
        loadBrowseSet();
        if (isTrue(ProcessState().LoadFailed))
            return;
        loadCustomerList();
        loadEmployeeList();
        // Must follow loadBrowseSet, because the default product is taken from the lines of the
        // order shown.
        loadProductList();
        refreshStatus();
        setBrowseMode(True);
    } catch (const ProgressCancelled &) {
        // Cancelling is the user's own choice: it marks the load as failed, so that the caller
        // discards the window, but shows no message.
        ProcessState().LoadFailed = True;
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    } catch (const std::exception &e) {
        reportFailure(QString::fromUtf8(e.what()));
    }
}

// Browse and edit controls share their places: one of each pair takes the other's geometry here,
// and setBrowseMode later shows just one of the two. A control added to one mode needs the same
// treatment, or it will not line up with its partner.
void frmOrders::prepareLayout()
{
    // The cell editor looks like the grid's cells and lies in front of it.
    QPalette cellPalette = txtCell->palette();
    cellPalette.setColor(QPalette::Base, flxGrid->palette().color(QPalette::Base));
    cellPalette.setColor(QPalette::Text, flxGrid->palette().color(QPalette::Text));
    txtCell->setPalette(cellPalette);
    // Only family and size are taken over; weight, slant and the like remain those of txtCell.
    QFont cellFont = txtCell->font();
    cellFont.setFamily(flxGrid->font().family());
    cellFont.setPointSizeF(flxGrid->font().pointSizeF());
    txtCell->setFont(cellFont);
    txtCell->raise();

    flxGrid->setGeometry(datGrid->geometry());
    // Relies on flxGrid having its final geometry, so it stays after the line above.
    prepareLineEditorLayout();

    lblAutoNum->setText(QStringLiteral("Auto number"));
    lblAutoNum->hide();
    lblAutoNum->setGeometry(lblOrderID->geometry());

    txtFreight->hide();
    txtFreight->setGeometry(lblFreight->geometry());
    tmpCity->setGeometry(lblCity->geometry());
    tmpPhone->setGeometry(lblPhone->geometry());

    // Here the display labels take the places of the lists.
    cmbCustomer->hide();
    cmbEmployee->hide();
    lblCustomerName->setGeometry(cmbCustomer->geometry());
    lblSalesName->setGeometry(cmbEmployee->geometry());

    cmbProducts->lower();
}

// Switches the controls only. The flags isAdding and isEditing are the caller's to set, and they
// must be False before browse mode is turned on, because enableOrderButtons returns at once while
// either is True.
void frmOrders::setBrowseMode(Truth browse)
{
    const bool b = isTrue(browse);
    datGrid->setVisible(b);
    flxGrid->setVisible(!b);
    lblOrderID->setVisible(b);
    lblAutoNum->setVisible(!b);
    lblCustomerName->setVisible(b);
    cmbCustomer->setVisible(!b);
    lblSalesName->setVisible(b);
    cmbEmployee->setVisible(!b);
    lblFreight->setVisible(b);
    txtFreight->setVisible(!b);
    lblCity->setVisible(b);
    tmpCity->setVisible(!b);
    lblPhone->setVisible(b);
    tmpPhone->setVisible(!b);
    lblOrderDate->setVisible(b);
    OrdDate->setVisible(!b);
    lblRequiredDate->setVisible(b);
    WantedDate->setVisible(!b);
    for (QPushButton *button : { cmdAdd, cmdEdit, cmdDelInvoice })
        button->setVisible(b);
    for (QPushButton *button : { cmdUpdate, cmdCancel, cmdDelRow })
        button->setVisible(!b);
    // These keep their places in both modes and are merely disabled while editing, unlike the two
    // groups above, which swap places by visibility.
    for (QPushButton *button : { cmdPreview, cmdExport, cmdPrint, cmdClose, cmdFind, cmdNext,
             cmdFirst, cmdLast, cmdPrevious })
        button->setEnabled(b);
    // The loop has just enabled Find and the output buttons whether or not there is an order; this
    // turns them off again for an empty browse set.
    if (b)
        enableOrderButtons();
    tieCaptionsToValues(*this, b);
}

bool frmOrders::showsAnOrder() const
{
    return rsBrowse && rsBrowse->isOpen() && rsBrowse->hasCurrent();
}

// Edit, Delete, Find and the output act on the shown order: without one (a database before
// its first invoice, or after its last was deleted) they are off, and Add and Close remain.
void frmOrders::enableOrderButtons()
{
    // In edit mode setBrowseMode has hidden or disabled these buttons; a browse set loaded
    // meanwhile must not enable them again.
    if (isTrue(isAdding) || isTrue(isEditing))
        return;
    const bool anOrder = showsAnOrder();
    for (QPushButton *button : { cmdEdit, cmdDelInvoice, cmdFind, cmdPreview, cmdPrint, cmdExport })
        button->setEnabled(anOrder);
}

void frmOrders::closeEvent(QCloseEvent *event)
{
    // Refuses to close while an order is being entered, so that entries are not dropped without a
    // decision; the event is ignored and the window stays as it is.
    if (isTrue(isAdding) || isTrue(isEditing)) {
        MessageRequest request;
        request.text = QStringLiteral("Please click <Save> or click <Cancel>");
        request.title = QStringLiteral("Save invoice...");
        request.icon = MessageIcon::Warning;
        interaction().message(this, request);
        event->ignore();
        return;
    }
    event->accept();
    // Done now and not left to the deferred deletion, so the connection is released and the host
    // is told as soon as the window closes. The destructor then finds m_unloaded set.
    unload();
    // Deferred, since this object is still handling its own close event.
    deleteLater();
}

void frmOrders::unload()
{
    if (m_unloaded)
        return;
    // Set before the work, so a second call finds it and returns; ordersWindowUnloaded is thus
    // called once for a window.
    m_unloaded = true;
    interaction().setPointer(Pointer::Default);
    // The move observer captures this window, and rsBrowse is shared, so another holder could keep
    // the set alive. Taking the observer off first ensures that no later move calls into a window
    // that is gone. The record sets are then released before the connection.
    unbindLineGrid();
    rsBrowse.reset();
    rsCustomerLookup.reset();
    rsProductLookup.reset();
    ProcessState().Connection.reset();
    ProcessState().OrdersWindowOpen = False;
    ordersWindowUnloaded(this);
}

bool frmOrders::event(QEvent *event)
{
    // Ends the busy pointer set by the constructor, but leaves the pointer alone while an output
    // is running, even if the window is activated in between.
    if (event->type() == QEvent::WindowActivate && !outputInProgress())
        interaction().setPointer(Pointer::Default);
    return QWidget::event(event);
}

void frmOrders::cmdClose_Click()
{
    close();
}

// ---------------------------------------------------------------------------------------------
// Output

void frmOrders::cmdPreview_Click()
{
    runOutput(OrderOutput::Kind::Preview);
}

void frmOrders::cmdPrint_Click()
{
    runOutput(OrderOutput::Kind::Print);
}

void frmOrders::cmdExport_Click()
{
    runOutput(OrderOutput::Kind::Export);
}

void frmOrders::runOutput(OrderOutput::Kind kind)
{
    if (!reconnectIfLost())
        return;
    const OrderOutput output(
        this, [this] { return followReplacedFile(); }, [this] { openConnection(); });
    // The labels are read only now, after reconnectIfLost, which may have read the shown order
    // anew; texts taken earlier could belong to the state before.
    output.run(kind, lblOrderID->text(), lblCustomerName->text(), isTrue(customerIdIsNumeric));
}

void frmOrders::reportFailure(const QString &description)
{
    showMessage(this, description);
}

void frmOrders::reportFailure(const Failure &failure)
{
    showMessage(this, failure.description(), {}, failure.detail());
}

// ---------------------------------------------------------------------------------------------
// Keys and clicks

bool frmOrders::eventFilter(QObject *watched, QEvent *event)
{
    // Being installed on the application, the filter sees the events of every object. Only widgets
    // whose top-level window is this one count, so keys in a message box, a dialog or the open
    // list of a combo box pass untouched.
    if (!watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != this)
        return false;

    switch (event->type()) {
    case QEvent::KeyPress: {
        // A key an inner control leaves unhandled travels on to its parents; the window acts
        // on it once, when it reaches its first receiver.
        const bool travelling = event == m_lastKeyEvent && m_lastKeyReceiver
            && m_lastKeyReceiver != watched && m_lastKeyReceiver->isWidgetType()
            && widget->isAncestorOf(static_cast<const QWidget *>(m_lastKeyReceiver));
        m_lastKeyEvent = event;
        // Example: Home pressed on a focused button arrives here for the button first and moves to
        // the first order. If the button leaves it unhandled, the same event arrives again for its
        // parent, an ancestor of the first receiver, and is passed over, so the move happens once.
        if (!travelling) {
            m_lastKeyReceiver = watched;
            if (!isTrue(isAdding) && !isTrue(isEditing)) {
                const auto *key = static_cast<QKeyEvent *>(event);
                // Acting on a shortcut does not consume the key: unless editingEvent takes it
                // below, the focused control receives it as well.
                handleShortcut(key->key(), key->modifiers());
            }
        }
        break;
    }
    case QEvent::KeyRelease:
        // Forgotten on release, because a later, unrelated key event may be created at the same
        // address and would then be mistaken for one still travelling.
        m_lastKeyEvent = nullptr;
        m_lastKeyReceiver = nullptr;
        break;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A release outside the widget is no click: the user pressed there and then dragged away.
        if (mouse->button() != Qt::LeftButton
            || !widget->rect().contains(mouse->position().toPoint()))
            break;
        const bool editing = isTrue(isAdding) || isTrue(isEditing);
        // The subtotal and total labels are visible in both modes and so need the editing test;
        // tmpCity and tmpPhone are shown only in edit mode and need none.
        if ((editing && (widget == lblAutoNum || widget == lblSUbtotal || widget == lblTotal))
            || widget == tmpCity || widget == tmpPhone) {
            showAutoFillTip();
            return false;
        }
        break;
    }
    default:
        break;
    }

    // The editing controls' own events.
    if (flxGrid
        && (widget == flxGrid || flxGrid->isAncestorOf(widget) || widget == txtCell
            || widget == cmbProducts || cmbProducts->isAncestorOf(widget) || widget == cmbCustomer
            || cmbCustomer->isAncestorOf(widget) || widget == txtFreight)) {
        // The result decides whether the event is consumed. Inner widgets are included above
        // because a viewport or the line edit inside a combo box may be the actual receiver of the
        // event.
        return editingEvent(watched, event);
    }
    return false;
}

void frmOrders::handleShortcut(int key, Qt::KeyboardModifiers modifiers)
{
    // Ctrl alone turns a step into a jump: Ctrl+Up goes to the first order, while Ctrl+Shift+Up is
    // not exactly Ctrl and goes to the previous one. Escape, Home and End act the same with any
    // modifiers.
    const bool ctrl = exactlyCtrl(modifiers);
    switch (key) {
    case Qt::Key_Escape:
        cmdClose_Click();
        break;
    case Qt::Key_Home:
        cmdFirst_Click();
        break;
    case Qt::Key_End:
        cmdLast_Click();
        break;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
        ctrl ? cmdFirst_Click() : cmdPrevious_Click();
        break;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        ctrl ? cmdLast_Click() : cmdNext_Click();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Connection, browse set and lists

void frmOrders::openConnection()
{
    ProcessState().LoadFailed = False;
    auto connection = std::make_shared<Connection>();
    // Replaces the shared connection before the new one is opened. After a failure the pointer is
    // therefore set but not usable, and callers must go by LoadFailed and not by a null test.
    ProcessState().Connection = connection;
    const QString path = InvoiceSettings().InvoiceDatabaseFile;
    try {
        connection->open(path);
    } catch (const Failure &failure) {
        // A server address is shown with its password masked; the cause is the detail.
        showMessage(this, pathMessage(ServerAddress::shown(path)), {}, failure.description());
        ProcessState().LoadFailed = True;
    }
}

bool frmOrders::followReplacedFile()
{
    const auto connection = ProcessState().Connection;
    if (!connection || !connection->fileReplaced())
        return false;
    openConnection();
    if (isTrue(ProcessState().LoadFailed)) {
        // Nothing usable at the path: the window shows no order rather than the old file's.
        releaseBrowseSet();
        orderCount = 0;
        // With rsBrowse released, this blanks the header and the lines. The totals are not part of
        // that binding, so they are cleared separately, and orderCount is already 0 for the status
        // text.
        showCurrentOrder();
        lblSUbtotal->clear();
        lblTotal->clear();
        refreshStatus();
        enableOrderButtons();
        // True after a failure as well: the caller's own load or requery must not go on with a
        // connection that did not open.
        return true;
    }
    // loadBrowseSet begins by calling this method again; the recursion ends there as soon as
    // fileReplaced is false for the new connection.
    loadBrowseSet();
    if (!isTrue(ProcessState().LoadFailed)) {
        // The lists came from the old file too, so they are read again along with the orders.
        loadCustomerList();
        loadEmployeeList();
        loadProductList();
        refreshStatus();
    }
    return true;
}

void frmOrders::loadBrowseSet()
{
    // When true, the nested call has already loaded the orders or reported why it could not, so
    // there is nothing left to do.
    if (followReplacedFile())
        return;
    ProcessState().LoadFailed = False;
    try {
        // Takes the observer off the old set before a new one replaces it.
        unbindLineGrid();
        rsBrowse = std::make_shared<Recordset>();
        const auto connection = ProcessState().Connection;
        if (!connection)
            throw Failure(QStringLiteral("The connection is not open."));
        OrderBrowser::open(*rsBrowse, *connection);
        orderCount = rsBrowse->recordCount();
        // When the set gives no answer, the earlier value stays, which is False in a new window.
        if (const auto numeric = OrderBrowser::customerIdIsNumeric(*rsBrowse))
            customerIdIsNumeric = *numeric ? True : False;
        // Comes before showOrderTotals, which reads the order number and the freight back from the
        // labels filled here.
        bindBrowseSet();
        formatLineGrid();
        showOrderTotals();
        // A database without orders is a business before its first invoice, not an empty order.
        if (OrderBrowser(*rsBrowse).standsOnEmptyOrder())
            showMessage(this, kEmptyOrderNotice);
        enableOrderButtons();
    } catch (const std::exception &cause) {
        // A lost server connection is no fault of the database's shape: it is told as it is.
        const auto connection = ProcessState().Connection;
        // Only a Failure can be reported with its own detail; an exception of another type is told
        // as an incompatibility, even when the connection is lost.
        const auto *failure = dynamic_cast<const Failure *>(&cause);
        if (connection && connection->isLost() && failure)
            reportFailure(*failure);
        else
            reportFailure(incompatibility(cause));
        ProcessState().LoadFailed = True;
    }
}

void frmOrders::bindBrowseSet()
{
    if (!rsBrowse || !rsBrowse->isOpen())
        throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
    // Checked before showCurrentOrder reads the fields by name.
    OrderBrowser::checkColumns(*rsBrowse);
    rsBrowse->setMoveObserver([this] { showCurrentOrder(); });
    // The set reached its present order before the observer was attached, so this first showing is
    // done by hand.
    showCurrentOrder();
}

void frmOrders::unbindLineGrid()
{
    // rsBrowse is still null when the first load comes here, hence the test.
    if (rsBrowse)
        rsBrowse->setMoveObserver({});
    if (lineGridModel)
        lineGridModel->clear();
}

void frmOrders::releaseBrowseSet()
{
    unbindLineGrid();
    // Resetting the pointer gives up only this window's share; closing ends the set even if
    // something else still holds it.
    if (rsBrowse)
        rsBrowse->close();
    rsBrowse.reset();
}

OrderBrowser frmOrders::browser() const
{
    if (!rsBrowse)
        throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
    return OrderBrowser(*rsBrowse);
}

void frmOrders::moveToSavedPosition()
{
    browser().start(savedPosition, savedOrderId);
}

void frmOrders::savePosition()
{
    savedPosition = rsBrowse->bookmark();
    savedOrderId = rsBrowse->value(QStringLiteral("OrderID"));
}

// The binding: the header labels and the line grid show the current order of rsBrowse.
void frmOrders::showCurrentOrder()
{
    // Without a current order every label gets an empty text and the grid no lines, so nothing of
    // the order shown before remains.
    const bool on = rsBrowse && rsBrowse->hasCurrent();
    auto text = [&](const char16_t *field, bool isDate = false) {
        return on ? labelText(rsBrowse->value(QString::fromUtf16(field)), isDate) : QString();
    };
    lblOrderID->setText(text(u"OrderID"));
    lblCustomerName->setText(text(u"CompanyName"));
    lblSalesName->setText(text(u"SalesName"));
    lblOrderDate->setText(text(u"OrderDate", true));
    lblRequiredDate->setText(text(u"RequiredDate", true));
    lblCity->setText(text(u"City"));
    lblPhone->setText(text(u"Phone"));
    // This label and lblOrderID are more than display: showOrderTotals parses both with
    // labelNumber, so their texts must stay in a form it can read.
    lblFreight->setText(text(u"Freight"));
    if (on)
        lineGridModel->setLines(rsBrowse->chapter());
    else
        lineGridModel->clear();
}

void frmOrders::loadCustomerList()
{
    rsCustomerLookup = std::make_shared<Recordset>();
    try {
        fillList(cmbCustomer, &SqlDialect::customerListStatement, QStringLiteral("CompanyName"));
    } catch (const Failure &failure) {
        // A list that cannot be read is reported but leaves LoadFailed alone, so the window still
        // opens for browsing.
        reportFailure(failure.description());
    }
}

void frmOrders::loadEmployeeList()
{
    try {
        fillList(cmbEmployee, &SqlDialect::employeeListStatement, QStringLiteral("SalesName"));
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    }
}

void frmOrders::loadProductList()
{
    rsProductLookup = std::make_shared<Recordset>();
    try {
        fillList(cmbProducts, &SqlDialect::productListStatement, QStringLiteral("ProductName"));

        // Starts empty, so an order without lines, or no order, does not keep the product name of
        // an earlier load.
        defaultProductName.clear();
        if (rsBrowse && rsBrowse->hasCurrent()) {
            const Recordset lines = rsBrowse->chapter();
            if (lines.recordCount() > 0)
                defaultProductName = lines.value(QStringLiteral("ProductName")).toString();
        }
        // The index is -1 when the name is not in the list, which selects nothing. An editable box
        // takes the name as text, listed or not; the test for an empty name keeps an empty list
        // entry from being selected by accident.
        const int index = cmbProducts->findText(defaultProductName);
        if (cmbProducts->isEditable())
            cmbProducts->setEditText(defaultProductName);
        else
            cmbProducts->setCurrentIndex(defaultProductName.isEmpty() ? -1 : index);
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    }
}

// ---------------------------------------------------------------------------------------------
// Browsing

void frmOrders::cmdFirst_Click()
{
    if (!reconnectIfLost())
        return;
    try {
        // The move itself redraws the header and the lines through the observer; afterMove adds
        // what the observer does not cover. The three handlers below work in the same way.
        browser().first();
        afterMove();
    } catch (const Failure &failure) {
        reportFailure(failure);
    }
}

void frmOrders::cmdLast_Click()
{
    if (!reconnectIfLost())
        return;
    try {
        browser().last();
        afterMove();
    } catch (const Failure &failure) {
        reportFailure(failure);
    }
}

void frmOrders::cmdNext_Click()
{
    if (!reconnectIfLost())
        return;
    try {
        browser().next();
        afterMove();
    } catch (const Failure &failure) {
        reportFailure(failure);
    }
}

void frmOrders::cmdPrevious_Click()
{
    if (!reconnectIfLost())
        return;
    try {
        browser().previous();
        afterMove();
    } catch (const Failure &failure) {
        reportFailure(failure);
    }
}

void frmOrders::afterMove()
{
    refreshStatus();
    showOrderTotals();
    // Tested last, so that the notice appears over a window whose status and totals already belong
    // to the new order.
    if (rsBrowse && OrderBrowser(*rsBrowse).standsOnEmptyOrder())
        showMessage(this, kEmptyOrderNotice);
}

void frmOrders::refreshStatus()
{
    // Position 0 stands for having no browse set. orderCount is not asked of the set here, so it
    // must be renewed before this call whenever the orders are read again.
    const int position = rsBrowse ? rsBrowse->absolutePosition() : 0;
    statusText = OrderBrowser::recordStatus(position, orderCount);
    lblStatus->setText(statusText);
}

void frmOrders::showOrderTotals()
{
    // Cleared first, so that an early return or a failure leaves them empty instead of showing the
    // sums of the order before.
    lblSUbtotal->clear();
    lblTotal->clear();
    try {
        const auto connection = ProcessState().Connection;
        if (!connection)
            throw Failure(QStringLiteral("The connection is not open."));
        // Works from the label and not from rsBrowse, so the header must already show the order
        // meant.
        const OrderNumber orderId = toOrderNumberOrThrow(labelNumber(lblOrderID->text()));
        const OrderTotals totals
            = OrderBrowser::totals(*connection, orderId, labelNumber(lblFreight->text()));
        // An order without lines costs its freight alone; the labels stay empty, and the
        // total of the order shown before must not stand for this one.
        ProcessState().OrderTotal = totals.total;
        if (!totals.subtotal)
            return;
        lblSUbtotal->setText(generalNumber(*totals.subtotal));
        lblTotal->setText(generalNumber(totals.total));
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    }
}

void frmOrders::formatLineGrid()
{
    QHeaderView *header = datGrid->horizontalHeader();
    // 1.7 times the height of the heading font: a height of 16 gives 27.2, rounded to 27 pixels.
    header->setFixedHeight(int(std::lround(1.7 * header->fontMetrics().height())));
    for (int column = 1; column < LineGridModel::kColumns; ++column)
        datGrid->setColumnWidth(column, twipsToPixelsX(OrdersEdition::lineWidth(column)));
    // Column 0 is hidden but remains in the model, so column numbers do not shift: browseLineTexts
    // still returns it first, and the widths above start at 1.
    datGrid->setColumnHidden(0, true);
    // The "Percent" format of column 5 is the model's.
    const int rowTwips = pixelsToTwipsY(cmbProducts->height()) - 30;
    // The row is 30 twips lower than the product box. At 15 twips a pixel, a box of 24 pixels
    // gives 360 - 30 = 330 twips, or 22 pixels.
    datGrid->verticalHeader()->setDefaultSectionSize(twipsToPixelsY(rowTwips));
}

void frmOrders::requeryBrowseSet()
{
    if (followReplacedFile())
        return;
    try {
        // The observer stays off while the rows are read again, so the labels do not follow
        // intermediate moves; bindBrowseSet attaches it anew.
        unbindLineGrid();
        const auto connection = ProcessState().Connection;
        if (!rsBrowse || !connection)
            throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
        rsBrowse->requery(*connection);
        orderCount = rsBrowse->recordCount();
        bindBrowseSet();
        formatLineGrid();
        refreshStatus();
        showOrderTotals();
        enableOrderButtons();
    } catch (const Failure &failure) {
        reportFailure(failure);
        // When no order is left, the window must not go on showing one that is gone.
        if (rsBrowse && rsBrowse->isOpen() && !rsBrowse->hasCurrent()) {
            showCurrentOrder();
            lblSUbtotal->clear();
            lblTotal->clear();
            refreshStatus();
        }
    }
}

int frmOrders::browseLineCount() const
{
    return lineGridModel->rowCount();
}

QStringList frmOrders::browseLineTexts(int line) const
{
    QStringList texts;
    for (int column = 0; column < LineGridModel::kColumns; ++column)
        texts.append(lineGridModel->text(line, column));
    return texts;
}

QString frmOrders::browseHeading(int column) const
{
    return lineGridModel->headerData(column, Qt::Horizontal).toString();
}

int frmOrders::browseColumnWidth(int column) const
{
    return pixelsToTwipsX(datGrid->columnWidth(column));
}

void frmOrders::showAutoFillTip()
{
    // Held by a guarded pointer, because events processed below can close and delete the tip
    // before the pause is over.
    QPointer<frmRem> tip = frmRem::instance(this);
    tip->show();
    // Painted at once, so that its text is visible before the pause begins.
    tip->repaint();
    interaction().processEvents();
    pauseSeconds(1.5);
    if (tip)
        tip->close();
}

// ---------------------------------------------------------------------------------------------
// Find

void frmOrders::cmdFind_Click()
{
    if (!reconnectIfLost())
        return;
    // Cancel leaves FindChoice untouched, so without this reset a cancelled dialog would repeat
    // the search chosen the time before.
    ProcessState().FindChoice = -1;
    QPointer<frmFind> dialog = new frmFind(this);
    interaction().showModal(dialog);
    // The dialog is a child of this window; if it was destroyed along with it during the modal
    // loop, the pointer is null and nothing is deleted twice.
    if (dialog)
        delete dialog.data();
    if (ProcessState().FindChoice == 1)
        findByOrderId();
    else if (ProcessState().FindChoice == 2)
        findByCustomerName();
}

void frmOrders::findByOrderId()
{
    interaction().setPointer(Pointer::Default);
    const auto answer = interaction().prompt(this, QStringLiteral("Enter Order ID:"),
        QStringLiteral("Search for Invoice..."), QString());
    // A cancelled prompt and an empty answer both end the search without a message.
    if (!answer || answer->isEmpty())
        return;
    try {
        const OrderNumber orderId = toOrderNumberOrThrow(leadingNumber(*answer));
        OrderBrowser orders = browser();
        // The search can move the shown set, so the place is kept beforehand for the way back when
        // nothing is found.
        savedPosition = rsBrowse->bookmark();
        if (orders.findOrder(orderId)) {
            refreshStatus();
            showOrderTotals();
            return;
        }
        // An order the browse set leaves out for a missing customer or sales person is named
        // as such, not as one that does not exist.
        const auto connection = ProcessState().Connection;
        const auto fault = connection ? missingPartyFault(*connection, orderId) : std::nullopt;
        showMessage(
            this, fault ? fault->description() : QStringLiteral("This invoice is not found."));
        // The observer brings the header and the lines back. Status and totals were not touched
        // during the search, so they already match this order.
        rsBrowse->moveToBookmark(savedPosition);
    } catch (const Failure &failure) {
        reportFailure(failure);
        showReachedOrder();
    }
}

void frmOrders::showReachedOrder()
{
    // A search that fails ends on the order it reached so far; its position and totals are
    // shown with it.
    refreshStatus();
    showOrderTotals();
}

void frmOrders::findByCustomerName()
{
    interaction().setPointer(Pointer::Default);
    const auto answer = interaction().prompt(this, QStringLiteral("Enter customer name:"),
        QStringLiteral("Search for Invoice..."), QString());
    if (!answer || answer->isEmpty())
        return;
    // Refused before anything is stored or moved, so the window and ProcessState().CustomerName
    // stay as they were.
    if (answer->contains(u'\'') || answer->contains(u'"')) {
        showMessage(this, kQuoteMessage);
        return;
    }
    try {
        // The added wildcard makes it a search by beginning: "An" becomes "An%", which fits names
        // that start with "An".
        const QString pattern = *answer + u'%';
        ProcessState().CustomerName = pattern;
        OrderBrowser orders = browser();
        savedPosition = rsBrowse->bookmark();
        if (orders.findCustomer(pattern)) {
            refreshStatus();
            showOrderTotals();
            return;
        }
        showMessage(this, QStringLiteral("This customer is not found."));
        // As in findByOrderId, only the header and lines need to return; the status and totals
        // still belong to this order.
        rsBrowse->moveToBookmark(savedPosition);
    } catch (const Failure &) {
        showMessage(this, kQuoteMessage);
        showReachedOrder();
    }
}

} // namespace Brellin
