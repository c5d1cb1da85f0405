/*
 * Exercises Config through real files in a temporary folder: a test puts contents on disk, builds
 * a Config on the path, queries or changes it, and compares the bytes on disk afterwards. The
 * destructor does the writing, so changes sit in braces of their own and the file is read back
 * after them; a read inside the braces would still see the old contents. Tests of failing writes
 * make the change in a child process, which keeps limits and user changes away from the test
 * runner and lets the error output be compared exactly.
 */
#include "Config.h"

#include "child_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ConfigTest : public testing::Test {
protected:
    void WriteFile(const std::string& strContents) { WriteWholeFile(m_strFile, strContents); }
    std::string ReadFile() const { return ReadWholeFile(m_strFile); }
    // Runs the settings change as a user whom permissions bind (the superuser ignores them, so
    // under root the folder is handed to "nobody" and the change runs as nobody), and gives
    // what it said on the error output.
    std::string ChangeLanguageAsAnOrdinaryUser()
    {
        // The tests clear write permission with owner bits only, so the child has to own both the
        // folder and the file for those bits to be the ones that bind it. As a stranger it could
        // not even read the old settings.
        if (::geteuid() == 0) {
            for (const fs::path& path : { m_dir, fs::path(m_strFile) })
                EXPECT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        }
        // The Config dies at the end of the lambda, still inside the child, so the attempt to save
        // and its message happen there.
        const ChildRun run = RunInChild([this] {
            Config cfg(m_strFile.c_str());
            cfg.Set("Language", RefString(0));
        }, true);
        // A failed save does not change the exit code, so a nonzero code here points to the setup
        // of the child and not to Config.
        EXPECT_TRUE(run.bEnded && run.nExitCode == 0) << "the child could not become nobody";
        return run.strStderr;
    }
    // The files in the folder, to show no temporary file is left behind.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        // Directory order is unspecified. The callers compare with a list of one name; a longer
        // list would need sorting first.
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Declaration order matters: m_dir refers into m_folder and m_strFile is made from it, so
    // m_folder has to be initialised first.
    TempFolder m_folder { "qrx-config" };
    const fs::path& m_dir = m_folder.Path();
    std::string m_strFile = m_folder.File("quarrix.ini");
};

std::string Text(const RefString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

} // namespace

TEST_F(ConfigTest, NoFileGivesDefaultsAndTheFirstWriteCreatesIt)
{
    {
        Config cfg(m_strFile.c_str());
        EXPECT_EQ(cfg.GetCount(), 0);
        EXPECT_EQ(cfg.GetInt("Language", 1), 1);
        EXPECT_EQ(Text(cfg.GetSection()), "");
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(0));
        EXPECT_FALSE(fs::exists(m_strFile));   // nothing is written before destruction
    }
    // The header comes first without a blank line before it, as it is the first section in the
    // file.
    EXPECT_EQ(ReadFile(), "[Options]\nLanguage=0\n");
    {
        // This Config has to load the file just written, or Language would be lost when Control is
        // saved. The new entry goes in front of the old one.
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Control", RefString(1));
    }
    EXPECT_EQ(ReadFile(), "[Options]\nControl=1\nLanguage=0\n");
    EXPECT_EQ(Files(), std::vector<std::string> { "quarrix.ini" });
}

TEST_F(ConfigTest, TheSettingsFolderIsCreatedWhenFirstWritten)
{
    // Two levels, "quarrix" and "deeper", do not exist yet, so creating just the last folder would
    // not be enough.
    const std::string strNested = (m_dir / "quarrix" / "deeper" / "quarrix.ini").string();
    {
        Config cfg(strNested.c_str());
        cfg.Set("Language", RefString(1));
    }
    EXPECT_TRUE(fs::is_regular_file(strNested));
}

TEST_F(ConfigTest, ValuesAreTakenAsWritten)
{
    // The default passed below is 7, which no case stores, so 7 means that no usable value was
    // found, while 0 means that a value was found but has no leading number. " 12px" gives 12: the
    // blank is skipped and reading stops at "p".
    const struct {
        const char* pszFile;
        int nExpected;
    } cases[] = {
        { "[Options]\nLanguage=1\n", 1 },
        { "[Options]\r\nLanguage=1\r\n", 1 },       // CR LF line ends
        { "[Options]\nLanguage = 1\n", 7 },         // the name is "Language "
        { "[Options]\nLanguage=\n", 7 },            // empty value: the default
        { "[Options]\nLanguage=abc\n", 0 },         // not a number: 0
        { "[Options]\nLanguage= 12px\n", 12 },
        { "Language=3", 3 },                        // no section, no final line feed
        { "[Options]\nLanguage=4\nLanguage=5\n", 4 },  // the first of duplicates
        { "", 7 },
    };
    for (const auto& c : cases) {
        WriteFile(c.pszFile);
        Config cfg(m_strFile.c_str());
        EXPECT_EQ(cfg.GetInt("Language", 7), c.nExpected) << c.pszFile;
    }
}

TEST_F(ConfigTest, LookupWithoutSectionFindsAnySection)
{
    WriteFile("[Options]\nControl=4\n[Other]\nSpeed=2\n");
    Config cfg(m_strFile.c_str());
    EXPECT_EQ(cfg.GetInt("Control", 1), 4);
    EXPECT_EQ(cfg.GetInt("Speed", 1), 2);
    // From here lookups are confined to [Other]: Control stands in [Options], so the default 1
    // comes back instead of 4.
    cfg.SetSection("Other");
    EXPECT_EQ(cfg.GetInt("Control", 1), 1);
    EXPECT_EQ(cfg.GetInt("Speed", 1), 2);
    const RefString fallback("none");
    // The addresses are compared: on a miss GetValue hands back the caller's own pointer, so the
    // fallback must outlive the use of the result. Without a fallback a miss gives null.
    EXPECT_EQ(cfg.GetValue("Control", &fallback), &fallback);
    EXPECT_EQ(cfg.GetValue("Control"), nullptr);
    ASSERT_NE(cfg.GetValue("Speed"), nullptr);
    EXPECT_EQ(Text(*cfg.GetValue("Speed")), "2");
}

TEST_F(ConfigTest, KeysAndValuesByIndex)
{
    // The lone "[" opens no named section, so "bare" still has an empty section name, and "[]"
    // leaves Options again for "last". A line is split at its first "=", which makes the value of
    // the last line "x=y".
    WriteFile("top=0\n[\nbare=1\n[Options]\nControl=4\n[]\nlast=x=y\n");
    Config cfg(m_strFile.c_str());
    const std::vector<std::pair<std::string, std::string>> expected = {
        { "::top", "0" }, { "::bare", "1" }, { "Options::Control", "4" }, { "::last", "x=y" },
    };
    // The loop indexes expected by the Config's count, so a mismatch has to end the test here.
    ASSERT_EQ(cfg.GetCount(), int(expected.size()));
    for (int i = 0; i < cfg.GetCount(); ++i) {
        EXPECT_EQ(Text(cfg.GetKeyAt(i)), expected[std::size_t(i)].first);
        EXPECT_EQ(Text(cfg.GetValueAt(i)), expected[std::size_t(i)].second);
    }
    // Just below the range, exactly the count, and far above it: each gives an empty text instead
    // of failing.
    for (int i : { -1, 4, 100 }) {
        EXPECT_EQ(Text(cfg.GetKeyAt(i)), "");
        EXPECT_EQ(Text(cfg.GetValueAt(i)), "");
    }
}

TEST_F(ConfigTest, SetMovesTheEntryToTheFrontOfItsSection)
{
    WriteFile("[A]\na=1\n[B]\nb=1\nc=2\n");
    {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("B");
        // The old c=2 is replaced and not kept beside the new entry, so the count stays 3. Within
        // B the order turns from b, c to c, b; section A keeps its place.
        cfg.Set("c", "3");
        EXPECT_EQ(Text(cfg.GetKeyAt(0)), "A::a");
        EXPECT_EQ(Text(cfg.GetKeyAt(1)), "B::c");
        EXPECT_EQ(Text(cfg.GetKeyAt(2)), "B::b");
        EXPECT_EQ(cfg.GetCount(), 3);
        cfg.SetSection("New");
        cfg.Set("n", "9");                          // a new section goes at the end
        cfg.SetSection("");
        cfg.Set("free", "0");                       // the empty section after others: "[]"
    }
    // A blank line separates sections. The "[]" header is needed because "free" would otherwise be
    // read back as an entry of New.
    EXPECT_EQ(ReadFile(), "[A]\na=1\n\n[B]\nc=3\nb=1\n\n[New]\nn=9\n\n[]\nfree=0\n");
    // Index 4 is the fifth entry, after a, c, b and n.
    Config reread(m_strFile.c_str());
    EXPECT_EQ(Text(reread.GetKeyAt(4)), "::free");
}

TEST_F(ConfigTest, OnlyAChangedConfigRewritesTheFile)
{
    // The comment and the line without "=" would vanish in a rewrite, so finding them again proves
    // that the file was not written.
    const std::string strOriginal = "; comment\n\n[Options]\nnoise without equals\nLanguage=1\n";
    WriteFile(strOriginal);
    {
        Config cfg(m_strFile.c_str());
        EXPECT_EQ(cfg.GetInt("Language", 0), 1);
        cfg.Remove("Missing");                      // removes nothing: still unchanged
    }
    EXPECT_EQ(ReadFile(), strOriginal);
    {
        Config cfg(m_strFile.c_str());
        // No section is set, so Remove finds the entry in [Options]. With its last entry gone, the
        // section header is not written either.
        cfg.Remove("Language");
        EXPECT_EQ(cfg.GetCount(), 0);
    }
    EXPECT_EQ(ReadFile(), "");
    WriteFile(strOriginal);
    {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Control", "2");
    }
    // Comments, blank lines and lines without "=" are not kept.
    EXPECT_EQ(ReadFile(), "[Options]\nControl=2\nLanguage=1\n");
}

TEST_F(ConfigTest, RemoveTakesTheLastPairEqualInKeyAndValue)
{
    // The lookup for k finds the first line, and the pair k=1 is then removed from the end. Taking
    // away the first line instead would leave k=2 before k=1.
    WriteFile("[S]\nk=1\nk=2\nk=1\n");
    {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("S");
        cfg.Remove("k");            // finds k=1, removes the last k=1
    }
    EXPECT_EQ(ReadFile(), "[S]\nk=1\nk=2\n");
}

// A failed write loses the change and says so, naming the file and the reason.
TEST_F(ConfigTest, AFullDiskLeavesTheOldFileWholeAndSaysSo)
{
    const std::string strOld = "[Options]\nLanguage=1\nControl=4\n";
    WriteFile(strOld);

    // A full disk: the child may write only a few bytes into any file.
    const ChildRun run = RunInChild([this] {
        // By default SIGXFSZ kills the process when it exceeds the limit. Ignored, it lets the
        // write fail with an error that Config can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // The new contents need 31 bytes, so a limit of 16 makes the write fail partway.
        rlimit limit { 16, 16 };
        setrlimit(RLIMIT_FSIZE, &limit);
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(0));
    });
    EXPECT_TRUE(run.bEnded && run.nExitCode == 0);
    EXPECT_EQ(run.strStderr, "Settings not saved to " + m_strFile + ": File too large\n");
    EXPECT_EQ(ReadFile(), strOld);
    EXPECT_EQ(Files(), std::vector<std::string> { "quarrix.ini" });
}

TEST_F(ConfigTest, AnUnwritableFolderLeavesTheOldFileWholeAndSaysSo)
{
    const std::string strOld = "[Options]\nLanguage=1\n";
    WriteFile(strOld);
    // Without write permission no file can be created in the folder, while read and execute still
    // let the old settings be loaded.
    fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    // Root goes on, since its child gives up those rights. Another user who can still write here
    // would make the save succeed, and the test would prove nothing.
    if (::geteuid() != 0 && access(m_dir.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_EQ(ChangeLanguageAsAnOrdinaryUser(), "Settings not saved to " + m_strFile + ": Permission denied\n");
    EXPECT_EQ(ReadFile(), strOld);
}

TEST_F(ConfigTest, AReadOnlyFileIsNotReplacedAndThatIsSaid)
{
    const std::string strOld = "[Options]\nLanguage=1\n";
    WriteFile(strOld);
    // The folder stays writable, so renaming a new file over this one would be allowed. The save
    // fails only if the permission of the file itself is respected.
    fs::permissions(m_strFile, fs::perms::owner_read, fs::perm_options::replace);
    if (::geteuid() != 0 && access(m_strFile.c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore file permissions";
    EXPECT_EQ(ChangeLanguageAsAnOrdinaryUser(), "Settings not saved to " + m_strFile + ": Permission denied\n");
    EXPECT_EQ(ReadFile(), strOld);
    EXPECT_EQ(Files(), std::vector<std::string> { "quarrix.ini" });
}

TEST_F(ConfigTest, ReplacingKeepsTheFilesPermissionsAndALink)
{
    WriteFile("a=1\n");
    fs::permissions(m_strFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    const std::string strLink = (m_dir / "link.ini").string();
    fs::create_symlink(m_strFile, strLink);
    {
        // The save goes through the link and has to reach its target. Renaming a new file onto the
        // link's own name would turn the link into a regular file and leave the target at a=1.
        Config cfg(strLink.c_str());
        cfg.Set("a", "2");
    }
    EXPECT_TRUE(fs::is_symlink(strLink));
    EXPECT_EQ(ReadFile(), "a=2\n");
    // A newly created file takes its permissions from the umask, so the old ones have to be
    // carried over to the replacement.
    EXPECT_EQ(fs::status(m_strFile).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}
