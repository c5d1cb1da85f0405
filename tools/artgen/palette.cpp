/*
 * Turns a drawn canvas into colours without coverage and then into an indexed image with a small
 * palette. FlattenOverBlack marks transparent pixels as (0, 0, 0), and Quantize depends on that
 * marker: it leaves such pixels out of its statistics and gives them index 0. The remaining
 * colours are counted, kept as they are if they fit, or else grouped into boxes, averaged and
 * refined. Palette searches start at entry 1, so no visible pixel can land on the reserved black.
 */
#include "palette.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace artgen {

namespace {

constexpr Rgb kBlack {};
// Also fills palette slots that are left over.
constexpr Rgb kNearBlack { 10, 10, 12 };

// Channels must lie in 0..255, or they would spill into their neighbours. Keys sort by red, then
// green, then blue: (1, 2, 3) becomes 0x010203.
std::uint32_t Pack(const Rgb& c) { return static_cast<std::uint32_t>((c.r << 16) | (c.g << 8) | c.b); }

int Channel(const Rgb& c, int ch) { return ch == 0 ? c.r : (ch == 1 ? c.g : c.b); }

// One distinct colour and the number of pixels that have it.
struct Entry {
    Rgb colour;
    std::int64_t count = 0;
};

// Squared distance weighted a little towards green, where the eye is most sensitive.
std::int64_t Distance(const Rgb& a, const Rgb& b)
{
    const std::int64_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    // A difference of 10 costs 400 in green, 300 in red and 200 in blue.
    return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// Mean weighted by pixel count. The range must not be empty, since n is the divisor. Adding n / 2
// rounds to nearest: red 10 once and 11 three times gives (43 + 2) / 4 = 11, where plain division
// would give 10.
Rgb Average(const std::vector<Entry>& entries, std::size_t begin, std::size_t end)
{
    std::int64_t r = 0, g = 0, b = 0, n = 0;
    for (std::size_t i = begin; i < end; ++i) {
        r += entries[i].colour.r * entries[i].count;
        g += entries[i].colour.g * entries[i].count;
        b += entries[i].colour.b * entries[i].count;
        n += entries[i].count;
    }
    return { static_cast<int>((r + n / 2) / n), static_cast<int>((g + n / 2) / n), static_cast<int>((b + n / 2) / n) };
}

// The strict comparison keeps the lowest index on a tie. If the palette has no entry from `first`
// on, `first` itself is returned.
int Nearest(const std::vector<Rgb>& palette, std::size_t first, const Rgb& c)
{
    std::size_t best = first;
    std::int64_t bestDistance = INT64_MAX;
    for (std::size_t i = first; i < palette.size(); ++i) {
        const std::int64_t d = Distance(palette[i], c);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return static_cast<int>(best);
}

} // namespace

std::vector<Rgb> FlattenOverBlack(const Canvas& canvas, int opaqueAlpha)
{
    std::vector<Rgb> out;
    out.reserve(static_cast<std::size_t>(canvas.Width() * canvas.Height()));
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x) {
            const int a = canvas.AlphaAt(x, y);
            if (a < opaqueAlpha) {
                out.push_back(kBlack);
                continue;
            }
            // Stretches coverage from 0..255 to 0..256, so that full coverage is a power of two:
            // 127 stays 127, 128 becomes 129 and 255 becomes 256.
            Rgb c = Scale(canvas.At(x, y), a + (a >> 7));
            if (c == kBlack)
                c = kNearBlack;
            out.push_back(c);
        }
    return out;
}

// Expects a paletteSize from 2 to 256: one slot is reserved for black, and indexes are stored in a
// byte.
IndexedImage Quantize(int width, int height, const std::vector<Rgb>& pixels, int paletteSize)
{
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        throw std::invalid_argument("pixel count does not match the size");
    // The ordered map lists colours by packed value, so the starting order of `entries` doesn't
    // depend on where pixels lie in the picture.
    std::map<std::uint32_t, std::int64_t> histogram;
    for (const Rgb& c : pixels)
        if (!(c == kBlack))
            ++histogram[Pack(c)];
    std::vector<Entry> entries;
    for (const auto& [packed, count] : histogram)
        entries.push_back({ { static_cast<int>(packed >> 16), static_cast<int>((packed >> 8) & 0xFF), static_cast<int>(packed & 0xFF) }, count });

    const std::size_t wanted = static_cast<std::size_t>(paletteSize - 1);
    std::vector<Rgb> palette { kBlack };
    // Few enough colours are stored exactly; a picture that is all black also ends up here, with
    // no entries.
    if (entries.size() <= wanted) {
        for (const Entry& e : entries)
            palette.push_back(e.colour);
    } else {
        // Boxes are [begin, end) ranges of `entries`; the widest box is split at its median.
        struct Box {
            std::size_t begin, end;
        };
        std::vector<Box> boxes { { 0, entries.size() } };
        while (boxes.size() < wanted) {
            int bestBox = -1, bestChannel = 0;
            std::int64_t bestScore = 0;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].end - boxes[i].begin < 2)
                    continue;
                for (int ch = 0; ch < 3; ++ch) {
                    int lo = 255, hi = 0;
                    std::int64_t n = 0;
                    for (std::size_t k = boxes[i].begin; k < boxes[i].end; ++k) {
                        lo = std::min(lo, Channel(entries[k].colour, ch));
                        hi = std::max(hi, Channel(entries[k].colour, ch));
                        n += entries[k].count;
                    }
                    // Range weighted by the square root of the pixel count: big flat areas keep
                    // their shades, rare colours still get entries.
                    const std::int64_t score = static_cast<std::int64_t>(hi - lo) * static_cast<std::int64_t>(ISqrt(static_cast<std::uint64_t>(n)) + 1);
                    // A range of 40 over 100 pixels scores 40 * 11 = 440 and loses to a range of
                    // 20 over 900 pixels with 20 * 31 = 620. On equal scores the earlier box and
                    // channel win.
                    if (score > bestScore) {
                        bestScore = score;
                        bestBox = static_cast<int>(i);
                        bestChannel = ch;
                    }
                }
            }
            // A box with two distinct colours always scores above zero, so this means that no box
            // can be split.
            if (bestBox < 0)
                break;
            Box box = boxes[static_cast<std::size_t>(bestBox)];
            // Only this box's range is reordered, so the other boxes stay valid. Colours are
            // distinct, so the packed value settles every tie and the order is fully determined.
            std::sort(entries.begin() + static_cast<std::ptrdiff_t>(box.begin), entries.begin() + static_cast<std::ptrdiff_t>(box.end),
                      [bestChannel](const Entry& a, const Entry& b) {
                          const int ca = Channel(a.colour, bestChannel), cb = Channel(b.colour, bestChannel);
                          return ca != cb ? ca < cb : Pack(a.colour) < Pack(b.colour);
                      });
            std::int64_t total = 0;
            for (std::size_t k = box.begin; k < box.end; ++k)
                total += entries[k].count;
            std::int64_t running = 0;
            // The loop stops one short of the end, so both halves keep at least one entry. Counts
            // 5, 1, 1, 1 split after the first (10 >= 8); counts 1, 1, 1, 5 split before the last.
            std::size_t split = box.begin + 1;
            for (std::size_t k = box.begin; k < box.end - 1; ++k) {
                running += entries[k].count;
                split = k + 1;
                if (running * 2 >= total)
                    break;
            }
            boxes[static_cast<std::size_t>(bestBox)] = { box.begin, split };
            boxes.push_back({ split, box.end });
        }
        for (const Box& box : boxes)
            palette.push_back(Average(entries, box.begin, box.end));

        // Refinement: move every entry to the mean of the colours nearest to it.
        for (int pass = 0; pass < 6; ++pass) {
            // Four totals for each palette slot: red, green, blue and pixel count.
            std::vector<std::int64_t> sum(palette.size() * 4, 0);
            for (const Entry& e : entries) {
                // Every entry is matched against the palette of the previous pass; the means
                // replace it only after this loop.
                const std::size_t k = static_cast<std::size_t>(Nearest(palette, 1, e.colour));
                sum[k * 4 + 0] += e.colour.r * e.count;
                sum[k * 4 + 1] += e.colour.g * e.count;
                sum[k * 4 + 2] += e.colour.b * e.count;
                sum[k * 4 + 3] += e.count;
            }
            for (std::size_t k = 1; k < palette.size(); ++k) {
                const std::int64_t n = sum[k * 4 + 3];
                // A slot that attracted no colour keeps its old value, which also avoids dividing
                // by zero.
                if (n > 0)
                    palette[k] = { static_cast<int>((sum[k * 4] + n / 2) / n), static_cast<int>((sum[k * 4 + 1] + n / 2) / n),
                                   static_cast<int>((sum[k * 4 + 2] + n / 2) / n) };
            }
        }
    }
    // A mean can round down to black: (1, 0, 0), (0, 1, 0) and (0, 0, 1) once each give (1 + 1) /
    // 3 = 0 in each channel. Left alone, visible pixels would then look transparent.
    for (std::size_t k = 1; k < palette.size(); ++k)
        if (palette[k] == kBlack)
            palette[k] = kNearBlack;
    // Padding takes no pixels: it is needed when the colours fit exactly, and each then finds its
    // own entry first at distance 0.
    while (palette.size() < static_cast<std::size_t>(paletteSize))
        palette.push_back(kNearBlack);

    IndexedImage image { width, height, {}, palette };
    image.indexes.reserve(pixels.size());
    // The palette is searched once for each distinct colour, not for each pixel.
    std::map<std::uint32_t, int> cache;
    for (const Rgb& c : pixels) {
        if (c == kBlack) {
            image.indexes.push_back(0);
            continue;
        }
        auto [it, fresh] = cache.try_emplace(Pack(c), 0);
        if (fresh)
            it->second = Nearest(palette, 1, c);
        image.indexes.push_back(static_cast<std::uint8_t>(it->second));
    }
    return image;
}

} // namespace artgen
