#pragma once

#include "editions/edition.h"

#include <QString>

namespace Brellin::FindEdition {

// The find dialog frmFind in both editions: caption, size, and each control's place and caption.
QString windowCaption();
constexpr int kWindowWidth = 3750;
constexpr int kWindowHeight = 1695;

Twips byOrderPlace(); // Option1(0)
Twips byCustomerPlace(); // Option1(1)
Twips okPlace(); // cmdFind
Twips cancelPlace(); // cmdCancel
QString byOrderCaption();
QString byCustomerCaption();
QString okCaption();
QString cancelCaption();

} // namespace Brellin::FindEdition
