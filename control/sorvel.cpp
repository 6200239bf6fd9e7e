/*
 * Gives the shared invoice control the object and accessible name "Sorvel".
 */
#include "sorvel.h"

Sorvel::Sorvel(QWidget *parent) : Brellin::InvoiceControl(parent)
{
    setObjectName(QStringLiteral("Sorvel"));
    setAccessibleName(QStringLiteral("Sorvel"));
}
