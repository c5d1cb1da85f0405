// fontconfig started early on a worker (gdi::StartFontLookup): the first lookup finds the face it
// would have found anyway, and a program that ends before any text ends cleanly. With a folder to
// remember in, a second start finds the same face without fontconfig.

#include "environment_variable.h"
#include "font_start.h"
#include "gdi_fonts.h"
#include "gdi_internal.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// A new run of the program that starts its fonts from nothing (start_child/font_start_child):
// its lines of output, and whether it exited with 0.
struct ChildLines {
    bool ok = false;
    std::string lines[3];
};

ChildLines RunStartChild(const TempFolder& folder, const std::string& arguments = {})
{
    ChildLines run;
    const std::string command
        = std::string("'") + QRX_FONT_START_CHILD + "' '" + folder.Path().string() + "' " + arguments;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out)
        return run;
    char line[4096];
    for (std::string& l : run.lines)
        if (std::fgets(line, sizeof line, out))
            l.assign(line, std::strcspn(line, "\n"));
    run.ok = ::pclose(out) == 0;
    return run;
}

// A start: whether it started fontconfig, the face's file it found, and whether it loaded the
// library at all.
struct StartRun {
    bool ok = false;
    bool fontconfig = false;
    std::string face;
    bool loaded = false;
};

StartRun StartWith(const TempFolder& folder)
{
    const ChildLines run = RunStartChild(folder);
    return StartRun { run.ok && !run.lines[1].empty(), run.lines[0] == "fontconfig", run.lines[1],
                      run.lines[2] == "loaded" };
}

// The file remembered for the child's request, checked as its start checks it; empty when none counts.
std::string Remembered(const TempFolder& folder)
{
    const ChildLines run = RunStartChild(folder, "--read");
    return run.ok ? run.lines[0] : std::string();
}

TEST(RememberedFontStart, TheSecondStartFindsTheFirstStartsFaceWithoutFontconfig)
{
    TempFolder folder("qrx-font-start");
    const StartRun first = StartWith(folder);
    ASSERT_TRUE(first.ok);
    EXPECT_TRUE(first.fontconfig);
    EXPECT_EQ(Remembered(folder), first.face) << "the first start remembers fontconfig's answer";

    const StartRun second = StartWith(folder);
    ASSERT_TRUE(second.ok);
    EXPECT_FALSE(second.fontconfig);
    EXPECT_FALSE(second.loaded) << "not even its library";
    EXPECT_EQ(second.face, first.face);

    // Another font configuration: fontconfig is asked again (and finds the same face here).
    StartRun third;
    {
        const EnvironmentVariable sysroot("FONTCONFIG_SYSROOT", "/");
        third = StartWith(folder);
    }
    ASSERT_TRUE(third.ok);
    EXPECT_TRUE(third.fontconfig);
    EXPECT_EQ(third.face, first.face);
}

TEST(RememberedFontStart, ARememberedFileThatIsNoFontSendsTheLookupBackToFontconfig)
{
    TempFolder folder("qrx-font-start");
    const StartRun first = StartWith(folder);
    ASSERT_TRUE(first.ok);
    // The answer replaced by a file that is no font at all, as it would be remembered.
    const std::string bogus = folder.File("bogus.ttf");
    WriteWholeFile(bogus, "no font in here");
    ASSERT_TRUE(RunStartChild(folder, "--write '" + bogus + "'").ok);
    ASSERT_EQ(Remembered(folder), bogus);

    const StartRun second = StartWith(folder);
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.fontconfig);
    EXPECT_EQ(second.face, first.face);
    EXPECT_EQ(Remembered(folder), first.face) << "fontconfig's answer is remembered again";
}

} // namespace
