#include "propertypagesite.h"

// Placeholder until the pages exist.

namespace Brellin {

void showPropertyPageSite(const QList<QObject *> &, QWidget *) { }

} // namespace Brellin
