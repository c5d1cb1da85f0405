// Feeds arbitrary bytes to the resource DIB decoder, with and without a file header.

#include "fuzz_limits.h"
#include "gdi.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool fileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
    if (AsksForHugePicture(data, size, fileHeader ? sizeof(BITMAPFILEHEADER) : 0))
        return 0;
    HBITMAP h = DecodeDib(data, size);
    if (h != nullptr) {
        // Reading the picture back touches every decoded pixel.
        CBitmap bmp;
        bmp.Attach(h);
        BITMAP bm{};
        bmp.GetBitmap(&bm);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bmp);
        volatile COLORREF sink = dc.GetPixel(bm.bmWidth - 1, bm.bmHeight - 1);
        (void)sink;
    }
    return 0;
}
