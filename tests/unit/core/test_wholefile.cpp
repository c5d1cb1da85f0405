/*
 * Tests reading a whole file within a size limit and replacing a file's contents in one step. Each
 * test builds its own temporary folder with plain files, links, FIFOs and folders, calls
 * ReadFileContents or ReplaceFileContents, and then looks at the result, at errno and at the names
 * left in the folder. The replacing tests also check what must not change: links stay links,
 * identical contents keep their file, and files that belong to others survive the clearing of
 * stale temporary files.
 */
#include "wholefile.h"

#include "child_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class WholeFileTest : public testing::Test {
protected:
    std::string Path(const char* pszName) const { return m_folder.File(pszName); }
    static std::string Contents(const std::string& strPath) { return ReadWholeFile(strPath); }
    // Returns the names directly inside the folder, without descending. A set makes the comparison
    // independent of the order in which the directory is read, and dangling links are listed too.
    std::set<std::string> Names() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.insert(entry.path().filename().string());
        return names;
    }

    TempFolder m_folder { "qrx-wholefile" };
    // Members are initialised in the order of their declaration, so m_folder has to stand above
    // this reference to its path.
    const fs::path& m_dir = m_folder.Path();
};

// Turns the result into text so that a failed expectation prints a readable name instead of a
// number.
const char* Name(FileRead result)
{
    switch (result) {
    case FileRead::done: return "done";
    case FileRead::missing: return "missing";
    case FileRead::notRegular: return "notRegular";
    case FileRead::tooLarge: return "tooLarge";
    case FileRead::failed: return "failed";
    }
    return "?";
}

} // namespace

TEST_F(WholeFileTest, ReadsOnlyRegularFilesWithinTheBound)
{
    // The bound is inclusive: 16 bytes are read, 17 are too large.
    constexpr std::size_t kLimit = 16;
    WriteWholeFile(Path("plain"), "a=1\n");
    WriteWholeFile(Path("empty"), "");
    WriteWholeFile(Path("at-limit"), std::string(kLimit, 'x'));
    WriteWholeFile(Path("over-limit"), std::string(kLimit + 1, 'x'));
    fs::create_directory(Path("folder"));
    // No process has this FIFO open for writing, so a plain blocking open for reading would hang
    // the test.
    ASSERT_EQ(::mkfifo(Path("fifo").c_str(), 0600), 0);
    fs::create_symlink("plain", Path("link"));
    fs::create_symlink("nowhere", Path("dangling"));
    fs::create_symlink("/dev/zero", Path("zero"));
    fs::create_symlink("/dev/full", Path("full"));
    fs::create_symlink("loop-b", Path("loop-a"));
    fs::create_symlink("loop-a", Path("loop-b"));

    // A path that goes on below a plain file counts as missing, like a link to nowhere, whereas
    // links in a circle are a failure. Links are judged by their target: one to a plain file is
    // read, one to a device is not regular.
    const struct {
        const char* pszName;
        FileRead expected;
        const char* pszContents;
    } cases[] = {
        { "plain", FileRead::done, "a=1\n" },
        { "empty", FileRead::done, "" },
        { "at-limit", FileRead::done, "xxxxxxxxxxxxxxxx" },
        { "over-limit", FileRead::tooLarge, "" },
        { "link", FileRead::done, "a=1\n" },
        { "missing", FileRead::missing, "" },
        { "dangling", FileRead::missing, "" },
        { "plain/below-a-file", FileRead::missing, "" },
        { "folder", FileRead::notRegular, "" },
        { "fifo", FileRead::notRegular, "" },       // opened without blocking, never read
        { "zero", FileRead::notRegular, "" },       // endless
        { "full", FileRead::notRegular, "" },
        { "loop-a", FileRead::failed, "" },
    };
    for (const auto& c : cases) {
        // The old text shows that the output is overwritten in every case, so a caller does not
        // find earlier contents after a failure.
        std::string strContents = "stale";
        const FileRead result = ReadFileContents(Path(c.pszName).c_str(), kLimit, strContents);
        EXPECT_STREQ(Name(result), Name(c.expected)) << c.pszName;
        EXPECT_EQ(strContents, c.pszContents) << c.pszName;
    }
    std::string strContents;
    EXPECT_EQ(ReadFileContents("", kLimit, strContents), FileRead::missing);
    EXPECT_EQ(ReadFileContents(nullptr, kLimit, strContents), FileRead::missing);
}

TEST_F(WholeFileTest, AFileThatMayNotBeReadFailsWithItsReason)
{
    WriteWholeFile(Path("secret"), "a=1\n");
    fs::permissions(Path("secret"), fs::perms::none, fs::perm_options::replace);
    // If a user other than root can read the file despite its empty permissions, the expected
    // error cannot occur. Root is not skipped here, as the read itself happens in the child.
    if (::geteuid() != 0 && ::access(Path("secret").c_str(), R_OK) == 0)
        GTEST_SKIP() << "running with rights that ignore file permissions";
    // The child can hand back just a small exit status, so it packs the error into it: 100 + errno
    // for a failed read, 1 for any other result. This also requires that ReadFileContents leaves
    // errno intact when it returns.
    const ChildRun run = RunInChild([this] {
        std::string strContents;
        const FileRead result = ReadFileContents(Path("secret").c_str(), 1024, strContents);
        ::_exit(result == FileRead::failed ? 100 + errno : 1);
    }, true);
    EXPECT_TRUE(run.bEnded);
    EXPECT_EQ(run.nExitCode, 100 + EACCES);
}

TEST_F(WholeFileTest, IdenticalContentsAreLeftAlone)
{
    // The same bytes again keep the very file (no new one renamed over it); a prefix or a
    // longer text is a change.
    const std::string strPath = Path("settings.ini");
    ASSERT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]\n", 10));
    struct stat before {};
    ASSERT_EQ(::stat(strPath.c_str(), &before), 0);
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]\n", 10));
    struct stat after {};
    ASSERT_EQ(::stat(strPath.c_str(), &after), 0);
    // The same inode number means that the file was not exchanged for a new one.
    EXPECT_EQ(before.st_ino, after.st_ino);

    // These nine bytes match the start of the old ten, so comparing just the common length would
    // miss the change. The eleven bytes below test the opposite direction.
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]", 9));
    EXPECT_EQ(Contents(strPath), "[Options]");
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]\n\n", 11));
    EXPECT_EQ(Contents(strPath), "[Options]\n\n");
}

TEST_F(WholeFileTest, ReplacingSwapsTheWholeFileOrFailsWithTheReason)
{
    const std::string strPath = Path("settings.ini");
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "first\n", 6));
    EXPECT_EQ(Contents(strPath), "first\n");
    // Zero bytes are valid contents: the file becomes empty and is not removed.
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "", 0));
    EXPECT_EQ(Contents(strPath), "");
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "second\n", 7));
    EXPECT_EQ(Contents(strPath), "second\n");

    // A folder or a FIFO in the way, or a missing folder, is a failure that leaves everything
    // as it was.
    const std::string strFolder = Path("folder.ini");
    fs::create_directory(strFolder);
    const std::string strFifo = Path("fifo.ini");
    ASSERT_EQ(::mkfifo(strFifo.c_str(), 0600), 0);
    const struct {
        std::string strPath;
        int nError;
    } failures[] = {
        { strFolder, EISDIR },
        { strFifo, EINVAL },
        { Path("missing/settings.ini"), ENOENT },
        { "", EINVAL },
    };
    for (const auto& f : failures) {
        // Cleared so that a value left by an earlier call cannot pass for the expected reason.
        errno = 0;
        EXPECT_FALSE(ReplaceFileContents(f.strPath.c_str(), "x", 1)) << f.strPath;
        EXPECT_EQ(errno, f.nError) << f.strPath;
    }
    EXPECT_TRUE(fs::is_directory(strFolder));
    EXPECT_TRUE(fs::is_fifo(strFifo));
    // No temporary file is left behind.
    EXPECT_EQ(Names(), (std::set<std::string> { "settings.ini", "folder.ini", "fifo.ini" }));
}

TEST_F(WholeFileTest, ALinkIsFollowedAlsoToAFileThatIsNotThereYet)
{
    // The chain is second-link.ini, quarrix.ini, real/settings.ini, and its last file does not
    // exist yet. Relative targets count from the folder of the link. Renaming a new file over the
    // link itself would destroy the link and leave the real folder empty.
    fs::create_directory(Path("real"));
    fs::create_symlink("real/settings.ini", Path("quarrix.ini"));
    fs::create_symlink("quarrix.ini", Path("second-link.ini"));
    ASSERT_TRUE(ReplaceFileContents(Path("second-link.ini").c_str(), "a=1\n", 4));
    EXPECT_TRUE(fs::is_symlink(Path("quarrix.ini")));
    EXPECT_TRUE(fs::is_symlink(Path("second-link.ini")));
    EXPECT_EQ(Contents(Path("real/settings.ini")), "a=1\n");
    ASSERT_TRUE(ReplaceFileContents(Path("quarrix.ini").c_str(), "a=2\n", 4));
    EXPECT_TRUE(fs::is_symlink(Path("quarrix.ini")));
    EXPECT_EQ(Contents(Path("real/settings.ini")), "a=2\n");

    // A link into a folder that does not exist, and links in a circle, fail and stay links.
    fs::create_symlink("gone/settings.ini", Path("dangling.ini"));
    fs::create_symlink("circle-b.ini", Path("circle-a.ini"));
    fs::create_symlink("circle-a.ini", Path("circle-b.ini"));
    errno = 0;
    EXPECT_FALSE(ReplaceFileContents(Path("dangling.ini").c_str(), "x", 1));
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_FALSE(ReplaceFileContents(Path("circle-a.ini").c_str(), "x", 1));
    EXPECT_EQ(errno, ELOOP);
    for (const char* pszLink : { "dangling.ini", "circle-a.ini", "circle-b.ini" })
        EXPECT_TRUE(fs::is_symlink(Path(pszLink))) << pszLink;
    // The complete list also shows that the failed calls left no temporary file beside the links.
    EXPECT_EQ(Names(), (std::set<std::string> { "real", "quarrix.ini", "second-link.ini", "dangling.ini",
                                                "circle-a.ini", "circle-b.ini" }));
}

TEST_F(WholeFileTest, StaleTemporaryFilesGoButARunningWritersStays)
{
    const std::string strPath = Path("quarrix.ini");
    WriteWholeFile(strPath, "old\n");
    // Names that go are the target's name, ".tmp" and digits; here one and six digits. Letters,
    // seven digits, no digits or another base name are kept.
    for (const char* pszStale : { "quarrix.ini.tmp123456", "quarrix.ini.tmp7" })
        WriteWholeFile(Path(pszStale), "half a fi");
    // Not ours, or not a file: kept.
    for (const char* pszOther : { "quarrix.ini.tmpabc", "quarrix.ini.tmp1234567", "quarrix.ini.tmp", "other.ini.tmp42" })
        WriteWholeFile(Path(pszOther), "x");
    // The name fits the pattern, but a folder is kept, and so is the link below along with its
    // target.
    fs::create_directory(Path("quarrix.ini.tmp99"));
    WriteWholeFile(Path("kept"), "x");
    fs::create_symlink("kept", Path("quarrix.ini.tmp55"));
    // A writer at work holds the lock on its file.
    WriteWholeFile(Path("quarrix.ini.tmp42"), "being writ");
    const int fdRunning = ::open(Path("quarrix.ini.tmp42").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fdRunning, 0);
    // The lock belongs to this open file description, so it also conflicts with a lock tried
    // through a separate open in the same process. It lasts until the descriptor is closed.
    ASSERT_EQ(::flock(fdRunning, LOCK_EX), 0);

    // Everything created above except tmp123456 and tmp7.
    const std::set<std::string> kept { "quarrix.ini", "quarrix.ini.tmpabc", "quarrix.ini.tmp1234567", "quarrix.ini.tmp",
                                       "other.ini.tmp42", "quarrix.ini.tmp99", "kept", "quarrix.ini.tmp55",
                                       "quarrix.ini.tmp42" };
    ASSERT_TRUE(ReplaceFileContents(strPath.c_str(), "new\n", 4));
    EXPECT_EQ(Names(), kept);
    EXPECT_EQ(Contents(strPath), "new\n");
    EXPECT_EQ(Contents(Path("kept")), "x");

    // Once that writer is gone its file is stale too; it goes also when nothing needs writing.
    ::close(fdRunning);
    // Written after the lock is released, so this call has two stale files to clear although the
    // contents are already "new\n".
    WriteWholeFile(Path("quarrix.ini.tmp8"), "half");
    ASSERT_TRUE(ReplaceFileContents(strPath.c_str(), "new\n", 4));
    // tmp8 was never in this set, so the comparison demands that it is gone as well.
    std::set<std::string> after = kept;
    after.erase("quarrix.ini.tmp42");
    EXPECT_EQ(Names(), after);
}
