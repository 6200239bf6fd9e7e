#pragma once

#include <QList>

class QObject;
class QWidget;

namespace Brellin {

// Shows the property page site for the selected controls (first one first): the InvoiceFile
// and InvoiceOptions pages, the standard font page and the standard colour page, with OK,
// Cancel and Apply. Every applied value goes through the controls' property setters.
// Returns when the site is closed.
void showPropertyPageSite(const QList<QObject *> &controls, QWidget *parent);

} // namespace Brellin
