/*
 * Holds the one process state record, created on first use, and hands out its connection only
 * after checking that it is open.
 */
#include "processstate.h"

#include "platform/core/failure.h"
#include "platform/data/connection.h"

namespace Brellin {

ProcessStateRecord &ProcessState()
{
    static ProcessStateRecord state;
    return state;
}

Connection &sharedConnection()
{
    const auto &connection = ProcessState().Connection;
    if (!connection || !connection->isOpen())
        throw Failure(QStringLiteral("The connection is not open."));
    return *connection;
}

} // namespace Brellin
