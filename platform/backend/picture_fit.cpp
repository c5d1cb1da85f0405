/*
 * Places a picture by integer division, and maps a coordinate back by removing the margin before
 * unscaling.
 */
#include "picture_fit.h"

#include "display_scale.h"

#include <algorithm>

namespace qrx {

PictureFit FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight)
{
    PictureFit fit;
    // An empty picture would divide by zero below.
    if (pictureWidth <= 0 || pictureHeight <= 0)
        return fit;
    // A 300 × 200 picture in a 1000 × 700 window gets min(3, 3) = 3, so both margins are 50.
    fit.scale = std::max(1, std::min(windowWidth / pictureWidth, windowHeight / pictureHeight));
    fit.left = std::max(0, (windowWidth - pictureWidth * fit.scale) / 2);
    fit.top = std::max(0, (windowHeight - pictureHeight * fit.scale) / 2);
    return fit;
}

int ScreenToPicture(int screen, int offset, int scale)
{
    return ScreenToPicture(screen - offset, scale);
}

} // namespace qrx
