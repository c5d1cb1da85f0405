// Feeds arbitrary bytes as a bitmap file to CBitmapEx::Read. The bytes are read through a memory
// file of the process's own (memfd), opened by its /proc name: nothing is left on any disk.

#include "CBitmapEx.h"
#include "cfile.h"
#include "exceptions.h"
#include "fuzz_limits.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

int MemoryFile()
{
    static const int s_fd = [] {
        const int fd = memfd_create("fuzz_bitmap_read", MFD_CLOEXEC);
        if (fd < 0)
            std::abort();
        return fd;
    }();
    return s_fd;
}

bool Fill(int fd, const std::uint8_t* data, std::size_t size)
{
    if (ftruncate(fd, 0) != 0)
        return false;
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (AsksForHugePicture(data, size, sizeof(BITMAPFILEHEADER)))
        return 0;
    static const std::string s_path = "/proc/self/fd/" + std::to_string(MemoryFile());
    if (!Fill(MemoryFile(), data, size))
        std::abort();

    CFile file(s_path.c_str(), CFile::modeRead | CFile::typeBinary);
    if (!file.IsOpen())
        std::abort();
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
