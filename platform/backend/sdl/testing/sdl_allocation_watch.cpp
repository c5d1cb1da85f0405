#include "sdl_allocation_watch.h"

#include <SDL.h>

#include <atomic>

namespace qrx {

namespace {

SDL_malloc_func s_malloc = nullptr;
SDL_calloc_func s_calloc = nullptr;
SDL_realloc_func s_realloc = nullptr;
std::atomic<std::size_t> s_largest { 0 };
std::atomic<std::size_t> s_refuseAbove { 0 };

bool Allowed(std::size_t size)
{
    std::size_t largest = s_largest.load();
    while (size > largest && !s_largest.compare_exchange_weak(largest, size)) {
    }
    const std::size_t limit = s_refuseAbove.load();
    return limit == 0 || size <= limit;
}

void* WatchedMalloc(std::size_t size)
{
    return Allowed(size) ? s_malloc(size) : nullptr;
}

void* WatchedCalloc(std::size_t count, std::size_t size)
{
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total))
        return nullptr;  // as calloc answers it
    return Allowed(total) ? s_calloc(count, size) : nullptr;
}

void* WatchedRealloc(void* block, std::size_t size)
{
    return Allowed(size) ? s_realloc(block, size) : nullptr;
}

} // namespace

std::size_t WatchSdlAllocations(std::size_t refuseAbove)
{
    if (!s_malloc) {
        // The watch passes every block on to SDL's own functions, so blocks allocated before it
        // was installed are freed as before.
        SDL_free_func free = nullptr;
        SDL_GetMemoryFunctions(&s_malloc, &s_calloc, &s_realloc, &free);
        SDL_SetMemoryFunctions(WatchedMalloc, WatchedCalloc, WatchedRealloc, free);
    }
    s_refuseAbove = refuseAbove;
    return s_largest.exchange(0);
}

} // namespace qrx
