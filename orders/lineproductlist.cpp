#include "lineproductlist.h"

#include "orders/flexgrid.h"
#include "orders/lineeditor.h"
#include "orders/linekeyrules.h"
#include "platform/core/failure.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"

#include <QComboBox>
#include <QKeyEvent>

namespace Brellin {

void LineProductList::open()
{
    FlexGrid *grid = m_owner.m_grid;
    QComboBox *products = m_owner.m_products;
    // What the row held, so that Escape can put it back after the list has looked up another.
    m_listRow = grid->row();
    m_listProductId = grid->textMatrix(m_listRow, LineColumn::ProductId);
    m_listProductName = grid->textMatrix(m_listRow, LineColumn::ProductName);
    const QPoint origin = m_owner.gridOriginInTwips();
    placeInTwips(products,
        { origin.x() + grid->cellLeft(), origin.y() + grid->cellTop() - 15, grid->cellWidth() - 15,
            pixelsToTwipsY(products->height()) });
    products->show();
    products->raise();
    products->setFocus();
}

void LineProductList::restoreProductBeforeList()
{
    FlexGrid *grid = m_owner.m_grid;
    if (m_listRow < 1 || m_listRow >= grid->rows())
        return;
    grid->setTextMatrix(m_listRow, LineColumn::ProductId, m_listProductId);
    grid->setTextMatrix(m_listRow, LineColumn::ProductName, m_listProductName);
}

void LineProductList::onGotFocus()
{
    QComboBox *products = m_owner.m_products;
    const QString text
        = !m_owner.m_cellOldText.isEmpty() ? m_owner.m_cellOldText : m_owner.m_defaultProductName;
    products->setCurrentIndex(products->findText(text));
    if (m_owner.isActive()) {
        m_pickedProductName = products->currentText();
        lookupProductId();
    }
}

void LineProductList::onClick()
{
    if (m_owner.isActive()) {
        m_pickedProductName = m_owner.m_products->currentText();
        lookupProductId();
    }
    m_owner.appendBlankRowWhenOnLastRow();
}

void LineProductList::lookupProductId()
{
    if (!m_owner.isActive())
        return;
    // No name offered yet (an empty cell while no default product is known): nothing to look
    // up, and nothing of the invoice is lost over it; the pick that follows fills the number.
    if (m_pickedProductName.isEmpty())
        return;
    try {
        if (!m_owner.findProductId)
            throw Failure(QStringLiteral("No product list."));
        const qlonglong id = m_owner.findProductId(m_pickedProductName);
        FlexGrid *grid = m_owner.m_grid;
        grid->setTextMatrix(grid->row(), LineColumn::ProductId, QString::number(id));
    } catch (const Failure &failure) {
        // A name no product has cancels the edit. A database that failed under the lookup (the
        // server away, the file locked or failing: the engine's words are the detail) keeps the
        // invoice as typed, to be saved once the database is back.
        showMessage(m_owner.m_window, failure.description(), {}, failure.detail());
        if (failure.detail().isEmpty())
            Q_EMIT m_owner.cancelRequested();
    }
}

bool LineProductList::onKey(QKeyEvent *event)
{
    FlexGrid *grid = m_owner.m_grid;
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
        return false;
    m_owner.m_productKeyActive = true;
    bool handled = true;
    switch (key) {
    case Qt::Key_Escape:
        // The row's product as it was before the list opened: number and name.
        m_owner.hideEditor(m_owner.m_products);
        restoreProductBeforeList();
        grid->setFocus();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        grid->setFocus();
        break;
    case Qt::Key_Left:
        m_owner.giveGridFocusAndPump();
        if (grid->col() > grid->fixedCols())
            grid->setCol(grid->col() - 1);
        break;
    case Qt::Key_Right:
        m_owner.giveGridFocusAndPump();
        if (grid->col() < grid->cols() - 1)
            grid->setCol(grid->col() + 1);
        break;
    default:
        handled = false;
        break;
    }
    m_owner.m_productKeyActive = false;
    if (handled)
        return true; // Enter and Escape end here; they deliver no character to the list
    if (!LineKeyRules::deliversCharacter(event))
        return false; // Up, Down and the like move through the list
    m_owner.appendBlankRowWhenOnLastRow();
    showMessage(m_owner.m_window, QStringLiteral("Select an item from the list."));
    return true;
}

} // namespace Brellin
