/*
 * Asks glibc to trim its heap; elsewhere it does nothing.
 */
#include "freedmemory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Brellin {

void returnFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace Brellin
