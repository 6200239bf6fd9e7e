#pragma once

#include "platform/hosting/controlserver.h"

namespace Brellin {

// What an edition library serves through its entry points: its identities, its member table
// and how it creates its control. Each edition library defines it once.
const ServerDefinition &editionServer();

} // namespace Brellin
