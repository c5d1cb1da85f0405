#pragma once
// Where a window shows its picture when the window manager gives the window another size than
// the one asked for (fullscreen, a tiling layout, a compositor that ignores the size hints): the
// picture enlarged by the largest whole factor that fits, centred, the rest of the window black.
// Both backends present through it and map the mouse back through it; the program's picture and
// geometry never change.

namespace qrx {

struct PictureFit {
    int scale = 1;  // every picture pixel a scale × scale block of screen pixels
    int left = 0;   // the screen pixel (window-relative) of the picture's top left block
    int top = 0;

    bool operator==(const PictureFit&) const = default;
};

// The fit of a pictureWidth × pictureHeight picture in a windowWidth × windowHeight window: the
// largest whole factor at which the enlarged picture fits, never below 1, centred (the spare
// pixel of an odd margin on the right and bottom). A window smaller than the picture shows the
// picture's top left part at factor 1.
PictureFit FitPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// The picture coordinate of a window-relative screen coordinate (x or y with the fit's left or
// top), rounded down: every screen pixel of a block maps to the block's picture pixel, and the
// black margins map to positions outside the picture.
int ScreenToPicture(int screen, int offset, int scale);

} // namespace qrx
