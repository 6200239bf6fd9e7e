/*
 * Keeps the selected edition in one variable, English until selectEdition() changes it, which
 * later editionValue() calls then follow.
 */
#include "edition.h"

namespace Brellin {

namespace {
EditionId g_edition = EditionId::English;
}

EditionId currentEdition()
{
    return g_edition;
}

void selectEdition(EditionId edition)
{
    g_edition = edition;
}

QString editionTag()
{
    return editionValue(QStringLiteral("ar"), QStringLiteral("en"));
}

bool editionIsRightToLeft()
{
    return editionValue(true, false);
}

} // namespace Brellin
