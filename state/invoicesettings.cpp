/*
 * Holds the one settings record, created with its defaults on first use.
 */
#include "invoicesettings.h"

namespace Brellin {

InvoiceSettingsRecord &InvoiceSettings()
{
    static InvoiceSettingsRecord settings;
    return settings;
}

} // namespace Brellin
