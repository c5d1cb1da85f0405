// Accelerator table texts of any content: the loader either refuses them or builds a table, and
// reads nothing outside the bytes it is given.

#include "resources.h"
#include "user.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RegisterResource("ACCELERATORS", "fuzz_accel", data, size);
    if (HACCEL table = LoadAccelerators(nullptr, "fuzz_accel"))
        DestroyAcceleratorTable(table);
    // Registered bytes live in a vector that may hold spare room; cleared, the next input's copy
    // is exactly its size, so a read past it is caught.
    ClearRegisteredResources();
    return 0;
}
