// fontconfig started early on a worker (gdi::StartFontLookup): the first lookup finds the face it
// would have found anyway, and a program that ends before any text ends cleanly.

#include "font_start.h"
#include "gdi_fonts.h"
#include "gdi_internal.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

bool MakeFont(CFont& font, int height, const char* face)
{
    return font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                           PROOF_QUALITY, DEFAULT_PITCH, face) != FALSE;
}

// Each case in a process of its own (a death test's child): fontconfig starts once per process.
TEST(FontStart, AProgramThatEndsBeforeAnyTextEndsCleanly)
{
    // Ending while the worker may still be in fontconfig's start: it is waited for, not cut off
    // (a thread still joinable at exit would end the program with std::terminate).
    EXPECT_EXIT(
        {
            gdi::StartFontLookup();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(FontStart, TheFirstLookupFindsTheSameFaceAsWithoutTheWorker)
{
    // The face found with fontconfig started at the first text, the usual way.
    std::string expected;
    {
        CFont font;
        ASSERT_TRUE(MakeFont(font, 20, "Courier New"));
        expected = gdi::FontOf(*font.m_hObject).filePath();
    }
    EXPECT_EXIT(
        {
            gdi::StartFontLookup();
            gdi::StartFontLookup();  // a second call changes nothing
            CFont font;
            const bool same = MakeFont(font, 20, "Courier New") && gdi::FontOf(*font.m_hObject).filePath() == expected;
            std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
