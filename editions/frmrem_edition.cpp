/*
 * Picks the tip's one line of text for the current edition.
 */
#include "frmrem_edition.h"

#include "editions/edition.h"

namespace Brellin::TipEdition {

QString text()
{
    return EditionText { u"إدخال هذا الحقل يتم آليا", u"This field is auto fill." }.value();
}

} // namespace Brellin::TipEdition
