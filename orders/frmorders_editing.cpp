#include "frmorders.h"

#include <QWidget>

// Adding, editing, saving, cancelling and deleting invoices, and the line editor's events.

namespace Brellin {

void frmOrders::createLineEditor()
{
    flxGrid = new QWidget(this);
    flxGrid->setObjectName(QStringLiteral("flxGrid"));
}

void frmOrders::prepareLineEditorLayout() { }

bool frmOrders::editingEvent(QObject *, QEvent *)
{
    return false;
}

void frmOrders::cmdAdd_Click() { }
void frmOrders::cmdEdit_Click() { }
void frmOrders::cmdUpdate_Click() { }
void frmOrders::cmdCancel_Click() { }
void frmOrders::cmdDelInvoice_Click() { }
void frmOrders::cmdDelRow_Click() { }
void frmOrders::saveCurrentInvoice() { }
void frmOrders::cancelEditing() { }
void frmOrders::deleteShownInvoice() { }
void frmOrders::deleteCurrentRow() { }

} // namespace Brellin
