/*
 * Looks up texts for the named widgets below a window, at any depth, so it has to run after they
 * are created and named.
 */
#include "accessibletexts.h"

#include <QWidget>

namespace Brellin {

void applyAccessibleTexts(QWidget *window, ControlText accessibleName, ControlText toolTip)
{
    const auto children = window->findChildren<QWidget *>();
    for (QWidget *w : children) {
        const QString control = w->objectName();
        if (control.isEmpty())
            continue;
        if (const QString name = accessibleName(control); !name.isEmpty()) {
            w->setAccessibleName(name);
            // A name the inner widget already has is kept.
            if (QWidget *inner = w->focusProxy(); inner && inner->accessibleName().isEmpty())
                inner->setAccessibleName(name);
        }
        if (const QString tip = toolTip(control); !tip.isEmpty())
            w->setToolTip(tip);
    }
}

} // namespace Brellin
