#pragma once

#include <QString>

namespace Brellin::TipEdition {

// The auto-fill tip frmRem: its size in twips and its one line of text.
constexpr int kWindowWidth = 1665;
constexpr int kWindowHeight = 270;
QString text();

} // namespace Brellin::TipEdition
