/*
 * Composes one picture of fixed size from a finished ResourceSet, which it only reads.
 * MakeContactSheet moves a running y down the sheet: the two screens, the sprites in wrapping
 * rows, then the icons with the waveforms to their right. GameScreen fills a canvas of its own
 * that is copied in whole, while the other helpers draw straight onto the sheet. A bitmap name
 * that is absent or a caption character without a glyph throws, and then there is no sheet at all.
 */
#include "contact_sheet.h"

#include "lettering.h"
#include "screen_layout.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace artgen {

namespace {

constexpr Rgb kSheetColour { 28, 30, 36 };
constexpr Rgb kCaptionColour { 210, 214, 224 };
const TextStyle kCaption { 10 * kOne, Q8Of(9), kOne / 2, 0 };

// The result refers into the vector, so it is valid only while the set lives unchanged. When names
// repeat, the first match wins.
const Canvas& Find(const std::vector<StoredPicture>& pictures, const std::string& name)
{
    for (const StoredPicture& p : pictures)
        if (p.name == name)
            return p.picture;
    throw std::invalid_argument("no picture " + name);
}

void Checker(Canvas& c, int x0, int y0, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            c.Set(x0 + x, y0 + y, ((x / 8 + y / 8) % 2) ? Rgb { 64, 66, 76 } : Rgb { 46, 48, 56 });
}

// What the game shows during play, composed as it does: the picture, the black playfield, sprites
// copied onto black (which is what their XOR drawing gives there) and the panel's texts and boxes.
Canvas GameScreen(const ResourceSet& set)
{
    const Canvas& backdrop = Find(set.bitmaps, "BACKGRND");
    Canvas screen(kClientWidth, kClientHeight);
    for (int y = 0; y < kClientHeight; ++y)
        for (int x = 0; x < kClientWidth; ++x)
            screen.Set(x, y, (x >= kPlayfieldLeft && x < kPlayfieldRight) ? Rgb {} : backdrop.At(x, y));
    const int rows[] = { 11, 80, 94, 108, 122, 136 };
    int k = 0;
    for (int y : rows) {
        const std::string brick = "BRICK" + std::to_string(k % 9 + 1);
        for (int i = 0; i < 15; ++i) {
            // The hash makes the gaps look random yet identical on each run. Only the rows at 108,
            // 122 and 136 can lose bricks, so the ruby's row at 94 stays whole.
            const bool gone = (Hash(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(k), 3) % 5) == 0 && y > 100;
            if (!gone)
                screen.Draw(Find(set.bitmaps, (k == 8 && i == 6) ? "RUBY" : brick), 37 + 25 * i, y);
        }
        k += 4;
    }
    screen.Draw(Find(set.bitmaps, "DIAMOND"), 37 + 25 * 11, 11);
    screen.Draw(Find(set.bitmaps, "COIN"), 37 + 25 * 3, 200);
    screen.Draw(Find(set.bitmaps, "BALL"), 240, 300);
    screen.Draw(Find(set.bitmaps, "BASE1"), 225, 358);
    // The game's labels are in a Times-like face at 20 pixels; these letters stand in for them.
    const TextStyle label { 13 * kOne, Q8Of(12), 0, 0 };
    const char* labels[] = { "Score:", "Highscore:", "Balls:" };
    const char* numbers[] = { "1230", "4500", "2" };
    for (int i = 0; i < 3; ++i) {
        DrawText(screen, labels[i], label, kPanelX, kLabelY[i] + 3, { 0, 255, 0 });
        // The box has to be filled before its number is drawn, or it would cover the digits.
        screen.FillRect(kPanelX, kBoxTop[i], kPanelX + kBoxWidth, kBoxTop[i] + kBoxHeight, { 255, 255, 255 });
        DrawText(screen, numbers[i], label, kPanelX + 2, kBoxTop[i] + 5, { 64, 0, 255 });
    }
    return screen;
}

void Caption(Canvas& c, int x, int y, const std::string& text) { DrawText(c, text, kCaption, x, y, kCaptionColour); }

void Waveform(Canvas& c, int x0, int y0, int w, int h, const Sound& sound)
{
    c.FillRect(x0, y0, x0 + w, y0 + h, { 12, 14, 20 });
    const int mid = y0 + h / 2;
    // Guides at full scale and at -1 dBFS.
    for (int x = x0; x < x0 + w; ++x) {
        c.Set(x, mid, { 50, 54, 66 });
        // For h = 44 this is 22 * 29204 / 32768 = 19, so the guides lie 19 pixels above and below
        // the middle.
        const int limit = h / 2 * 29204 / 32768;
        c.Set(x, mid - limit, { 90, 40, 40 });
        c.Set(x, mid + limit, { 90, 40, 40 });
    }
    const std::size_t n = sound.samples.size();
    for (int x = 0; x < w; ++x) {
        const std::size_t a = n * static_cast<std::size_t>(x) / static_cast<std::size_t>(w);
        // Column x covers samples a to b - 1. Taking at least a + 1 gives each column a sample
        // even when the sound has fewer samples than the box has columns; the i < n test below
        // covers an empty sound, which draws just the centre line.
        const std::size_t b = std::max(a + 1, n * static_cast<std::size_t>(x + 1) / static_cast<std::size_t>(w));
        int lo = 0, hi = 0;
        for (std::size_t i = a; i < b && i < n; ++i) {
            lo = std::min<int>(lo, sound.samples[i]);
            hi = std::max<int>(hi, sound.samples[i]);
        }
        // Rows grow downwards, so the highest sample gives the top of the bar. With h = 44, a peak
        // of 16384 reaches 11 rows above mid.
        for (int y = mid - hi * (h / 2) / 32768; y <= mid - lo * (h / 2) / 32768; ++y)
            c.Set(x0 + x, y, { 110, 200, 255 });
    }
}

} // namespace

Canvas MakeContactSheet(const ResourceSet& set)
{
    // The size does not follow the content: more sprites or sounds push y further down, but the
    // sheet stays 990 high.
    Canvas sheet(1244, 990, kSheetColour);
    int y = 16;
    Caption(sheet, 20, y, "Game screen: BACKGRND with the playfield, sprites and panel");
    Caption(sheet, 632, y, "Title screen: QXTITLE stretched to 592 x 405");
    y += 20;
    sheet.Draw(GameScreen(set), 20, y);
    sheet.Draw(Find(set.bitmaps, "QXTITLE").Stretched(kClientWidth, kClientHeight), 632, y);
    y += kClientHeight + 24;

    // Sprites, four times their size, over a checkerboard that shows where they are transparent.
    constexpr int kZoom = 4;
    int x = 20;
    int rowHeight = 0;
    for (const StoredPicture& p : set.bitmaps) {
        if (p.name == "BACKGRND" || p.name == "QXTITLE")
            continue;
        const Canvas big = p.picture.Enlarged(kZoom);
        // Wraps before drawing when the sprite would cross the 20-pixel right margin. The 34
        // pixels added to the tallest sprite hold its caption, which starts 8 below, and a gap.
        if (x + big.Width() > sheet.Width() - 20) {
            x = 20;
            y += rowHeight + 34;
            rowHeight = 0;
        }
        Checker(sheet, x, y, big.Width(), big.Height());
        sheet.Draw(big, x, y);
        Caption(sheet, x, y + big.Height() + 8, p.name);
        x += big.Width() + 24;
        rowHeight = std::max(rowHeight, big.Height());
    }
    y += rowHeight + 44;

    // Icons: the small ones enlarged, the large ones as they are.
    x = 20;
    for (const StoredPicture& p : set.icons) {
        const int zoom = p.picture.Width() < 64 ? 2 : 1;
        const Canvas big = p.picture.Enlarged(zoom);
        Checker(sheet, x, y, big.Width(), big.Height());
        sheet.Draw(big, x, y);
        Caption(sheet, x, y + big.Height() + 8, std::to_string(p.picture.Width()));
        x += big.Width() + 20;
    }
    // Waveforms beside the icons.
    const int waveX = x + 10;
    const int waveW = sheet.Width() - 20 - waveX;
    int wy = y;
    for (const Sound& s : set.sounds) {
        Caption(sheet, waveX, wy, s.fileName + "  " + std::to_string(s.samples.size() * 1000 / kSampleRate) + " ms");
        Waveform(sheet, waveX, wy + 16, waveW, 44, s);
        // 16 for the caption, 44 for the waveform and 6 between entries.
        wy += 66;
    }
    return sheet;
}

} // namespace artgen
