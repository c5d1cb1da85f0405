// The folders a superuser's run makes for the settings in a user's folder, when the user swaps
// a folder just made for a link before it is given to the user.

#include "configfolder.h"

#include "environment_variable.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The folder that mkdir, right after making it, replaces with a link to s_strLinkTarget, as the
// owner of the folder above could do between the making and the giving away.
std::string s_strSwapped;
std::string s_strLinkTarget;

} // namespace

// This test program's mkdir, which MakeConfigFolder calls: the system's, then the swap.
extern "C" int mkdir(const char* pszPath, mode_t nMode) noexcept
{
    const int nResult = int(::syscall(SYS_mkdirat, AT_FDCWD, pszPath, nMode));
    if (nResult == 0 && !s_strSwapped.empty() && s_strSwapped == pszPath) {
        s_strSwapped.clear();
        if (::rmdir(pszPath) != 0 || ::symlink(s_strLinkTarget.c_str(), pszPath) != 0)
            ADD_FAILURE() << "cannot swap " << pszPath << " for a link";
    }
    return nResult;
}

// Whatever the link points at stays root's: a file of root's (think of /etc/shadow) and a
// folder of root's.
TEST(ConfigFolderTest, AFolderSwappedForALinkGivesNothingAway)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs the superuser to give a folder to another user";
    constexpr uid_t nUser = 4321;
    constexpr gid_t nGroup = 4322;
    for (const bool bFolder : { false, true }) {
        SCOPED_TRACE(bFolder ? "a link to a folder" : "a link to a file");
        TempFolder folder("qrx-configfolder");
        const fs::path secret = folder.Path() / "secret";
        if (bFolder)
            ASSERT_EQ(::syscall(SYS_mkdirat, AT_FDCWD, secret.c_str(), 0700), 0);
        else
            WriteWholeFile(secret.string(), "root:*:19000:0:99999:7:::\n");
        const fs::path home = folder.Path() / "home";
        ASSERT_EQ(::syscall(SYS_mkdirat, AT_FDCWD, home.c_str(), 0755), 0);
        ASSERT_EQ(::chown(home.c_str(), nUser, nGroup), 0);

        const std::string strMade = (home / "quarrix").string();
        s_strSwapped = strMade;
        s_strLinkTarget = secret.string();
        EXPECT_TRUE(MakeConfigFolder(strMade));
        EXPECT_TRUE(s_strSwapped.empty()) << "mkdir never made the folder";
        s_strSwapped.clear();

        struct stat st {};
        ASSERT_EQ(::stat(secret.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_gid, 0u);
    }
}

TEST(ConfigFolderTest, SettingsAndCacheFoldersFollowTheirVariablesElseTheHome)
{
    struct Case {
        const char* label;
        const char* xdg;  // the folder's variable; null: unset
        const char* home;
        std::string config;
        std::string cache;
    };
    const Case cases[] = {
        { "absolute variables", "/tmp/x", "/home/u", "/tmp/x/quarrix", "/tmp/x/quarrix" },
        { "no variables", nullptr, "/home/u", "/home/u/.config/quarrix", "/home/u/.cache/quarrix" },
        { "relative variables are ignored", "x", "/home/u", "/home/u/.config/quarrix", "/home/u/.cache/quarrix" },
    };
    // The test's own environment comes back afterwards.
    const EnvironmentVariable home("HOME", std::getenv("HOME"));
    const EnvironmentVariable config("XDG_CONFIG_HOME", std::getenv("XDG_CONFIG_HOME"));
    const EnvironmentVariable cache("XDG_CACHE_HOME", std::getenv("XDG_CACHE_HOME"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        for (const char* pszVariable : { "XDG_CONFIG_HOME", "XDG_CACHE_HOME" }) {
            if (c.xdg)
                ::setenv(pszVariable, c.xdg, 1);
            else
                ::unsetenv(pszVariable);
        }
        ::setenv("HOME", c.home, 1);
        EXPECT_EQ(UserConfigFolder("quarrix"), c.config);
        EXPECT_EQ(UserCacheFolder("quarrix"), c.cache);
    }
}
