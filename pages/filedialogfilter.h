#pragma once

#include <QString>
#include <QStringList>

namespace Brellin {

// Converts a filter written as "description|patterns|description|patterns..." (patterns
// separated by ";") into the file dialog's entries "description (pattern pattern)". A
// pattern list already shown in the description is not repeated.
QStringList fileDialogFilters(const QString &filter);

} // namespace Brellin
