#include "processstate.h"

namespace Brellin {

ProcessStateRecord &ProcessState()
{
    static ProcessStateRecord state;
    return state;
}

} // namespace Brellin
