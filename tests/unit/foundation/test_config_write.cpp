// How Config stores its changes when other processes, other owners and the size bound are
// involved: several copies changing the file at once, a superuser's run on a user's file, a
// lock held elsewhere, contents that would pass the bound, and the folders it makes.

#include "Config.h"

#include "child_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ConfigWriteTest : public testing::Test {
protected:
    TempFolder m_folder { "qrx-config-write" };
    const fs::path& m_dir = m_folder.Path();
    std::string m_strFile = m_folder.File("quarrix.ini");
};

// Another process's lock on the settings folder, as a second copy of the game holds it while
// it writes.
class HeldFolderLock {
public:
    explicit HeldFolderLock(const fs::path& folder)
        : m_fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        EXPECT_GE(m_fd, 0);
        EXPECT_EQ(::flock(m_fd, LOCK_EX | LOCK_NB), 0);
    }
    ~HeldFolderLock() { ::close(m_fd); }
    HeldFolderLock(const HeldFolderLock&) = delete;
    HeldFolderLock& operator=(const HeldFolderLock&) = delete;

private:
    int m_fd;
};

} // namespace

// Copies that read the file, then all store a change of their own at the same moment: every
// change is in the file afterwards, and the entries that were there stay.
TEST_F(ConfigWriteTest, CopiesChangingTheFileAtOnceLoseNothing)
{
    WriteWholeFile(m_strFile, "[Options]\nLanguage=1\n");
    constexpr int nCopies = 24;
    int aGate[2];
    ASSERT_EQ(::pipe(aGate), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < nCopies; ++i) {
        const pid_t pid = ::fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            ::close(aGate[1]);
            {
                Config cfg(m_strFile.c_str());
                cfg.SetSection("Copies");
                cfg.Set(RefString(("copy" + std::to_string(i)).c_str()), RefString(i));
                // Everybody has read the file before anybody writes.
                char ch;
                if (::read(aGate[0], &ch, 1) != 0)
                    ::_exit(3);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    ::close(aGate[0]);
    ::close(aGate[1]);      // opens the gate for all at once
    for (pid_t pid : children) {
        int nStatus = 0;
        ASSERT_EQ(::waitpid(pid, &nStatus, 0), pid);
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    }
    Config reread(m_strFile.c_str());
    reread.SetSection("Copies");
    for (int i = 0; i < nCopies; ++i)
        EXPECT_EQ(reread.GetInt(RefString(("copy" + std::to_string(i)).c_str()), -1), i) << "copy " << i << " lost";
    reread.SetSection("Options");
    EXPECT_EQ(reread.GetInt("Language", -1), 1);
}

// A copy that cannot have the lock gives up after a short wait, says so and leaves the file.
TEST_F(ConfigWriteTest, ALockHeldElsewhereLeavesTheFileAndSaysSo)
{
    const std::string strOld = "[Options]\nLanguage=1\n";
    WriteWholeFile(m_strFile, strOld);
    const HeldFolderLock held(m_dir);
    const ChildRun run = RunInChild([this] {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(0));
    }, false, 20);
    EXPECT_TRUE(run.bEnded && run.nExitCode == 0);
    EXPECT_EQ(run.strStderr, "Settings not saved to " + m_strFile + ": another process kept it locked for more than 1 s\n");
    EXPECT_EQ(ReadWholeFile(m_strFile), strOld);
}

// A Write is done with its changes, whether they were in the file already or could not be
// stored: a second Write of the same object, after another writer stored a newer value, makes
// none of them again. A failure is told once.
TEST_F(ConfigWriteTest, ASecondWriteMakesNoOldChangeAgain)
{
    struct Case {
        const char* pszLabel;
        int nFirst;             // the value the first object sets
        bool bLockHeld;         // while its first Write runs
        const char* pszTold;    // by the whole run
    };
    const std::string strLocked = "Settings not saved to " + m_strFile + ": another process kept it locked for more than 1 s\n";
    const Case aCases[] = {
        { "the change is in the file already", 1, false, "" },
        { "the change cannot be stored", 0, true, strLocked.c_str() },
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszLabel);
        WriteWholeFile(m_strFile, "[Options]\nLanguage=1\n");
        const ChildRun run = RunInChild([this, &c] {
            Config first(m_strFile.c_str());
            first.SetSection("Options");
            first.Set("Language", RefString(c.nFirst));
            if (c.bLockHeld) {
                const HeldFolderLock held(m_dir);
                first.Write();
            } else {
                first.Write();
            }
            Config other(m_strFile.c_str());
            other.SetSection("Options");
            other.Set("Language", RefString(2));
            other.Write();
        }, false, 20);      // first ends here and writes again
        EXPECT_TRUE(run.bEnded && run.nExitCode == 0);
        EXPECT_EQ(run.strStderr, c.pszTold);
        EXPECT_EQ(ReadWholeFile(m_strFile), "[Options]\nLanguage=2\n");
    }
}

// A file without the entry, just under the bound: adding it would make a file that no later
// start could read, so the old file stays and one line says why.
TEST_F(ConfigWriteTest, ContentsPastTheReadBoundAreNotWritten)
{
    std::string strOld = "[Options]\nBlob=";
    strOld += std::string(Config::s_nMaxFileSize - strOld.size() - 8, 'x') + "\n";
    WriteWholeFile(m_strFile, strOld);
    const ChildRun run = RunInChild([this] {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(0));
    });
    EXPECT_TRUE(run.bEnded && run.nExitCode == 0);
    EXPECT_EQ(run.strStderr, "Settings not saved to " + m_strFile + ": the new contents would be larger than 1 MiB\n");
    EXPECT_EQ(ReadWholeFile(m_strFile), strOld);
    // Within the bound it is written as ever.
    {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Blob", "short");
    }
    EXPECT_EQ(ReadWholeFile(m_strFile), "[Options]\nBlob=short\n");
}

// A superuser's run (sudo -E quarrix) replaces the user's file with one that is still the
// user's, with the user's group and mode.
TEST_F(ConfigWriteTest, ASuperusersRunKeepsTheFilesOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give a file to another user";
    constexpr uid_t nUser = 4321;
    constexpr gid_t nGroup = 4322;
    WriteWholeFile(m_strFile, "[Options]\nLanguage=1\n");
    ASSERT_EQ(::chown(m_strFile.c_str(), nUser, nGroup), 0);
    ASSERT_EQ(::chmod(m_strFile.c_str(), 0640), 0);
    {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(0));
    }
    EXPECT_EQ(ReadWholeFile(m_strFile), "[Options]\nLanguage=0\n");
    struct stat st {};
    ASSERT_EQ(::stat(m_strFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nUser);
    EXPECT_EQ(st.st_gid, nGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A superuser's run on a user's configuration folder where the game's folder and file are not
// there yet makes them the user's too: one of root's would shut the user out of them.
TEST_F(ConfigWriteTest, ASuperusersRunMakesFoldersAndFileInAUsersFolderTheUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give a file to another user";
    constexpr uid_t nUser = 4321;
    constexpr gid_t nGroup = 4322;
    const fs::path home = m_dir / "home";
    ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
    ASSERT_EQ(::chown(home.c_str(), nUser, nGroup), 0);
    const fs::path file = home / ".config" / "quarrix" / "quarrix.ini";
    {
        Config cfg(file.c_str());
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(0));
    }
    EXPECT_EQ(ReadWholeFile(file.string()), "[Options]\nLanguage=0\n");
    for (const fs::path& made : { home / ".config", home / ".config" / "quarrix", file }) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nUser) << made;
        EXPECT_EQ(st.st_gid, nGroup) << made;
    }
}

// The game stores its language at every start: a file that may not be written but already
// holds that is fine, and nothing is said.
TEST_F(ConfigWriteTest, AReadOnlyFileThatHoldsTheChangeAlreadySaysNothing)
{
    const std::string strOld = "[Options]\nLanguage=1\n";
    WriteWholeFile(m_strFile, strOld);
    ASSERT_EQ(::chmod(m_strFile.c_str(), 0444), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(m_dir.c_str(), kNobody, kNobody), 0);
    }
    const ChildRun run = RunInChild([this] {
        Config cfg(m_strFile.c_str());
        cfg.Remove("Language");
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(1));
    }, true);
    EXPECT_TRUE(run.bEnded && run.nExitCode == 0);
    EXPECT_EQ(run.strStderr, "");
    EXPECT_EQ(ReadWholeFile(m_strFile), strOld);
}

// The folders made for the file are private (0700), and one that cannot be made is reported
// with the real reason.
TEST_F(ConfigWriteTest, FoldersAreMadePrivateAndAFailureSaysWhy)
{
    const fs::path file = m_dir / "config" / "quarrix" / "quarrix.ini";
    const mode_t nOldMask = ::umask(022);
    {
        Config cfg(file.c_str());
        cfg.Set("Language", RefString(0));
    }
    ::umask(nOldMask);
    EXPECT_EQ(ReadWholeFile(file.string()), "Language=0\n");
    for (const fs::path& folder : { m_dir / "config", m_dir / "config" / "quarrix" }) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }

    const fs::path locked = m_dir / "locked";
    ASSERT_EQ(::mkdir(locked.c_str(), 0555), 0);
    if (::geteuid() == 0) {
        for (const fs::path& folder : { m_dir, locked })
            ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    }
    const std::string strBelow = (locked / "quarrix" / "quarrix.ini").string();
    const ChildRun run = RunInChild([&strBelow] {
        Config cfg(strBelow.c_str());
        cfg.Set("Language", RefString(0));
    }, true);
    EXPECT_TRUE(run.bEnded && run.nExitCode == 0);
    EXPECT_EQ(run.strStderr, "Settings not saved to " + strBelow + ": Permission denied\n");

    const fs::path blocker = m_dir / "blocker";
    WriteWholeFile(blocker.string(), "a file where a folder should be");
    const std::string strBlocked = (blocker / "quarrix" / "quarrix.ini").string();
    const ChildRun blocked = RunInChild([&strBlocked] {
        Config cfg(strBlocked.c_str());
        cfg.Set("Language", RefString(0));
    });
    EXPECT_EQ(blocked.strStderr, "Settings not saved to " + strBlocked + ": Not a directory\n");
}
