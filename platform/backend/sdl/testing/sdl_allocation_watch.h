#pragma once
// For tests: watches the blocks that SDL allocates, to show what a file makes SDL reserve and
// what the backend does when SDL runs out of memory.

#include <cstddef>

namespace qrx {

// From now on SDL's allocations go through the watch; blocks of more than `refuseAbove` bytes
// are refused (0 refuses none). Returns the largest block SDL asked for since the previous call.
std::size_t WatchSdlAllocations(std::size_t refuseAbove);

} // namespace qrx
