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
// is at most two thirds of the usable height. A requested factor is kept. Either is then reduced
// until the enlarged picture fits the usable area; never below 1.
int ChooseDisplayScale(int requested, int pictureWidth, int pictureHeight, int usableWidth, int usableHeight);

// How a backend's windows get their factor. The program requests one (1 … 4, or
// kAutoDisplayScale; default 1) before it makes its window. A window made while none of the
// backend's windows is alive gets the requested factor fitted to the usable area of the display it
// opens on (ChooseDisplayScale); a window made while one is alive (a dialog over the game) shares
// that window's factor.
class DisplayScaleRule {
public:
    void request(int factor) { m_requested = factor; }
    // The factor of a new window with a width × height picture. usableWidth × usableHeight is the
    // usable area of the display it opens on, 0 × 0 when the display does not say: a requested
    // factor is then taken as it is, and automatic is 1.
    int newWindow(bool othersAlive, int width, int height, int usableWidth, int usableHeight);
    // The factor of the windows alive (the one the last window made while none was alive got).
    int current() const { return m_current; }

private:
    int m_requested = 1;
    int m_current = 1;
};

// The picture coordinate of a screen coordinate (window-relative) at that factor, rounded down,
// so that every screen pixel of a block maps to the block's picture pixel.
int ScreenToPicture(int screen, int scale);

} // namespace qrx
