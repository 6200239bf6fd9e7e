#include "orderswindowbuilder.h"

#include "editions/frmorders_edition.h"
#include "linegridmodel.h"
#include "orderswindowcontrols.h"
#include "platform/data/datevalues.h"
#include "platform/ui/twips.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>

namespace Brellin {

namespace {

const QColor kPanelGrey(0xE0, 0xE0, 0xE0);
const QColor kNavy(0x00, 0x00, 0x80);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0x80, 0x80, 0x80);

void setBackground(QWidget *w, const QColor &colour)
{
    // The palette is copied, changed in one role and set again, so the other colours stay as they
    // were. A plain child widget does not paint its own background, hence the auto-fill, without
    // which the colour would not show.
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget *w, const QColor &colour)
{
    // WindowText is the palette role a QLabel draws its text in.
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// A control under its design name, at its designed place.
void placeByDesign(QWidget *w, const char16_t *name)
{
    // The name serves twice: as the Qt object name, by which the widget can be found, and as the
    // key to its place in the edition. It must match the edition's spelling exactly, index
    // included, as in "lblLabels(2)".
    w->setObjectName(QString::fromUtf16(name));
    placeInTwips(w, OrdersEdition::place(QString::fromUtf16(name)));
}

// A caption of the design, standing at the window's reading edge.
QLabel *designedLabel(QWidget *parent, const char16_t *name)
{
    auto *l = new QLabel(parent);
    // Labels show database text: as it is, never read as markup.
    l->setTextFormat(Qt::PlainText);
    placeByDesign(l, name);
    l->setText(OrdersEdition::caption(QString::fromUtf16(name)));
    l->setAlignment(OrdersEdition::textAlignment() | Qt::AlignVCenter);
    return l;
}

// A boxed label showing a value; white where the value is the user's to change.
QLabel *valueLabel(QWidget *parent, const char16_t *name, bool white)
{
    // Built on designedLabel, so it starts with the text the edition gives for its name, until a
    // value is set.
    QLabel *l = designedLabel(parent, name);
    l->setFrameShape(QFrame::Box);
    l->setLineWidth(1);
    // A label that is not white gets no background of its own and shows the one behind it: the
    // grey of a panel, or the window's colour.
    if (white)
        setBackground(l, kWhite);
    return l;
}

// A button of the design with its caption; it does not become the default button when it
// has the focus.
QPushButton *designedButton(QWidget *window, const char16_t *name)
{
    auto *b = new QPushButton(window);
    placeByDesign(b, name);
    b->setText(OrdersEdition::caption(QString::fromUtf16(name)));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// Both arguments are kept as references, so the window and the controls must outlive the builder.
OrdersWindowBuilder::OrdersWindowBuilder(QWidget &window, OrdersWindowControls &controls)
    : m_window(window), m_controls(controls)
{
}

void OrdersWindowBuilder::build()
{
    // Qt stacks later siblings above earlier ones and takes the initial tab order from the order
    // of creation, so moving a step can change both.
    createHeaderPanel();
    createTotalsPanel();
    createOrderFields();
    createLineControls();
    createButtons();
    createRules();
    createInvoiceMenu();
}

// The customer's name, city and phone on a grey panel.
void OrdersWindowBuilder::createHeaderPanel()
{
    OrdersWindowControls &w = m_controls;
    // The panel is made first because it is the parent of the widgets below; a child's position
    // counts from its parent's corner, not from the window's.
    w.Picture2 = new QFrame(&m_window);
    placeByDesign(w.Picture2, u"Picture2");
    setBackground(w.Picture2, kPanelGrey);
    w.lblLabels[2] = designedLabel(w.Picture2, u"lblLabels(2)");
    w.lblLabels[6] = designedLabel(w.Picture2, u"lblLabels(6)");
    w.lblLabels[7] = designedLabel(w.Picture2, u"lblLabels(7)");
    w.cmbCustomer = new QComboBox(w.Picture2);
    placeByDesign(w.cmbCustomer, u"cmbCustomer");
    w.lblCustomerName = valueLabel(w.Picture2, u"lblCustomerName", true);
    w.lblCity = valueLabel(w.Picture2, u"lblCity", false);
    w.tmpCity = valueLabel(w.Picture2, u"tmpCity", false);
    w.lblPhone = valueLabel(w.Picture2, u"lblPhone", false);
    w.tmpPhone = valueLabel(w.Picture2, u"tmpPhone", false);
}

// Subtotal, freight and total on a grey panel.
void OrdersWindowBuilder::createTotalsPanel()
{
    OrdersWindowControls &w = m_controls;
    w.Picture1 = new QFrame(&m_window);
    placeByDesign(w.Picture1, u"Picture1");
    setBackground(w.Picture1, kPanelGrey);
    w.lblLabels[4] = designedLabel(w.Picture1, u"lblLabels(4)");
    w.lblLabels[8] = designedLabel(w.Picture1, u"lblLabels(8)");
    w.lblLabels[9] = designedLabel(w.Picture1, u"lblLabels(9)");
    w.txtFreight = new QLineEdit(w.Picture1);
    placeByDesign(w.txtFreight, u"txtFreight");
    w.txtFreight->setAlignment(OrdersEdition::textAlignment());
    w.lblFreight = valueLabel(w.Picture1, u"lblFreight", true);
    w.lblSUbtotal = valueLabel(w.Picture1, u"lblSUbtotal", false);
    w.lblTotal = valueLabel(w.Picture1, u"lblTotal", false);
    // The captions of both panels are coloured here. Labels 2, 6 and 7 come from
    // createHeaderPanel, which must therefore have run before; otherwise their pointers would not
    // be set yet.
    for (int i : { 2, 6, 7, 4, 8, 9 })
        setTextColour(w.lblLabels[std::size_t(i)], kNavy);
}

// The order's number, status, salesman and dates, each as a display label and as the field
// or list that edits it.
void OrdersWindowBuilder::createOrderFields()
{
    OrdersWindowControls &w = m_controls;
    w.lblLabels[0] = designedLabel(&m_window, u"lblLabels(0)");
    w.lblLabels[1] = designedLabel(&m_window, u"lblLabels(1)");
    w.lblLabels[3] = designedLabel(&m_window, u"lblLabels(3)");
    w.lblLabels[5] = designedLabel(&m_window, u"lblLabels(5)");
    w.Label1 = designedLabel(&m_window, u"Label1");
    w.lblStatus = valueLabel(&m_window, u"lblStatus", true);
    w.lblStatus->setAlignment(Qt::AlignCenter);
    w.lblOrderID = valueLabel(&m_window, u"lblOrderID", false);
    w.lblAutoNum = valueLabel(&m_window, u"lblAutoNum", true);
    setTextColour(w.lblAutoNum, kGrey);
    w.lblOrderDate = valueLabel(&m_window, u"lblOrderDate", true);
    w.lblRequiredDate = valueLabel(&m_window, u"lblRequiredDate", true);
    w.lblSalesName = valueLabel(&m_window, u"lblSalesName", true);
    w.cmbEmployee = new QComboBox(&m_window);
    placeByDesign(w.cmbEmployee, u"cmbEmployee");
    w.OrdDate = new QDateEdit(&m_window);
    placeByDesign(w.OrdDate, u"OrdDate");
    w.WantedDate = new QDateEdit(&m_window);
    placeByDesign(w.WantedDate, u"WantedDate");
    for (QDateEdit *d : { w.OrdDate, w.WantedDate }) {
        // The picker shows its date as the label it replaces does: in the direction of the
        // date text itself, not in the window's, where the picker would also put its parts in
        // the reverse order ("11 Aug 1996" as "1996 Aug 11").
        d->setLayoutDirection(
            displayDate(QDate(2000, 1, 31)).isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        d->setCalendarPopup(true);
        d->setDisplayFormat(displayDateFormat());
        d->setAlignment(OrdersEdition::textAlignment());
    }
}

// The grid of the order's lines and the line editor's product list and cell editor.
void OrdersWindowBuilder::createLineControls()
{
    OrdersWindowControls &w = m_controls;
    w.datGrid = new QTableView(&m_window);
    placeByDesign(w.datGrid, u"datGrid");
    // The grid is for reading only: a click selects a whole line and no cell editor opens.
    w.datGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    w.datGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the grid for the next control instead of walking from cell to cell.
    w.datGrid->setTabKeyNavigation(false);
    // A view does not take ownership of its model, so the window is made the model's parent and
    // deletes it.
    w.lineGridModel = new LineGridModel(&m_window);
    w.datGrid->setModel(w.lineGridModel);
    w.datGrid->horizontalHeader()->setHighlightSections(false);
    // Fixed keeps the user from dragging row heights. The minimum of 1 lifts the style's own lower
    // limit, which could otherwise make rows taller than the height set in code.
    w.datGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    w.datGrid->verticalHeader()->setMinimumSectionSize(1);

    // Created after datGrid, the product list and the cell editor lie above it where they overlap.
    w.cmbProducts = new QComboBox(&m_window);
    placeByDesign(w.cmbProducts, u"cmbProducts");
    w.txtCell = new QLineEdit(&m_window);
    placeByDesign(w.txtCell, u"txtCell");
    // Without a frame the editor's text has the whole cell to itself.
    w.txtCell->setFrame(false);
    w.txtCell->setAlignment(OrdersEdition::textAlignment());
}

void OrdersWindowBuilder::createButtons()
{
    OrdersWindowControls &w = m_controls;
    w.cmdAdd = designedButton(&m_window, u"cmdAdd");
    w.cmdEdit = designedButton(&m_window, u"cmdEdit");
    w.cmdDelInvoice = designedButton(&m_window, u"cmdDelInvoice");
    w.cmdUpdate = designedButton(&m_window, u"cmdUpdate");
    w.cmdCancel = designedButton(&m_window, u"cmdCancel");
    w.cmdDelRow = designedButton(&m_window, u"cmdDelRow");
    // A child hidden explicitly stays hidden when its window is shown, so these two buttons appear
    // only once code shows them.
    w.cmdUpdate->hide();
    w.cmdCancel->hide();
    w.cmdPreview = designedButton(&m_window, u"cmdPreview");
    w.cmdPrint = designedButton(&m_window, u"cmdPrint");
    w.cmdExport = designedButton(&m_window, u"cmdExport");
    w.cmdFind = designedButton(&m_window, u"cmdFind");
    w.cmdClose = designedButton(&m_window, u"cmdClose");
    w.cmdFirst = designedButton(&m_window, u"cmdFirst");
    w.cmdPrevious = designedButton(&m_window, u"cmdPrevious");
    w.cmdNext = designedButton(&m_window, u"cmdNext");
    w.cmdLast = designedButton(&m_window, u"cmdLast");
    // Pictures that point the way the orders run in the window's reading direction.
    const bool rtl = m_window.layoutDirection() == Qt::RightToLeft;
    // Standard icons are chosen by direction here: read from right to left, the first order lies
    // to the right, so cmdFirst takes the forward picture. The direction is read once, so the
    // window's layout direction must be set before build().
    w.cmdFirst->setIcon(m_window.style()->standardIcon(
        rtl ? QStyle::SP_MediaSkipForward : QStyle::SP_MediaSkipBackward));
    w.cmdPrevious->setIcon(m_window.style()->standardIcon(
        rtl ? QStyle::SP_MediaSeekForward : QStyle::SP_MediaSeekBackward));
    w.cmdNext->setIcon(m_window.style()->standardIcon(
        rtl ? QStyle::SP_MediaSeekBackward : QStyle::SP_MediaSeekForward));
    w.cmdLast->setIcon(m_window.style()->standardIcon(
        rtl ? QStyle::SP_MediaSkipBackward : QStyle::SP_MediaSkipForward));
}

void OrdersWindowBuilder::createRules()
{
    OrdersWindowControls &w = m_controls;
    // The etched rule: a grey line with a white one two pixels wide just above it.
    w.Line1 = new QFrame(&m_window);
    // The rules take their names directly instead of through placeByDesign, because their geometry
    // is adjusted by a pixel below.
    w.Line1->setObjectName(QStringLiteral("Line1"));
    {
        const Twips t = OrdersEdition::place(u"Line1");
        w.Line1->setGeometry(
            twipsToPixelsX(t.left), twipsToPixelsY(t.top), twipsToPixelsX(t.width) + 1, 1);
        // A plain QFrame draws no border, so the filled background is the line itself.
        setBackground(w.Line1, kGrey);
    }
    w.Line2 = new QFrame(&m_window);
    w.Line2->setObjectName(QStringLiteral("Line2"));
    {
        const Twips t = OrdersEdition::place(u"Line2");
        // Starting one pixel higher with a height of 2, a rule designed at pixel row 50 covers
        // rows 49 and 50.
        w.Line2->setGeometry(
            twipsToPixelsX(t.left), twipsToPixelsY(t.top) - 1, twipsToPixelsX(t.width) + 1, 2);
        setBackground(w.Line2, kWhite);
    }
}

void OrdersWindowBuilder::createInvoiceMenu()
{
    OrdersWindowControls &w = m_controls;
    // The line editor's context menu; its entries are handled with the line editor.
    w.mnuInvoice = new QMenu(&m_window);
    w.mnuInvoice->setObjectName(QStringLiteral("mnuInvoice"));
    // The menu owns the actions it creates, so the pointers kept in the controls are valid only as
    // long as the menu. Their texts are set here and do not come from the edition.
    w.mnuSave = w.mnuInvoice->addAction(QStringLiteral("Save Invoice"));
    w.mnuSave->setObjectName(QStringLiteral("mnuSave"));
    w.mnuCancel = w.mnuInvoice->addAction(QStringLiteral("Cancel"));
    w.mnuCancel->setObjectName(QStringLiteral("mnuCancel"));
    // The separator sets the entry that removes a single row apart from the two that concern the
    // whole invoice.
    w.mnuInvoice->addSeparator();
    w.mnuDelRow = w.mnuInvoice->addAction(QStringLiteral("Delete Row"));
    w.mnuDelRow->setObjectName(QStringLiteral("mnuDelRow"));
}

} // namespace Brellin
