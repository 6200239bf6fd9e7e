/*
 * Gives the shared invoice control the object and accessible name "Tarvel".
 */
#include "tarvel.h"

Tarvel::Tarvel(QWidget *parent) : Brellin::InvoiceControl(parent)
{
    setObjectName(QStringLiteral("Tarvel"));
    setAccessibleName(QStringLiteral("Tarvel"));
}
