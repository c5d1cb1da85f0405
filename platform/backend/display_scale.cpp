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
            if (3 * std::int64_t(pictureHeight) * n <= 2 * std::int64_t(usableHeight)) {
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

int DisplayScaleRule::newWindow(bool othersAlive, int width, int height, int usableWidth, int usableHeight)
{
    if (othersAlive)
        return m_current;
    if (usableWidth <= 0 || usableHeight <= 0)
        m_current = m_requested >= 1 && m_requested <= kMaxDisplayScale ? m_requested : 1;
    else
        m_current = ChooseDisplayScale(m_requested, width, height, usableWidth, usableHeight);
    return m_current;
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
