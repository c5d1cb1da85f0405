#include "configfolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

// The real user's home folder in the password database, or empty.
std::string PasswordDatabaseHome()
{
    const long nSuggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(nSuggested > 0 ? std::size_t(nSuggested) : 1024);
    for (;;) {
        passwd entry {};
        passwd* pFound = nullptr;
        const int nError = ::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &pFound);
        // ERANGE means the buffer is too small: it doubles, 1024 to 2048 and on, until it has
        // reached 1 MiB; after that the error gives an empty result.
        if (nError == ERANGE && buffer.size() < (1u << 20)) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (nError != 0 || pFound == nullptr || pFound->pw_dir == nullptr)
            return {};
        // pw_dir points into the local buffer, so it is copied into the returned string before the
        // buffer goes.
        return pFound->pw_dir;
    }
}

// A folder that a superuser's run has made in a user's folder becomes the user's, as one of
// root's (0700) would shut the user out of the user's own settings. The folder is opened without
// following a link and given away through that descriptor, so a name that the parent's owner
// swapped for a link meanwhile gives away nothing: it must still be a folder of this process's.
// The owner to give is that of the folder it sits in now. Returns whether the folder changed
// hands.
bool GiveToParentsOwner(const char* pszFolder)
{
    if (::geteuid() != 0)
        return false;
    const int fd = ::open(pszFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat made {}, parent {};
    const bool bOurs = ::fstat(fd, &made) == 0 && S_ISDIR(made.st_mode) && made.st_uid == ::geteuid();
    const bool bOtherOwner = bOurs && ::fstatat(fd, "..", &parent, 0) == 0
        && (parent.st_uid != made.st_uid || parent.st_gid != made.st_gid);
    const bool bGiven = bOtherOwner && ::fchown(fd, parent.st_uid, parent.st_gid) == 0;
    ::close(fd);
    return bGiven;
}

// $<variable>/<program> when the variable holds an absolute path, else <home>/<inHome>/<program>.
std::string UserFolder(const char* pszVariable, const char* pszInHome, const char* pszProgram)
{
    const char* pszXdg = std::getenv(pszVariable);
    if (pszXdg != nullptr && pszXdg[0] == '/')
        return std::string(pszXdg) + "/" + pszProgram;
    const char* pszHome = std::getenv("HOME");
    std::string strHome = pszHome != nullptr ? pszHome : "";
    if (strHome.empty())
        strHome = PasswordDatabaseHome();
    if (strHome.empty())
        return {};
    return strHome + "/" + pszInHome + "/" + pszProgram;
}

} // namespace

std::string UserConfigFolder(const char* pszProgram)
{
    return UserFolder("XDG_CONFIG_HOME", ".config", pszProgram);
}

std::string UserCacheFolder(const char* pszProgram)
{
    return UserFolder("XDG_CACHE_HOME", ".cache", pszProgram);
}

bool MakeConfigFolder(const std::string& strFolder)
{
    if (strFolder.empty()) {
        errno = ENOENT;
        return false;
    }
    auto made = [](const char* pszFolder) {
        if (::mkdir(pszFolder, 0700) == 0) {
            // A folder that stays root's takes the write that follows all the same.
            GiveToParentsOwner(pszFolder);
            return true;
        }
        if (errno != EEXIST)
            return false;
        struct stat st {};
        if (::stat(pszFolder, &st) == 0 && S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    };
    if (made(strFolder.c_str()))
        return true;
    if (errno != ENOENT)
        return false;
    // Only the folders that are missing are made, from the top down.
    const std::size_t nSlash = strFolder.find_last_of('/', strFolder.find_last_not_of('/'));
    if (nSlash == std::string::npos || nSlash == 0) {
        errno = ENOENT;
        return false;
    }
    return MakeConfigFolder(strFolder.substr(0, nSlash)) && made(strFolder.c_str());
}
