// Feeds arbitrary bytes as a bitmap file to CBitmapEx::Read.

#include "CBitmapEx.h"
#include "cfile.h"
#include "exceptions.h"
#include "fuzz_limits.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (AsksForHugePicture(data, size, sizeof(BITMAPFILEHEADER)))
        return 0;
    static const std::string s_path = "/tmp/fuzz_bitmap_read-" + std::to_string(getpid()) + ".bmp";
    std::FILE* f = std::fopen(s_path.c_str(), "wb");
    if (f == nullptr)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    CFile file(s_path.c_str(), CFile::modeRead | CFile::typeBinary);
    CBitmapEx bmp;
    try {
        bmp.Read(file);
        CBitmapEx copy(bmp);
        (void)copy.GetSize();
    } catch (const exception&) {
        // The reader's failures are its documented messages; only crashes count.
    }
    return 0;
}
