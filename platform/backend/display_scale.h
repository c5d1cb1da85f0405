#pragma once
// The whole factor a window's picture is shown at, and the way back from the screen's pixels to
// the picture's. The program never sees the factor: its pictures and input stay in picture pixels.

namespace qrx {

constexpr int kAutoDisplayScale = 0;
constexpr int kMaxDisplayScale = 4;

// The factor a settings entry asks for: "1", "2", "3" or "4" is that factor; a missing entry
// (null), "0" or any other text is kAutoDisplayScale.
int ParseDisplayScale(const char* entry);

// The factor for a pictureWidth × pictureHeight picture on a display whose usable area is
// usableWidth × usableHeight. Automatic: the largest N up to kMaxDisplayScale whose picture height
// is at most half the usable height. A requested factor is kept. Either is then reduced until
// the enlarged picture fits the usable area; never below 1.
int ChooseDisplayScale(int requested, int pictureWidth, int pictureHeight, int usableWidth, int usableHeight);

// The picture coordinate of a screen coordinate (window-relative) at that factor, rounded down,
// so that every screen pixel of a block maps to the block's picture pixel.
int ScreenToPicture(int screen, int scale);

} // namespace qrx
