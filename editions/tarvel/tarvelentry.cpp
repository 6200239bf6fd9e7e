// What the Arabic edition library serves through its entry points.

#include "tarvel.h"

#include "editions/control_edition.h"
#include "editions/edition.h"
#include "editions/editionserver.h"

namespace {

// Everything in this library speaks the Arabic edition.
[[maybe_unused]] const bool g_editionSelected =
    (Brellin::selectEdition(Brellin::EditionId::Arabic), true);

QWidget *createControl(QWidget *parent)
{
    return new Tarvel(parent);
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
