#pragma once

#include <cstddef>

namespace Brellin {

// Hands the pages of memory the process has freed back to the system. The C library keeps
// freed memory for later use, so after a large record set is closed the process would go on
// holding its size for the rest of a long report. Called where such a set is let go of.
void returnFreedMemory();

// The size from which letting go of a fetched set returns the freed memory (16 MiB):
// smaller sets are not worth the walk through the heap.
inline constexpr std::size_t kLargeFreedMemory = std::size_t(16) << 20;

} // namespace Brellin
