// Text output: TextOut, GetTextExtent, GetTextMetrics.

#include "cstring.h"
#include "gdi_fonts.h"
#include "gdi_internal.h"

#include <algorithm>
#include <cstring>

namespace {

// The CDC text calls all come through here first; a null result makes them give up before any
// pixel or font is touched.
DcObject* Dc(HDC h)
{
    return gdi::HeldDc(h);
}

// A DC with no font of its own falls back to the stock SYSTEM_FONT, so callers can use the result
// without a null test.
gdi::FontData* FontOf(const DcObject* dc)
{
    return &gdi::FontOf(dc->font != nullptr ? *dc->font : *GetStockObject(SYSTEM_FONT));
}

// Null text counts as 0 bytes whatever nCount says; any negative nCount, not just -1, means up to
// the terminating zero.
int LengthOf(LPCTSTR s, int nCount)
{
    if (s == nullptr)
        return 0;
    return nCount < 0 ? int(std::strlen(s)) : nCount;
}

int Advance(gdi::FontData& font, LPCTSTR s, int n)
{
    int width = 0;
    // NextCodePoint moves p past the bytes it decodes, which is why the loop has no step of its
    // own.
    for (const char *p = s, *end = s + n; p < end;)
        width += font.glyph(gdi::NextCodePoint(p, end)).advance;
    return width;
}

// Grows the rectangle of touched pixels; only the part inside the view counts.
struct Bounds {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;

    void Add(int l, int t, int r, int b, const gdi::PixelView& v)
    {
        l = std::max(l, 0);
        t = std::max(t, 0);
        r = std::min(r, v.width);
        b = std::min(b, v.height);
        if (l >= r || t >= b)
            return;
        // The first rectangle must replace the initial zeros: merging (10, 10, 20, 20) with them
        // would give (0, 0, 20, 20) and report untouched pixels.
        if (!any) {
            left = l, top = t, right = r, bottom = b;
            any = true;
            return;
        }
        left = std::min(left, l), top = std::min(top, t), right = std::max(right, r), bottom = std::max(bottom, b);
    }
};

void FillBox(const gdi::PixelView& v, long long l, long long t, long long r, long long b, std::uint32_t c, Bounds& changed)
{
    const int x0 = int(std::max(l, 0LL)), y0 = int(std::max(t, 0LL));
    const int x1 = int(std::min<long long>(r, v.width)), y1 = int(std::min<long long>(b, v.height));
    // When the box lies wholly beside the view, x1 can be below x0; the max then makes the range
    // empty instead of reversed.
    for (int y = y0; y < y1; ++y)
        std::fill(v.row(y) + x0, v.row(y) + std::max(x0, x1), c);
    changed.Add(x0, y0, x1, y1, v);
}

// Mixes each 8-bit channel by a/255. Adding 127 rounds to nearest: d = 0, c = 100, a = 99 gives
// (9900 + 127) / 255 = 39, where plain division gives 38.
std::uint32_t Blend(std::uint32_t d, std::uint32_t c, unsigned a)
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const unsigned dc = (d >> shift) & 0xFF, cc = (c >> shift) & 0xFF;
        out |= ((cc * a + dc * (255 - a) + 127) / 255) << shift;
    }
    return out;
}

void DrawGlyph(const gdi::PixelView& v, const gdi::GlyphImage& g, long long gx, long long gy, std::uint32_t colour,
               Bounds& changed)
{
    // An image without pixels draws nothing, but TextOut still moves the pen by its advance.
    if (g.width <= 0 || g.height <= 0)
        return;
    const long long x0 = std::max(gx, 0LL), y0 = std::max(gy, 0LL);
    const long long x1 = std::min<long long>(gx + g.width, v.width), y1 = std::min<long long>(gy + g.height, v.height);
    if (x0 >= x1 || y0 >= y1)
        return;
    for (long long y = y0; y < y1; ++y) {
        std::uint32_t* d = v.row(int(y));
        // Coverage is indexed from the glyph's own corner, so clipped rows are skipped: with gy =
        // -3, view row 0 reads coverage row 3.
        const std::uint8_t* cov = g.coverage.data() + std::size_t(y - gy) * std::size_t(g.width);
        for (long long x = x0; x < x1; ++x) {
            const unsigned a = cov[x - gx];
            if (a == 255)
                d[x] = colour;
            else if (a != 0)
                d[x] = Blend(d[x] & 0x00FFFFFF, colour, a);
        }
    }
    changed.Add(int(x0), int(y0), int(x1), int(y1), v);
}

} // namespace

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr)
        return FALSE;
    const int n = LengthOf(lpszString, nCount);
    const gdi::PixelView v = dc->view();
    if (n == 0 || v.empty())
        return TRUE;
    gdi::FontData& font = *FontOf(dc);
    const TEXTMETRIC& tm = font.metrics();
    // Widened before adding, so a y near the int limit cannot overflow.
    const long long baseline = (long long)y + tm.tmAscent;
    Bounds changed;
    // The background goes first, since it would otherwise cover the glyphs. Its width comes from
    // the same advances that move the pen below.
    if (dc->bkMode == OPAQUE)
        FillBox(v, x, y, (long long)x + Advance(font, lpszString, n), (long long)y + tm.tmHeight, dc->bkColor, changed);

    long long pen = x;
    for (const char *p = lpszString, *end = lpszString + n; p < end;) {
        const gdi::GlyphImage& g = font.glyph(gdi::NextCodePoint(p, end));
        // g.top counts upwards from the baseline: y = 10 and ascent 12 put the baseline at 22, so
        // a g.top of 9 starts the image at row 13.
        DrawGlyph(v, g, pen + g.left, baseline - g.top, dc->textColor, changed);
        pen += g.advance;
    }
    // Background and glyphs share one rectangle, so the listener hears at most once per call, and
    // not at all when everything was clipped.
    if (changed.any)
        dc->reportDamage(changed.left, changed.top, changed.right, changed.bottom);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& str)
{
    return TextOut(x, y, static_cast<LPCTSTR>(str), str.GetLength());
}

// Empty or null text has width 0 but still the font's full height; only an unusable DC gives (0,
// 0).
SIZE CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr)
        return { 0, 0 };
    gdi::FontData& font = *FontOf(dc);
    return { Advance(font, lpszString, LengthOf(lpszString, nCount)), font.metrics().tmHeight };
}

SIZE CDC::GetTextExtent(const CString& str) const
{
    return GetTextExtent(static_cast<LPCTSTR>(str), str.GetLength());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* lpMetrics) const
{
    DcObject* dc = Dc(m_hDC);
    if (dc == nullptr || lpMetrics == nullptr)
        return FALSE;
    *lpMetrics = FontOf(dc)->metrics();
    return TRUE;
}
