#pragma once
// Fonts behind CFont: a face found through fontconfig and rasterised by FreeType, or the
// built-in bitmap font when no font file can be used. Only platform/gdi and its tests include it.

#include "gdi.h"
#include "gdi_internal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gdi {

// One rasterised character: coverage 0..255 per pixel, rows top first. left is the offset of the
// image from the pen position, top the height of its first row above the baseline.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<std::uint8_t> coverage;
};

class FontData {
public:
    virtual ~FontData() = default;

    const TEXTMETRIC& metrics() const { return m_metrics; }
    // The glyph of a code point, rasterised once and kept.
    const GlyphImage& glyph(char32_t cp);
    virtual bool isBuiltin() const = 0;
    // The font file in use; empty for the built-in font.
    virtual std::string filePath() const = 0;

protected:
    virtual GlyphImage rasterise(char32_t cp) = 0;

    TEXTMETRIC m_metrics{};

private:
    std::unordered_map<char32_t, GlyphImage> m_glyphs;
};

// The font for a logical font description; never null (falls back to the built-in font).
std::shared_ptr<FontData> CreateFontData(const LOGFONT& lf);

// The face of a font object, looked up on first use: creating a font costs nothing until text is
// drawn or measured with it, so a program shows its first picture before fontconfig has started.
FontData& FontOf(GdiObjectData& font);

// The fontconfig families asked for a face name, in order, and the generic family tried last.
struct FaceRequest {
    std::vector<std::string> families;
    std::vector<std::string> accepted; // family names a match may carry to count as found
    std::string generic;
};
FaceRequest RequestForFaceName(const char* faceName);

namespace font_testing {
// Whether fontconfig has been started in this process (or is starting on its worker).
bool FontConfigStarted();
} // namespace font_testing

// Tests switch system fonts off to see the built-in font; fonts made later follow the switch.
void SetSystemFontsEnabled(bool enabled);

// The built-in font: a 5 × 7 dot matrix per character in a 6 × 9 cell, scaled by whole numbers.
std::shared_ptr<FontData> CreateBuiltinFont(const LOGFONT& lf);

// Next code point of UTF-8 text; invalid or cut-off sequences yield '?' and skip one byte.
char32_t NextCodePoint(const char*& p, const char* end);

} // namespace gdi
