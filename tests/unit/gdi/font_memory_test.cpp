// The remembered font files (gdi::RememberedFonts): an answer counts only while its file and
// fontconfig's state are the same as when it was written, and a file that is not exactly what
// was written counts for nothing.

#include "environment_variable.h"
#include "gdi_font_memory.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>

#include <string>

namespace {

// The font file of the tests: any regular file will do, nothing opens it here.
struct Fixture {
    // Members are initialised in declaration order, so the folder has to stay first: the two paths
    // below are built from it.
    TempFolder folder { "qrx-fonts" };
    std::string file = folder.File("cache/fonts");
    std::string font = folder.File("Face.ttf");
    // Only the font is written here. The cache folder and its file do not exist until the first
    // remember() makes them, and the tests rely on that.
    Fixture() { WriteWholeFile(font, "not really a font"); }
};

TEST(RememberedFonts, AnswersComeBackFromTheFileTheyWereWrittenTo)
{
    Fixture f;
    gdi::RememberedFonts::Read(f.file).remember("Arial|", gdi::FontFile { f.font, 2 });
    // This call starts from a new Read, so the file has to keep the first answer when the second
    // is written; both are looked up below.
    gdi::RememberedFonts::Read(f.file).remember("Nowhere|b", gdi::FontFile {});
    struct stat st {};
    ASSERT_EQ(::stat(f.folder.File("cache").c_str(), &st), 0) << "the folder is made";
    // The mask drops the file type bits of st_mode; what is left must be access for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const gdi::RememberedFonts read = gdi::RememberedFonts::Read(f.file);
    gdi::FontFile found;
    ASSERT_TRUE(read.find("Arial|", found));
    EXPECT_EQ(found.path, f.font);
    EXPECT_EQ(found.index, 2);
    // fontconfig's "nothing found" is an answer too: the built-in font without asking again.
    found = gdi::FontFile { "stale", 7 };
    ASSERT_TRUE(read.find("Nowhere|b", found));
    // The path held "stale" before the call, so an empty one proves that find() overwrote it.
    EXPECT_TRUE(found.path.empty());
    EXPECT_FALSE(read.find("Arial|b", found)) << "another weight is another request";
}

TEST(RememberedFonts, AnAnswerWhoseFileChangedOrWentIsNotUsed)
{
    Fixture f;
    gdi::RememberedFonts::Read(f.file).remember("Arial|", gdi::FontFile { f.font, 0 });
    gdi::FontFile found;
    ASSERT_TRUE(gdi::RememberedFonts::Read(f.file).find("Arial|", found));

    // The same size, another change time: a font package's update.
    timeval times[2] { { 1000000, 0 }, { 1000000, 0 } };
    // The file keeps its 17 bytes and only its times move, to 1000000 seconds after the epoch, so
    // comparing sizes alone would miss the change.
    ASSERT_EQ(::utimes(f.font.c_str(), times), 0);
    EXPECT_FALSE(gdi::RememberedFonts::Read(f.file).find("Arial|", found));

    // Remembering again records the new time. The lookup after it must succeed, or the failure
    // after the removal could still be due to the changed time.
    gdi::RememberedFonts::Read(f.file).remember("Arial|", gdi::FontFile { f.font, 0 });
    ASSERT_TRUE(gdi::RememberedFonts::Read(f.file).find("Arial|", found));
    std::filesystem::remove(f.font);
    EXPECT_FALSE(gdi::RememberedFonts::Read(f.file).find("Arial|", found));
}

TEST(RememberedFonts, AnotherFontconfigStateMakesEverythingForgotten)
{
    Fixture f;
    // Set before the stamp is taken and the answer remembered, so that the new folder alone, not
    // the variable, accounts for the difference checked below.
    const EnvironmentVariable cache("XDG_CACHE_HOME", f.folder.File("xdg-cache").c_str());
    const std::string before = gdi::FontConfigurationStamp();
    gdi::RememberedFonts::Read(f.file).remember("Arial|", gdi::FontFile { f.font, 0 });
    EXPECT_FALSE(gdi::RememberedFonts::Read(f.file).empty());

    // fontconfig made its cache folder for the user (its fonts changed): every answer goes.
    ASSERT_TRUE(std::filesystem::create_directories(f.folder.File("xdg-cache/fontconfig")));
    EXPECT_NE(gdi::FontConfigurationStamp(), before);
    EXPECT_TRUE(gdi::RememberedFonts::Read(f.file).empty());

    // So does another configuration file named in the environment, or another language.
    gdi::RememberedFonts::Read(f.file).remember("Arial|", gdi::FontFile { f.font, 0 });
    {
        // The named file is never created; pointing the variable at another path is enough to make
        // the stored answer not count.
        const EnvironmentVariable config("FONTCONFIG_FILE", f.folder.File("my-fonts.conf").c_str());
        EXPECT_TRUE(gdi::RememberedFonts::Read(f.file).empty());
    }
    {
        const EnvironmentVariable language("LANG", "ja_JP.UTF-8");
        EXPECT_TRUE(gdi::RememberedFonts::Read(f.file).empty());
    }
    // With both variables back to their former state the same answer counts again: a Read under
    // another state leaves the file as it was.
    EXPECT_FALSE(gdi::RememberedFonts::Read(f.file).empty());
}

TEST(RememberedFonts, AFileNotExactlyAsWrittenCountsForNothing)
{
    Fixture f;
    const std::string head = "remembered font files 1\n" + gdi::FontConfigurationStamp() + "\n";
    struct stat st {};
    ASSERT_EQ(::stat(f.font.c_str(), &st), 0);
    // Face index, size and modification time in nanoseconds, each between tabs. A 17-byte file
    // changed at second 1000000 would give 0, 17 and 1000000000000000.
    const std::string numbers = "\t0\t" + std::to_string(st.st_size) + "\t"
        + std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec) + "\t";
    const std::string good = "Arial|" + numbers + f.font + "\n";
    {
        WriteWholeFile(f.folder.File("good"), head + good);
        gdi::FontFile found;
        // Without this check every case below could pass merely because the line built by hand is
        // not in the format Read accepts.
        ASSERT_TRUE(gdi::RememberedFonts::Read(f.folder.File("good")).find("Arial|", found)) << "the cases below differ from this";
    }
    // Each entry spoils the good file in its own way. For the index out of range, substr(2) cuts
    // the leading tab and 0 from the numbers, so 70000 takes the place of the index and the other
    // fields stay valid.
    const struct {
        const char* name;
        std::string contents;
    } cases[] = {
        { "empty", "" },
        { "another header", "remembered font files 2\n" + head.substr(head.find('\n') + 1) + good },
        { "another stamp", "remembered font files 1\n0123456789abcdef\n" + good },
        { "a line without its end", head + good.substr(0, good.size() - 1) },
        { "a relative path", head + "Arial|" + numbers + "Face.ttf\n" },
        { "a missing field", head + "Arial|\t0\t" + std::to_string(st.st_size) + "\t" + f.font + "\n" },
        { "a field too many", head + "Arial|\t0" + numbers + f.font + "\n" },
        { "a number that is not one", head + "Arial|\t0\t12x\t0\t" + f.font + "\n" },
        { "a face index out of range", head + "Arial|\t70000" + numbers.substr(2) + f.font + "\n" },
        { "a size below -1", head + "Arial|\t0\t-2\t0\t" + f.font + "\n" },
        { "nothing found with a path", head + "Arial|\t0\t-1\t0\t" + f.font + "\n" },
        { "an empty request", head + numbers + f.font + "\n" },
        { "a good line after a bad one", head + "x\n" + good },
        { "larger than any such file", head + good + std::string(70000, '#') + "\n" },
    };
    for (const auto& c : cases) {
        WriteWholeFile(f.folder.File("case"), c.contents);
        // Asking empty() rather than find() shows that no line survives, not even a good one next
        // to a bad one.
        EXPECT_TRUE(gdi::RememberedFonts::Read(f.folder.File("case")).empty()) << c.name;
    }
    // Not a file at all.
    ASSERT_TRUE(std::filesystem::create_directories(f.folder.File("folder")));
    // On POSIX systems a folder can be opened for reading and fails only when read, so a
    // successful open is not enough.
    EXPECT_TRUE(gdi::RememberedFonts::Read(f.folder.File("folder")).empty());
}

TEST(RememberedFonts, RequestsAndPathsThatCouldNotBeReadBackAreNotRemembered)
{
    Fixture f;
    gdi::RememberedFonts remembered = gdi::RememberedFonts::Read(f.file);
    // Tabs separate the fields and newlines end the lines, so either one inside a request would
    // spoil its line, and one bad line makes the whole file count for nothing.
    remembered.remember("Ari\tal|", gdi::FontFile { f.font, 0 });
    remembered.remember("Ari\nal|", gdi::FontFile { f.font, 0 });
    remembered.remember("", gdi::FontFile { f.font, 0 });
    remembered.remember("Relative|", gdi::FontFile { "Face.ttf", 0 });
    // The path is absolute, but there is no file whose size and time could be recorded.
    remembered.remember("Gone|", gdi::FontFile { f.folder.File("gone.ttf"), 0 });
    EXPECT_FALSE(std::filesystem::exists(f.file)) << "nothing to write";
    // Nowhere to remember in: nothing is written, and nothing fails.
    gdi::RememberedFonts::Read("").remember("Arial|", gdi::FontFile { f.font, 0 });
}

} // namespace
