#pragma once

#include "brellin/controlserver.h"
#include "editions/serveridentities.h"

#include <QString>

#include <span>

class QWidget;

namespace Brellin {

// What an edition library serves through its entry points: its identities, the type
// information of its control class and how a control is made.
struct ServerDefinition {
    const ServerIdentities &(*identities)();
    std::span<const BrellinMember> (*members)();
    QWidget *(*create)(QWidget *parent);
};

// The work behind the four entry points (see brellin/controlserver.h).
BrellinResult registerServer(const ServerDefinition &server);
BrellinResult unregisterServer(const ServerDefinition &server);
BrellinResult getClassObject(const ServerDefinition &server, const char *classId, void **factory);
BrellinResult canUnloadNow();

// Keeps the library loaded for its lifetime: every control holds one, as does every class
// factory handed out and every lockServer(true).
class ServerLock {
public:
    ServerLock();
    ~ServerLock();
    ServerLock(const ServerLock &) = delete;
    ServerLock &operator=(const ServerLock &) = delete;
};

int serverLockCount();
// Widgets alive whose class belongs to this library (its controls and windows).
int liveLibraryWidgets();
// The absolute path of the shared library (or program) this code is part of.
QString serverLibraryPath();

} // namespace Brellin
