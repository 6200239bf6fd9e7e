/*
 * Builds a small fixed-size dialog whose captions and places come from FindEdition. Its answer
 * goes back through ProcessState().FindChoice and not through a dialog result, so the caller has
 * to reset that value first to tell a cancel from an earlier choice, as frmOrders::cmdFind_Click()
 * does with -1.
 */
#include "frmfind.h"

#include "designfont.h"
#include "editions/edition.h"
#include "editions/frmfind_edition.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"
#include "state/processstate.h"

#include <QPushButton>
#include <QRadioButton>

namespace Brellin {

frmFind::frmFind(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmFind"));
    // The dialog deletes itself once closed, so a caller should hold it in a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(FindEdition::windowCaption());
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(twipsToPixels(FindEdition::kWindowWidth, FindEdition::kWindowHeight));
    setFont(designedFont(font()));

    m_byOrder = new QRadioButton(FindEdition::byOrderCaption(), this);
    m_byOrder->setObjectName(QStringLiteral("Option1(0)"));
    placeInTwips(m_byOrder, FindEdition::byOrderPlace());
    m_byCustomer = new QRadioButton(FindEdition::byCustomerCaption(), this);
    m_byCustomer->setObjectName(QStringLiteral("Option1(1)"));
    placeInTwips(m_byCustomer, FindEdition::byCustomerPlace());
    m_ok = new QPushButton(FindEdition::okCaption(), this);
    m_ok->setObjectName(QStringLiteral("cmdFind"));
    m_ok->setDefault(true);
    placeInTwips(m_ok, FindEdition::okPlace());
    m_cancel = new QPushButton(FindEdition::cancelCaption(), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    placeInTwips(m_cancel, FindEdition::cancelPlace());

    connect(m_ok, &QPushButton::clicked, this, &frmFind::cmdFind_Click);
    connect(m_cancel, &QPushButton::clicked, this, &frmFind::cmdCancel_Click);

    // On load: centred, the first option selected.
    centerOnScreen(this);
    // Radio buttons with the same parent exclude each other, so from here on one of the two is
    // checked. cmdFind_Click() relies on this when it takes "not by order" to mean by customer.
    m_byOrder->setChecked(true);
}

void frmFind::cmdFind_Click()
{
    ProcessState().FindChoice = m_byOrder->isChecked() ? 1 : 2;
    close();
}

void frmFind::cmdCancel_Click()
{
    close();
}

} // namespace Brellin
