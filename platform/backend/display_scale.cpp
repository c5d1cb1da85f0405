#include "display_scale.h"

#include <cstdint>

namespace qrx {

int ParseDisplayScale(const char* entry)
{
    if (entry && entry[0] >= '1' && entry[0] - '0' <= kMaxDisplayScale && entry[1] == '\0')
        return entry[0] - '0';
    return kAutoDisplayScale;
}

int ChooseDisplayScale(int requested, int pictureWidth, int pictureHeight, int usableWidth, int usableHeight)
{
    int scale = requested;
    if (scale < 1 || scale > kMaxDisplayScale) {
        scale = 1;
        for (int n = kMaxDisplayScale; n > 1; --n) {
            if (2 * std::int64_t(pictureHeight) * n <= usableHeight) {
                scale = n;
                break;
            }
        }
    }
    while (scale > 1
           && (std::int64_t(pictureWidth) * scale > usableWidth || std::int64_t(pictureHeight) * scale > usableHeight))
        --scale;
    return scale;
}

int ScreenToPicture(int screen, int scale)
{
    if (scale <= 1)
        return screen;
    // Integer division rounds toward zero; a captured mouse left of or above the window must
    // still round down (written so that no step passes the int range).
    return screen >= 0 ? screen / scale : -1 - (-(screen + 1)) / scale;
}

} // namespace qrx
