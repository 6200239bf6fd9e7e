#pragma once

#include "editions/edition.h"
#include "orders/frmorders.h"
#include "orders/ordersentry.h"
#include "state/invoicesettings.h"
#include "state/processstate.h"
#include "tests/support/orderswindowaccess.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace Brellin::Test {

// Opens the orders window over the database file at path, as the control does, and shows
// it unless the load failed. Returns the window (also after a failed load), or null.
inline frmOrders *openOrdersWindow(const QString &path)
{
    InvoiceSettings().InvoiceDatabaseFile = path;
    auto *w = qobject_cast<frmOrders *>(loadOrdersWindow());
    if (w && !isTrue(ProcessState().LoadFailed))
        w->show();
    return w;
}

// The orders window's record status for record n of m, in the edition's words.
inline QString recordStatus(int n, int m)
{
    return u' ' + QString::number(n) + editionValue(QStringLiteral(" من "), QStringLiteral(" of "))
        + u' ' + QString::number(m);
}

// Deletes the windows whose deletion was posted (closed windows with WA_DeleteOnClose).
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Unloads the orders window of the process, if one is loaded, also while it adds or edits an
// invoice (when it would refuse to close), and deletes it.
inline void discardOrdersWindow()
{
    if (OrdersWindowAccess w = qobject_cast<frmOrders *>(ordersWindow())) {
        w->setAdding(false);
        w->setEditing(false);
        unloadOrdersWindow();
    }
    flushDeletes();
}

// Clicks a button of the window with the mouse; the button must be shown and enabled.
inline void clickButton(QPushButton *button)
{
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    QTest::mouseClick(button, Qt::LeftButton);
}

// True when the window browses its orders: neither adding nor editing, the browse grid shown
// instead of the line editor's, Add shown and Save not.
inline bool inBrowseMode(const OrdersWindowAccess &w)
{
    return !w.isAdding() && !w.isEditing() && w.datGrid->isVisible() && !w.flxGrid->isVisible()
        && w.cmdAdd->isVisible() && !w.cmdUpdate->isVisible();
}

} // namespace Brellin::Test
