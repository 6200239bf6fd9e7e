// What the English edition library serves through its entry points.

#include "sorvel.h"

#include "editions/control_edition.h"
#include "editions/edition.h"
#include "editions/editionserver.h"

namespace {

// Everything in this library speaks the English edition.
[[maybe_unused]] const bool g_editionSelected =
    (Brellin::selectEdition(Brellin::EditionId::English), true);

QWidget *createControl(QWidget *parent)
{
    return new Sorvel(parent);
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
