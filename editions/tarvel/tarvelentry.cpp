// The entry points of the Arabic edition library, the only symbols it exports.

#include "tarvel.h"

#include "brellin/controlserver.h"
#include "editions/control_edition.h"
#include "editions/edition.h"
#include "platform/hosting/controlserver.h"

namespace {

// Everything in this library speaks the Arabic edition.
[[maybe_unused]] const bool g_editionSelected =
    (Brellin::selectEdition(Brellin::EditionId::Arabic), true);

QWidget *createControl(QWidget *parent)
{
    return new Tarvel(parent);
}

const Brellin::ServerDefinition kServer = {
    &Brellin::controlIdentities,
    &Brellin::controlMembers,
    &createControl,
};

} // namespace

BRELLIN_ENTRY_POINT BrellinResult DllRegisterServer(void)
{
    return Brellin::registerServer(kServer);
}

BRELLIN_ENTRY_POINT BrellinResult DllUnregisterServer(void)
{
    return Brellin::unregisterServer(kServer);
}

BRELLIN_ENTRY_POINT BrellinResult DllGetClassObject(const char *classId, void **factory)
{
    return Brellin::getClassObject(kServer, classId, factory);
}

BRELLIN_ENTRY_POINT BrellinResult DllCanUnloadNow(void)
{
    return Brellin::canUnloadNow();
}
