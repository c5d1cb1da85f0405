#include "failing_new.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {
std::atomic<int> g_nFailIn {0};

bool FailsNow()
{
    return g_nFailIn > 0 && --g_nFailIn == 0;
}
} // namespace

void FailNothrowNew(int nth)
{
    g_nFailIn = nth;
}

// Replace the non-throwing allocations, single and array, of the whole test program; everything
// else goes to the ordinary allocator, so sanitizers still pair every allocation with its release.
void* operator new(std::size_t nSize, const std::nothrow_t&) noexcept
{
    if (FailsNow())
        return nullptr;
    try {
        return ::operator new(nSize);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t nSize, const std::nothrow_t&) noexcept
{
    if (FailsNow())
        return nullptr;
    try {
        return ::operator new[](nSize);
    } catch (...) {
        return nullptr;
    }
}
