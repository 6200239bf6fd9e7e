/*
 * Links the window's captions to their value controls and reports the line grid's current cell to
 * assistive technology. The links are plain buddy settings for one mode, while
 * LineGridAccessibility works as an event filter on the grid's inner table, the cell editor and
 * the product list. An editor that is shown or focused takes its column's heading as its name; a
 * table that gains the focus has its current cell announced.
 */
#include "ordersaccessibility.h"

#include "editions/frmorders_edition.h"
#include "flexgrid.h"
#include "orderswindowcontrols.h"

#include <QAccessible>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include <utility>

namespace Brellin {

void tieCaptionsToValues(const OrdersWindowControls &w, bool browsing)
{
    // The mode is read once per call, so the ties must be made again after each switch between
    // browsing and editing, or captions keep pointing at the other mode's controls.
    auto pick = [browsing](QWidget *shown, QWidget *edited) { return browsing ? shown : edited; };
    const std::pair<QLabel *, QWidget *> ties[] = {
        { w.lblLabels[0], pick(w.lblOrderID, w.lblAutoNum) },
        { w.lblLabels[1], pick(w.lblOrderDate, w.OrdDate) },
        { w.lblLabels[2], pick(w.lblCustomerName, w.cmbCustomer) },
        { w.lblLabels[3], pick(w.lblSalesName, w.cmbEmployee) },
        { w.lblLabels[4], pick(w.lblFreight, w.txtFreight) },
        { w.lblLabels[5], pick(w.lblRequiredDate, w.WantedDate) },
        { w.lblLabels[6], pick(w.lblCity, w.tmpCity) },
        { w.lblLabels[7], pick(w.lblPhone, w.tmpPhone) },
        { w.lblLabels[8], w.lblSUbtotal },
        { w.lblLabels[9], w.lblTotal },
        { w.Label1, w.lblStatus },
    };
    for (const auto &[caption, value] : ties) {
        if (caption && value)
            caption->setBuddy(value);
    }
}

LineGridAccessibility::LineGridAccessibility(
    FlexGrid *grid, QLineEdit *cellEditor, QComboBox *productList)
    : QObject(grid), m_grid(grid)
{
    // Without an inner table no focus is reported, but the editors are still named.
    m_table = grid->findChild<QTableWidget *>();
    if (m_table)
        m_table->installEventFilter(this);
    if (cellEditor)
        cellEditor->installEventFilter(this);
    if (productList) {
        productList->installEventFilter(this);
        m_listLabel = new QLabel(productList->parentWidget());
        m_listLabel->setObjectName(QStringLiteral("lblProductsHeading"));
        m_listLabel->setTextFormat(Qt::PlainText);
        m_listLabel->setAlignment(OrdersEdition::textAlignment());
        m_listLabel->hide();
        m_listLabel->setBuddy(productList);
    }
}

bool LineGridAccessibility::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table) {
        // After the grid's own report of its focus, as the event has been handled.
        if (event->type() == QEvent::FocusIn)
            QMetaObject::invokeMethod(
                this, &LineGridAccessibility::reportCurrentCell, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
    // Named as it opens over the current cell, before it takes the focus.
    if (event->type() == QEvent::Show || event->type() == QEvent::FocusIn) {
        // The filter is installed on the table, the cell editor and the product list alone, so
        // past the branch above the watched object is a widget and the cast holds.
        auto *editor = static_cast<QWidget *>(watched);
        const QString heading = m_grid->textMatrix(0, m_grid->col());
        if (editor->accessibleName() != heading)
            editor->setAccessibleName(heading);
        // The buddy tells the product list from the cell editor; the label is left alone when the
        // cell editor opens.
        if (m_listLabel && m_listLabel->buddy() == editor && m_listLabel->text() != heading)
            m_listLabel->setText(heading);
    }
    return QObject::eventFilter(watched, event);
}

void LineGridAccessibility::reportCurrentCell()
{
    // This runs from the event queue, so the focus may have moved on since the event; reporting
    // the cell then would pull the reader away from the control now in use.
    if (!QAccessible::isActive() || !m_table || !m_table->hasFocus())
        return;
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(m_table);
    QAccessibleTableInterface *table = grid ? grid->tableInterface() : nullptr;
    if (!table)
        return;
    // The grid's rows and columns below its headings and right of its markers.
    if (QAccessibleInterface *cell = table->cellAt(m_grid->row() - 1, m_grid->col() - 1)) {
        // FlexGrid counts its heading row and marker column, the table does not: row 3, column 2
        // of the grid is cell (2, 1) here.
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

} // namespace Brellin
