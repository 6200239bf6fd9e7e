// The entry points of an edition library, the only symbols it exports. Compiled into each
// edition library, which defines editionServer() for them.

#include "brellin/controlserver.h"
#include "editions/editionserver.h"

BRELLIN_ENTRY_POINT BrellinResult DllRegisterServer(void)
{
    return Brellin::registerServer(Brellin::editionServer());
}

BRELLIN_ENTRY_POINT BrellinResult DllUnregisterServer(void)
{
    return Brellin::unregisterServer(Brellin::editionServer());
}

BRELLIN_ENTRY_POINT BrellinResult DllGetClassObject(const char *classId, void **factory)
{
    return Brellin::getClassObject(Brellin::editionServer(), classId, factory);
}

BRELLIN_ENTRY_POINT BrellinResult DllCanUnloadNow(void)
{
    return Brellin::canUnloadNow();
}
