// The entry points of an edition library, the only symbols it exports, and what they serve:
// the edition's identities, its member table and its control. The one source of both edition
// libraries; each compiles it with its own
//   BRELLIN_EDITION_CLASS   the control class (Sorvel, Tarvel)
//   BRELLIN_EDITION_HEADER  the header that declares it ("control/sorvel.h", "control/tarvel.h")
//   BRELLIN_EDITION_ID      the edition it speaks (English, Arabic)

#include "brellin/controlserver.h"
#include "editions/control_edition.h"
#include "editions/edition.h"
#include "library/editionserver.h"

#include BRELLIN_EDITION_HEADER

namespace {

// Everything in this library speaks its edition.
[[maybe_unused]] const bool g_editionSelected
    = (Brellin::selectEdition(Brellin::EditionId::BRELLIN_EDITION_ID), true);

QWidget *createControl(QWidget *parent)
{
    return new BRELLIN_EDITION_CLASS(parent);
}

} // namespace

const Brellin::ServerDefinition &Brellin::editionServer()
{
    static const ServerDefinition server = {
        &controlIdentities,
        &controlMembers,
        &createControl,
    };
    return server;
}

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
