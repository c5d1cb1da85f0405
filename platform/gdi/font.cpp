// Fonts: face lookup through fontconfig, rasterising through FreeType (without anti-aliasing).
//
// Sizes follow the platform's logical fonts: a positive height is the cell height (the face's
// Windows ascent + descent), a negative one the em height; a non-zero width is the average
// character width, reached by scaling the face horizontally.

#include "font_start.h"
#include "gdi_font_memory.h"
#include "gdi_fontconfig.h"
#include "gdi_fonts.h"
#include "utf8.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <strings.h>
#include <system_error>
#include <thread>

namespace gdi {

const GlyphImage& FontData::glyph(char32_t cp)
{
    auto it = m_glyphs.find(cp);
    if (it == m_glyphs.end())
        it = m_glyphs.emplace(cp, rasterise(cp)).first;
    return it->second;
}

char32_t NextCodePoint(const char*& p, const char* end)
{
    const char32_t cp = qrx::DecodeUtf8(p, end);
    return cp == qrx::kNotUtf8 ? U'?' : cp;
}

namespace {

bool g_systemFontsEnabled = true;

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

bool OneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (strcasecmp(name, n) == 0)
            return true;
    return false;
}

class FreeTypeLibrary {
public:
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType(&m_lib) != 0)
            m_lib = nullptr;
    }
    ~FreeTypeLibrary()
    {
        if (m_lib != nullptr)
            FT_Done_FreeType(m_lib);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
    FT_Library Get() const { return m_lib; }

private:
    FT_Library m_lib = nullptr;
};

// Every face keeps the library alive, so faces of fonts that live until exit are freed first.
std::shared_ptr<FreeTypeLibrary> Library()
{
    static std::shared_ptr<FreeTypeLibrary> s_lib = std::make_shared<FreeTypeLibrary>();
    return s_lib;
}

// fontconfig's state; FcFini at exit keeps leak checkers quiet about its caches. The library is
// loaded by the first call that needs it, on the thread that draws.
class FontConfig {
public:
    ~FontConfig()
    {
        // A program may end before its first text: fontconfig started on the worker ends too.
        if (JoinStart() && m_startedEarly)
            m_initialised = true;
        if (m_initialised)
            m_fc->fini();
    }

    // fontconfig's start — every configuration file parsed, every cache mapped, several
    // milliseconds — on a worker of its own, while the program starts its window. The worker
    // touches nothing but fontconfig, which nothing else touches until the first lookup joins it,
    // and hands back only FcInit's answer.
    void StartEarly()
    {
        if (m_initialised || m_worker.joinable() || !Loaded())
            return;
        try {
            m_worker = StartWorker([this] {
                m_startedEarly = m_fc->init() != FcFalse;
            });
        } catch (const std::system_error&) {
            // No thread to be had: fontconfig starts at the first text instead.
        }
    }

    // Whether fontconfig has been started, or is starting, in this process.
    bool started() const { return m_initialised || m_worker.joinable(); }

    // The file of the first family that fontconfig really has (the match carries one of the
    // accepted names), else of the generic family's match.
    bool Find(const FaceRequest& req, bool bold, FontFile& out)
    {
        if (JoinStart())
            m_initialised = m_startedEarly;
        if (!m_initialised) {
            if (!Loaded() || !m_fc->init())
                return false;
            m_initialised = true;
        }
        for (const std::string& family : req.families)
            if (Match(family, &req.accepted, bold, out))
                return true;
        return !req.generic.empty() && Match(req.generic, nullptr, bold, out);
    }

private:
    bool Match(const std::string& family, const std::vector<std::string>* accepted, bool bold, FontFile& out)
    {
        const FontconfigLibrary& fc = *m_fc;
        FcPattern* pattern = fc.patternCreate();
        if (pattern == nullptr)
            return false;
        fc.patternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        fc.patternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        fc.patternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
        fc.patternAddBool(pattern, FC_SCALABLE, FcTrue);
        fc.configSubstitute(nullptr, pattern, FcMatchPattern);
        fc.defaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = fc.fontMatch(nullptr, pattern, &result);
        fc.patternDestroy(pattern);
        if (match == nullptr)
            return false;
        bool ok = accepted == nullptr;
        FcChar8* name = nullptr;
        for (int n = 0; !ok && fc.patternGetString(match, FC_FAMILY, n, &name) == FcResultMatch; ++n)
            for (const std::string& a : *accepted)
                if (SameName(a, reinterpret_cast<const char*>(name)))
                    ok = true;
        FcChar8* file = nullptr;
        int index = 0;
        if (ok && fc.patternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            out.path = reinterpret_cast<const char*>(file);
            if (fc.patternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
                out.index = index;
        } else {
            ok = false;
        }
        fc.patternDestroy(match);
        return ok;
    }

    // Whether the library is there, loaded now if not before.
    bool Loaded()
    {
        if (m_fc == nullptr)
            m_fc = Fontconfig();
        return m_fc != nullptr;
    }

    // True when a start on the worker was waited for.
    bool JoinStart()
    {
        if (!m_worker.joinable())
            return false;
        m_worker.join();
        return true;
    }

    const FontconfigLibrary* m_fc = nullptr;
    bool m_initialised = false;
    std::thread m_worker;
    bool m_startedEarly = false;  // written by the worker, read after it is joined
};

FontConfig& Config()
{
    static FontConfig s_config;
    return s_config;
}

// The answers of earlier runs, once the program has said where it keeps them (StartFontLookup).
std::unique_ptr<RememberedFonts>& Remembered()
{
    static std::unique_ptr<RememberedFonts> s_remembered;
    return s_remembered;
}

class FreeTypeFont final : public FontData {
public:
    FreeTypeFont(std::shared_ptr<FreeTypeLibrary> lib, FT_Face face, std::string path)
        : m_lib(std::move(lib)), m_face(face), m_path(std::move(path))
    {
    }
    ~FreeTypeFont() override { FT_Done_Face(m_face); }
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;

    // Sizes the face for the logical font; false when the face has no usable scale.
    bool SetSize(const LOGFONT& lf)
    {
        const double upem = m_face->units_per_EM;
        if (upem <= 0)
            return false;
        double ascentUnits = m_face->ascender;
        double descentUnits = -double(m_face->descender);
        double avgUnits = 0;
        if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2))) {
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                ascentUnits = os2->usWinAscent;
                descentUnits = os2->usWinDescent;
            }
            avgUnits = os2->xAvgCharWidth;
        }
        const double cellUnits = ascentUnits + descentUnits;
        if (cellUnits <= 0)
            return false;

        const LONG height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
        double ppemY = 0;
        int cell = 0;
        if (height > 0) {
            cell = height;
            ppemY = height * upem / cellUnits;
        } else {
            ppemY = -double(height);
            cell = int(std::lround(cellUnits * ppemY / upem));
        }
        // The average character width is the frequency-weighted width of the lowercase letters
        // and the space, the measure Times-era fonts carry in their OS/2 table. Newer fonts store
        // the plain average over all glyphs there, which for a metric copy of Times is a third
        // wider and would squeeze a font with a given width far too much.
        if (const double weighted = WeightedLowercaseWidth(); weighted > 0)
            avgUnits = weighted;
        if (avgUnits <= 0)
            avgUnits = upem / 2;
        const double naturalAvg = avgUnits * ppemY / upem;
        const double ppemX = lf.lfWidth > 0 ? ppemY * lf.lfWidth / naturalAvg : ppemY;
        if (FT_Set_Char_Size(m_face, FT_F26Dot6(std::lround(ppemX * 64)), FT_F26Dot6(std::lround(ppemY * 64)), 72, 72) != 0)
            return false;

        m_metrics.tmHeight = cell;
        m_metrics.tmAscent = LONG(std::lround(ascentUnits * ppemY / upem));
        m_metrics.tmAscent = std::clamp<LONG>(m_metrics.tmAscent, 0, cell);
        m_metrics.tmDescent = cell - m_metrics.tmAscent;
        m_metrics.tmAveCharWidth = lf.lfWidth > 0 ? lf.lfWidth : LONG(std::lround(naturalAvg));
        return true;
    }

    bool isBuiltin() const override { return false; }
    std::string filePath() const override { return m_path; }

private:
    // In font units; 0 when the face lacks one of the characters.
    double WeightedLowercaseWidth() const
    {
        static constexpr int kWeights[26] = { 64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20,
                                              56, 56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2 };
        double sum = 0;
        int total = 0;
        for (int i = 0; i <= 26; ++i) {
            const char32_t cp = i < 26 ? char32_t('a' + i) : U' ';
            const int weight = i < 26 ? kWeights[i] : 166;
            if (FT_Get_Char_Index(m_face, cp) == 0 || FT_Load_Char(m_face, cp, FT_LOAD_NO_SCALE) != 0)
                return 0;
            sum += double(m_face->glyph->advance.x) * weight;
            total += weight;
        }
        return sum / total;
    }

protected:
    GlyphImage rasterise(char32_t cp) override
    {
        GlyphImage g;
        // Bilevel glyphs, hinted for it: every pixel is ink or not. Text drawn twice at the same
        // place then gives the same pixels, which the game relies on when it redraws its labels
        // over themselves, and the look is the crisp one of the platform's screen fonts.
        if (FT_Load_Char(m_face, FT_ULong(cp), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return g;
        const FT_GlyphSlot slot = m_face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = int((slot->advance.x + 32) >> 6);
        g.width = int(bm.width);
        g.height = int(bm.rows);
        g.coverage.assign(std::size_t(g.width) * std::size_t(g.height), 0);
        const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
        for (int y = 0; y < g.height; ++y) {
            const unsigned char* row = bm.buffer + std::ptrdiff_t(bm.pitch < 0 ? g.height - 1 - y : y) * pitch;
            std::uint8_t* out = g.coverage.data() + std::size_t(y) * std::size_t(g.width);
            for (int x = 0; x < g.width; ++x) {
                if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    out[x] = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
                else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                    out[x] = row[x];
            }
        }
        return g;
    }

private:
    std::shared_ptr<FreeTypeLibrary> m_lib;
    FT_Face m_face;
    std::string m_path;
};

std::shared_ptr<FontData> OpenFreeType(const FontFile& file, const LOGFONT& lf)
{
    std::shared_ptr<FreeTypeLibrary> lib = Library();
    if (lib->Get() == nullptr)
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(lib->Get(), file.path.c_str(), file.index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto font = std::make_shared<FreeTypeFont>(lib, face, file.path);
    if (!font->SetSize(lf))
        return nullptr;
    return font;
}

} // namespace

FaceRequest RequestForFaceName(const char* faceName)
{
    const char* name = faceName != nullptr ? faceName : "";
    FaceRequest r;
    if (OneOf(name, { "TmsRmn", "Tms Rmn", "Times New Roman", "Times", "Roman", "serif" })) {
        r.families = { "Times New Roman", "Times", "Liberation Serif" };
        r.accepted = { "Times New Roman", "Times", "Liberation Serif", "Tinos", "Nimbus Roman", "Nimbus Roman No9 L",
                       "TeX Gyre Termes" };
        r.generic = "serif";
    } else if (OneOf(name, { "Courier", "Courier New", "Modern", "monospace" })) {
        r.families = { "Courier New", "Courier", "Liberation Mono" };
        r.accepted = { "Courier New", "Courier", "Liberation Mono", "Cousine", "Nimbus Mono PS", "Nimbus Mono L" };
        r.generic = "monospace";
    } else if (*name == '\0' || OneOf(name, { "Helv", "MS Sans Serif", "MS Shell Dlg", "System", "Arial", "Helvetica",
                                              "sans-serif", "sans" })) {
        r.families = { "Arial", "Helvetica", "Liberation Sans" };
        r.accepted = { "Arial", "Helvetica", "Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L",
                       "TeX Gyre Heros" };
        r.generic = "sans-serif";
    } else {
        r.families = { name };
        r.accepted = { name };
        r.generic = "sans-serif";
    }
    return r;
}

void StartFontLookup(const std::string& rememberIn)
{
    static bool s_called = false;
    if (s_called || !g_systemFontsEnabled)
        return;
    s_called = true;
    if (!rememberIn.empty()) {
        Remembered() = std::make_unique<RememberedFonts>(RememberedFonts::Read(rememberIn + "/fonts"));
        // fontconfig starts only for a request no earlier run has made.
        if (!Remembered()->empty())
            return;
    }
    Config().StartEarly();
}

void SetSystemFontsEnabled(bool enabled)
{
    g_systemFontsEnabled = enabled;
}

FontData& FontOf(GdiObjectData& font)
{
    if (!font.font)
        font.font = CreateFontData(font.logFont);
    return *font.font;
}

std::shared_ptr<FontData> CreateFontData(const LOGFONT& lf)
{
    if (g_systemFontsEnabled) {
        const bool bold = lf.lfWeight >= FW_BOLD - 100;
        // The same request always finds the same file: the answer is looked up once per name and
        // weight, in what earlier runs found where the program keeps that, else from fontconfig.
        struct Found {
            FontFile file;
            bool remembered = false;
        };
        static std::map<std::string, Found> s_found;
        const std::string key = std::string(lf.lfFaceName) + (bold ? "|b" : "|");
        RememberedFonts* const remembered = Remembered().get();
        auto lookUp = [&] {
            FontFile file;
            if (!Config().Find(RequestForFaceName(lf.lfFaceName), bold, file))
                file.path.clear();
            if (remembered)
                remembered->remember(key, file);
            return Found { file, false };
        };
        auto it = s_found.find(key);
        if (it == s_found.end()) {
            Found found;
            found.remembered = remembered && remembered->find(key, found.file);
            it = s_found.emplace(key, found.remembered ? found : lookUp()).first;
        }
        if (!it->second.file.path.empty())
            if (std::shared_ptr<FontData> font = OpenFreeType(it->second.file, lf))
                return font;
        // A remembered file that FreeType no longer takes: fontconfig is asked after all.
        if (it->second.remembered) {
            it->second = lookUp();
            if (!it->second.file.path.empty())
                if (std::shared_ptr<FontData> font = OpenFreeType(it->second.file, lf))
                    return font;
        }
    }
    return CreateBuiltinFont(lf);
}

namespace font_testing {

bool FontConfigStarted()
{
    return Config().started();
}

} // namespace font_testing

} // namespace gdi
