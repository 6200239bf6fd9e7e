#pragma once

namespace Brellin {

// Keeps the process's memory out of core files: the programs and plugins of the component
// may hold a database address with its password (typed into a property, read from a form
// file, PGPASSWORD or ~/.pgpass) at any moment, so they call this first, always. No core file
// is written for the process (RLIMIT_CORE 0, also for the programs it starts), and the kernel
// treats it as not dumpable, which also keeps a crash handler of the system from taking its
// memory and other programs of the user from reading it. A program it starts is dumpable
// again, but keeps the limit.
void keepMemoryOutOfCoreFiles();

} // namespace Brellin
