#include "frmchoice.h"

#include "editions/edition.h"
#include "editions/frmchoice_edition.h"
#include "platform/ui/interaction.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowplacement.h"
#include "state/processstate.h"

#include <QPushButton>
#include <QRadioButton>

namespace Brellin {

frmChoice::frmChoice(QWidget *parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmChoice"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ChoiceEdition::windowCaption());
    setLayoutDirection(editionIsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    setFixedSize(twipsToPixels(ChoiceEdition::kWindowWidth, ChoiceEdition::kWindowHeight));
    // The designed places fit captions in 8 points of the designer's sans serif or a face of
    // its widths, as in the orders window's dialogs; Arabic letters from a narrow Naskh face.
    QFont designFont = font();
    QStringList families { QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
        QStringLiteral("Arimo"), QStringLiteral("Arial"), QStringLiteral("Noto Naskh Arabic"),
        QStringLiteral("Tahoma") };
    families.append(designFont.families().isEmpty() ? QStringList { designFont.family() }
                                                    : designFont.families());
    designFont.setFamilies(families);
    designFont.setPointSize(8);
    setFont(designFont);

    Option1_0 = new QRadioButton(this);
    Option1_0->setObjectName(QStringLiteral("Option1(0)"));
    placeInTwips(Option1_0, ChoiceEdition::currentInvoicePlace());
    Option1_1 = new QRadioButton(this);
    Option1_1->setObjectName(QStringLiteral("Option1(1)"));
    placeInTwips(Option1_1, ChoiceEdition::customerPlace());
    cmdPrint = new QPushButton(ChoiceEdition::okCaption(), this);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    cmdPrint->setDefault(true);
    placeInTwips(cmdPrint, ChoiceEdition::okPlace());
    cmdCancel = new QPushButton(ChoiceEdition::cancelCaption(), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    placeInTwips(cmdCancel, ChoiceEdition::cancelPlace());

    connect(cmdPrint, &QPushButton::clicked, this, &frmChoice::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmChoice::cmdCancel_Click);

    // On load: centred, the first option selected, the captions of the output kind.
    centerOnScreen(this);
    Option1_0->setChecked(true);
    const int kind = ProcessState().OutputKind;
    Option1_0->setText(ChoiceEdition::currentInvoiceCaption(kind));
    Option1_1->setText(ChoiceEdition::customerCaption(kind));
}

void frmChoice::cmdPrint_Click()
{
    ProcessState().ChoiceResult = Option1_0->isChecked() ? 1 : 2;
    close();
}

void frmChoice::cmdCancel_Click()
{
    close();
}

int askOutputChoice(QWidget *parent)
{
    ProcessState().ChoiceResult = -1;
    // A fresh dialog each time; it deletes itself when it closes.
    interaction().showModal(new frmChoice(parent));
    return ProcessState().ChoiceResult;
}

} // namespace Brellin
