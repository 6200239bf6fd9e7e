#include "frmorders.h"

#include "editions/frmorders_edition.h"
#include "editions/storage_edition.h"
#include "orders/editedinvoice.h"
#include "orders/flexgrid.h"
#include "orders/invoicewriter.h"
#include "orders/lineeditor.h"
#include "orders/linegridmodel.h"
#include "orders/orderediting.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/datevalues.h"
#include "platform/data/sqldialect.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"
#include "state/processstate.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QRegularExpressionValidator>
#include <QTableView>

#include <algorithm>

// Adding, editing, saving, cancelling and deleting invoices, the header inputs of edit mode,
// and the line editor, whose grid and floating editors LineEditor drives.

namespace Brellin {

namespace {

// The leading number of a text the window wrote in the general number form, whatever the
// system's decimal separator.
double numberShown(const QString &text)
{
    QString t = text;
    const QString point = QLocale().decimalPoint();
    if (point != u".")
        t.replace(point, QStringLiteral("."));
    return leadingNumber(t);
}

// The order number a label shows, as the window holds order numbers.
OrderNumber orderNumberShown(const QLabel *label)
{
    return toOrderNumberOrThrow(numberShown(label->text()));
}

// A shown date for a date picker; an empty text (no date, or one the reader cannot
// understand) leaves the picker empty: its least date, which it shows as a blank.
void showDate(QDateEdit *picker, const QString &text)
{
    const QDate date = text.trimmed().isEmpty() ? QDate() : parseDisplayDate(text);
    picker->setDate(date.isValid() ? date : picker->minimumDate());
}

// A failure shown with the database's own reason as the box's detail, followed by what it
// came to (nothing saved, nothing deleted) when given.
void showFailure(QWidget *window, const Failure &failure, const QString &outcome = {})
{
    MessageRequest request;
    request.text
        = outcome.isEmpty() ? failure.description() : failure.description() + u'\n' + outcome;
    request.detail = failure.detail();
    interaction().message(window, request);
}

void selectText(QComboBox *list, const QString &text)
{
    list->setCurrentIndex(list->findText(text));
    if (list->isEditable())
        list->setEditText(text);
}

// Opens a lookup on the shared connection and returns it on its first row; throws the given
// description when nothing has that name.
Recordset &lookUp(std::shared_ptr<Recordset> &lookup, const QString &statement,
    const QVariantList &values, const QString &notFound)
{
    if (!lookup)
        lookup = std::make_shared<Recordset>();
    lookup->close();
    lookup->open(sharedConnection(), statement, values);
    if (!lookup->hasCurrent()) {
        lookup->close();
        throw Failure(notFound);
    }
    return *lookup;
}

FlexGrid *lineGrid(QWidget *flxGrid)
{
    return static_cast<FlexGrid *>(flxGrid);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The line editor and the header inputs

void frmOrders::createLineEditor()
{
    auto *grid = new FlexGrid(this);
    grid->setObjectName(QStringLiteral("flxGrid"));
    grid->hide();
    flxGrid = grid;

    lineEditor = new LineEditor(this, grid, txtCell, cmbProducts, mnuInvoice);
    lineEditor->isEditingActive = [this] { return isTrue(isAdding) || isTrue(isEditing); };
    lineEditor->showAutoFillTip = [this] { showAutoFillTip(); };
    lineEditor->findProductId = [this](const QString &name) -> qlonglong {
        Recordset &product
            = lookUp(rsProductLookup, sharedConnection().dialect().productLookupStatement(),
                { name }, QStringLiteral("There is no product named \"%1\".").arg(name));
        const qlonglong id = product.value(QStringLiteral("ProductID")).toLongLong();
        product.close();
        return id;
    };
    lineEditor->setTotalsViews(lblSUbtotal, lblTotal, txtFreight);
    connect(lineEditor, &LineEditor::saveRequested, this, &frmOrders::saveCurrentInvoice);
    connect(lineEditor, &LineEditor::cancelRequested, this, &frmOrders::cancelEditing);

    connect(cmbCustomer, &QComboBox::activated, this, &frmOrders::showPickedCustomer);
    connect(txtFreight, &QLineEdit::textChanged, this, &frmOrders::freightChanged);
    // An empty date shows as a blank in its picker.
    for (QDateEdit *picker : { OrdDate, WantedDate })
        picker->setSpecialValueText(QStringLiteral(" "));
    // Pasted or dropped text keeps to what the keys may enter: digits and one point.
    txtFreight->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*\\.?[0-9]*")), txtFreight));
}

void frmOrders::prepareLineEditorLayout()
{
    lineGrid(flxGrid)->setRowHeightMin(pixelsToTwipsY(cmbProducts->height()));
    lineGrid(flxGrid)->setAllowUserResizing(true);
}

bool frmOrders::editingEvent(QObject *watched, QEvent *event)
{
    if (watched == txtFreight && event->type() == QEvent::KeyPress) {
        // The freight box takes digits, Backspace and one "."; any other character is dropped.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        if (text.isEmpty() || text.at(0) == QChar(0x7f) || text.at(0) == u'\t')
            return false;
        const QChar c = text.at(0);
        const bool accepted = (c >= u'0' && c <= u'9') || c == u'\b'
            || (c == u'.' && !txtFreight->text().contains(u'.'));
        return !accepted;
    }
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && (watched == cmbCustomer || cmbCustomer->isAncestorOf(static_cast<QWidget *>(watched)))) {
        showPickedCustomer();
    }
    return false;
}

void frmOrders::showPickedCustomer()
{
    if (rsCustomerLookup)
        rsCustomerLookup->close();
    if (!isTrue(isAdding) && !isTrue(isEditing))
        return;
    try {
        const QString name = cmbCustomer->currentText();
        Recordset &customer
            = lookUp(rsCustomerLookup, sharedConnection().dialect().customerLookupStatement(),
                { name }, QStringLiteral("There is no customer named \"%1\".").arg(name));
        tmpCity->setText(customer.value(QStringLiteral("City")).toString());
        tmpPhone->setText(customer.value(QStringLiteral("Phone")).toString());
        customer.close();
    } catch (const Failure &failure) {
        reportFailure(failure.description());
        cancelEditing();
    }
}

void frmOrders::freightChanged()
{
    QString total;
    try {
        total = generalNumber(numberShown(lblSUbtotal->text()) + leadingNumber(txtFreight->text()));
    } catch (const Failure &) {
        // A freight beyond the range of numbers shows no total; the save refuses it.
    }
    lblTotal->setText(total);
}

// ---------------------------------------------------------------------------------------------
// Entering edit mode

void frmOrders::cmdAdd_Click()
{
    try {
        if (!rsBrowse)
            throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
        // Without a shown order (the first invoice of a database) the new one starts with the
        // first sales person and customer of the lists.
        const bool shown = showsAnOrder();
        if (shown) {
            savePosition();
        } else {
            savedPosition = 0;
            savedOrderId = QVariant();
        }
        selectText(cmbEmployee,
            shown ? rsBrowse->value(QStringLiteral("SalesName")).toString()
                  : cmbEmployee->itemText(0));
        selectText(cmbCustomer,
            shown ? rsBrowse->value(QStringLiteral("CompanyName")).toString()
                  : cmbCustomer->itemText(0));
        // The picked customer's city and phone: the shown order's customer to begin with.
        tmpCity->setText(lblCity->text());
        tmpPhone->setText(lblPhone->text());
        OrdDate->setDate(QDate::currentDate());
        WantedDate->setDate(QDate::currentDate());
        txtFreight->clear();
        lblStatus->setText(OrdersEdition::addingStatus());
        isAdding = True;
        setBrowseMode(False);
        flxGrid->resize(datGrid->size());
        lineEditor->setDefaultProductName(defaultProductName);
        lineEditor->prepareNewLineGrid();
        lineEditor->beginEditing();
        releaseBrowseSet();
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    }
}

void frmOrders::cmdEdit_Click()
{
    try {
        if (!rsBrowse)
            throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
        savePosition();
        selectText(cmbEmployee, rsBrowse->value(QStringLiteral("SalesName")).toString());
        selectText(cmbCustomer, rsBrowse->value(QStringLiteral("CompanyName")).toString());
        tmpCity->setText(lblCity->text());
        tmpPhone->setText(lblPhone->text());
        showDate(OrdDate, lblOrderDate->text());
        showDate(WantedDate, lblRequiredDate->text());
        // The freight box takes "." as its decimal point, whatever the system's.
        QString freight = lblFreight->text();
        if (const QString point = QLocale().decimalPoint(); point != u".")
            freight.replace(point, QStringLiteral("."));
        txtFreight->setText(freight);
        lblStatus->setText(OrdersEdition::editingStatus());
        isEditing = True;
        setBrowseMode(False);
        // The header as stored, with what the window shows for it.
        const auto shownDate = [](const QDateEdit *picker) {
            return picker->date() == picker->minimumDate() ? QString()
                                                           : displayDate(picker->date());
        };
        EditedHeader header;
        try {
            header = EditedHeader::loaded(*rsBrowse,
                { cmbCustomer->currentText(), cmbEmployee->currentText(), shownDate(OrdDate),
                    shownDate(WantedDate), freight });
        } catch (const Failure &failure) {
            reportFailure(failure.description());
            cancelEditing();
            return;
        }

        QList<BrowseColumn> columns;
        for (int k = 0; k < LineGridModel::kColumns; ++k)
            columns.append({ browseHeading(k), browseColumnWidth(k) });
        QList<QStringList> lines;
        QList<EditedLine> stored;
        Recordset storedLines = rsBrowse->chapter();
        for (int i = 0; i < browseLineCount(); ++i) {
            lines.append(browseLineTexts(i));
            storedLines.moveToBookmark(i + 1);
            stored.append(EditedLine::loaded(storedLines, lines.last()));
        }
        lineEditor->setDefaultProductName(defaultProductName);
        try {
            lineEditor->loadLinesForEdit(columns, lines, stored);
            lineEditor->invoice().header = header;
        } catch (const Failure &failure) {
            reportFailure(failure.description()); // the grid stays as far as it got
        }
        lineEditor->beginEditing();
        releaseBrowseSet();
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    }
}

// ---------------------------------------------------------------------------------------------
// Saving

void frmOrders::cmdUpdate_Click()
{
    saveCurrentInvoice();
}

void frmOrders::validateLines()
{
    if (!lineEditor->validateLines())
        return;
    // The freight is checked with the lines: a number beyond the range of numbers is told with
    // the failure's description, and the window stays in edit mode with the freight selected.
    try {
        typedPrice(txtFreight->text());
    } catch (const Failure &failure) {
        showMessage(this, failure.description());
        txtFreight->setFocus();
        txtFreight->selectAll();
        return;
    }
    inputValid = True;
}

void frmOrders::collectHeaderValues()
{
    try {
        if (rsCustomerLookup)
            rsCustomerLookup->close();
        // An empty picker holds its least date and writes no date.
        const auto pickedDate = [](const QDateEdit *picker) {
            return picker->date() == picker->minimumDate() ? QDate() : picker->date();
        };
        OrderEditing(sharedConnection())
            .takeHeader(lineEditor->invoice().header,
                { cmbCustomer->currentText(), cmbEmployee->currentText(), pickedDate(OrdDate),
                    pickedDate(WantedDate), txtFreight->text() });
    } catch (const Failure &failure) {
        // The window stays in its mode with all the user typed: the cause can be put right
        // (another name picked, the database back) and the invoice saved again, or cancelled.
        showFailure(this, failure, StorageEdition::nothingSavedText());
        headerCollected = false;
        return;
    }
    headerCollected = true;
}

void frmOrders::saveCurrentInvoice()
{
    try {
        lineEditor->commitCellEditor();
        if (!reconnectIfLost())
            return;
        inputValid = False;
        validateLines();
        if (!isTrue(inputValid))
            return;
        collectHeaderValues();
        if (!headerCollected || (!isTrue(isAdding) && !isTrue(isEditing)))
            return;

        // The whole invoice is written in one transaction: a failed step leaves the database
        // as it was before the save. The window then stays in edit (or add) mode with all the
        // user typed, so that the user can remove the cause and save again, or cancel.
        try {
            const auto mode
                = isTrue(isAdding) ? OrderEditing::Mode::Adding : OrderEditing::Mode::Editing;
            const OrderNumber shownNumber
                = mode == OrderEditing::Mode::Editing ? orderNumberShown(lblOrderID) : 0;
            OrderEditing(sharedConnection()).save(mode, lineEditor->invoice(), shownNumber);
        } catch (const InvoiceConflict &conflict) {
            // Another user saved or deleted the invoice first. The edit stays as typed until
            // the user chooses to reload what is stored now.
            const QVariant orderId = lineEditor->invoice().header.orderId;
            if (confirm(this, OrderEditing::saveConflict(conflict.kind()).text))
                reloadOrder(orderId);
            return;
        } catch (const Failure &failure) {
            showFailure(this, failure, StorageEdition::nothingSavedText());
            return;
        }

        loadBrowseSet();
        moveToSavedPosition();
        isEditing = False;
        isAdding = False;
        setBrowseMode(True);
        refreshStatus();
        showOrderTotals();
    } catch (const Failure &failure) {
        reportFailure(failure.description());
        cancelEditing();
    }
}

// ---------------------------------------------------------------------------------------------
// Cancelling

void frmOrders::cmdCancel_Click()
{
    if (!reconnectIfLost())
        return;
    cancelEditing();
}

void frmOrders::cancelEditing()
{
    try {
        setBrowseMode(True);
        isEditing = False;
        isAdding = False;
        lineEditor->hideEditors();
        loadBrowseSet();
        if (isTrue(ProcessState().LoadFailed))
            return; // the compatibility message was shown; the window stays open
        moveToSavedPosition();
        refreshStatus();
        showOrderTotals();
        datGrid->setColumnHidden(0, true);
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    }
}

// ---------------------------------------------------------------------------------------------
// Deleting

void frmOrders::cmdDelInvoice_Click()
{
    if (!reconnectIfLost())
        return;
    if (confirm(this, QStringLiteral("Are you sure you want to delete this invoice?")))
        deleteShownInvoice();
}

void frmOrders::deleteShownInvoice()
{
    EditedInvoice shown;
    try {
        orderNumberShown(lblOrderID); // throws when the label shows no order number
        if (!rsBrowse || !rsBrowse->hasCurrent())
            throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
        shown = EditedInvoice::stored(*rsBrowse);
    } catch (const Failure &failure) {
        reportFailure(failure.description());
        return;
    }
    try {
        OrderEditing(sharedConnection()).remove(shown);
    } catch (const InvoiceConflict &conflict) {
        const OrderEditing::ConflictReply reply = OrderEditing::deleteConflict(conflict.kind());
        if (reply.asksToReload) {
            if (confirm(this, reply.text))
                reloadOrder(shown.header.orderId);
            return;
        }
        showMessage(this, reply.text);
    } catch (const Failure &failure) {
        showFailure(this, failure, StorageEdition::nothingDeletedText());
        // Over a lost connection the browse set stays as it is, the invoice shown with it.
        const auto connection = ProcessState().Connection;
        if (connection && connection->isLost())
            return;
    }
    requeryBrowseSet();
}

void frmOrders::reloadOrder(const QVariant &orderId)
{
    // The place the order had, for when it is gone: the order after it takes that place.
    Recordset::Bookmark place = rsBrowse && rsBrowse->hasCurrent() ? rsBrowse->bookmark() : 0;
    if (isTrue(isAdding) || isTrue(isEditing)) {
        // The browse set is read anew with fewer orders when this one is gone: it starts on
        // its first order and moves to this one below.
        place = savedPosition;
        savedPosition = 0;
        cancelEditing();
        savedPosition = place;
    } else {
        requeryBrowseSet();
    }
    try {
        if (!rsBrowse || !rsBrowse->isOpen() || rsBrowse->recordCount() == 0)
            return;
        rsBrowse->moveFirst();
        if (!rsBrowse->find(FindCriterion::equals(QStringLiteral("OrderID"), orderId)))
            rsBrowse->moveToBookmark(std::clamp(place, 1, rsBrowse->recordCount()));
        refreshStatus();
        showOrderTotals();
    } catch (const Failure &failure) {
        reportFailure(failure.description());
    }
}

void frmOrders::cmdDelRow_Click()
{
    lineEditor->requestDeleteRow();
}

void frmOrders::deleteCurrentRow()
{
    lineEditor->deleteCurrentRow();
}

} // namespace Brellin
