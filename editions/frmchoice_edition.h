#pragma once

#include "editions/edition.h"

#include <QString>

namespace Brellin::ChoiceEdition {

// The output choice dialog frmChoice: its size, caption, places and captions per edition.
constexpr int kWindowWidth = 3750;
constexpr int kWindowHeight = 1695;

QString windowCaption();
Twips currentInvoicePlace(); // Option1(0)
Twips customerPlace(); // Option1(1)
Twips okPlace(); // cmdPrint
Twips cancelPlace(); // cmdCancel
QString okCaption();
QString cancelCaption();
// The captions of the two options for an output kind (1 preview, 2 print, 3 export); empty
// for any other kind.
QString currentInvoiceCaption(int outputKind);
QString customerCaption(int outputKind);

} // namespace Brellin::ChoiceEdition
