#include "wholefile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Closes the descriptor when it goes, keeping errno as it was, so a failure's reason survives.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0) {
            const int nError = errno;
            ::close(m_fd);
            errno = nError;
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens for reading without blocking, as a FIFO would block until it has a writer.
int OpenToRead(const char* pszPath, int nExtraFlags = 0)
{
    return ::open(pszPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | nExtraFlags);
}

// Whether the open file holds exactly these bytes.
bool SameContents(int fd, const void* pData, std::size_t nSize)
{
    const auto* pBytes = static_cast<const unsigned char*>(pData);
    unsigned char buffer[4096];
    std::size_t nDone = 0;
    for (;;) {
        const ssize_t nRead = ::read(fd, buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead <= 0)
            return nRead == 0 && nDone == nSize;
        if (std::size_t(nRead) > nSize - nDone || std::memcmp(buffer, pBytes + nDone, std::size_t(nRead)) != 0)
            return false;
        nDone += std::size_t(nRead);
    }
}

bool WriteAll(int fd, const void* pData, std::size_t nSize)
{
    const auto* pBytes = static_cast<const char*>(pData);
    while (nSize > 0) {
        const ssize_t nWritten = ::write(fd, pBytes, nSize);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        pBytes += nWritten;
        nSize -= std::size_t(nWritten);
    }
    return true;
}

// The file a name stands for, with every link followed, also a last link to a file that does
// not exist. False, with errno, when a link cannot be read or the links go round in circles.
bool FollowLinks(const fs::path& name, fs::path& target)
{
    target = name;
    for (int nLinks = 0; nLinks < 40; ++nLinks) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        std::error_code ec;
        const fs::path next = fs::read_symlink(target, ec);
        if (ec) {
            errno = ec.value();
            return false;
        }
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    errno = ELOOP;
    return false;
}

constexpr const char* kTempInfix = ".tmp";

// Whether a name in the folder is one of our temporary files for the file: its name, ".tmp"
// and the one to six digits of the random number.
bool IsTemporaryName(const std::string& strName, const std::string& strPrefix)
{
    if (strName.size() <= strPrefix.size() || strName.size() > strPrefix.size() + 6
        || strName.compare(0, strPrefix.size(), strPrefix) != 0)
        return false;
    for (std::size_t i = strPrefix.size(); i < strName.size(); ++i)
        if (strName[i] < '0' || strName[i] > '9')
            return false;
    return true;
}

// Removes the temporary files beside the target that killed writers left behind. A running
// writer holds its lock until its file is renamed, so a file whose lock can be taken is stale;
// the name must still be that file once locked, as a writer may have renamed it meanwhile.
void RemoveStaleTemporaries(const fs::path& target)
{
    const std::string strPrefix = target.filename().string() + kTempInfix;
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string strName = it->path().filename().string();
        if (!IsTemporaryName(strName, strPrefix))
            continue;
        const Descriptor file(OpenToRead(it->path().c_str(), O_NOFOLLOW));
        struct stat opened {}, named {};
        if (file.Get() < 0 || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode))
            continue;
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        if (::lstat(it->path().c_str(), &named) == 0 && SameFile(opened, named))
            ::unlink(it->path().c_str());
    }
}

// Creates a temporary file of a fresh name beside the target and locks it; -1 with errno when
// none can be made. A file that a cleaner removed before the lock was ours is given up and
// another name is tried.
int CreateLockedTemporary(const fs::path& target, std::string& strTemp)
{
    std::mt19937 random(std::random_device {}() ^ unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    for (int nTry = 0; nTry < 100; ++nTry) {
        strTemp = target.string() + kTempInfix + std::to_string(random() % 1000000u);
        const int fd = ::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        struct stat opened {}, named {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(strTemp.c_str(), &named) == 0
            && SameFile(opened, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the new file the old one's owner and group where this process may: a superuser gives
// both, an ordinary user at most a group of its own. What may not be given stays this process's.
void KeepOwner(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || now.st_gid == old.st_gid)
        return;
    if (::fchown(fd, uid_t(-1), old.st_gid) != 0)
        return;     // the group stays this process's too
}

} // namespace

FileRead ReadFileContents(LPCTSTR pszFileName, std::size_t nLimit, std::string& strContents)
{
    strContents.clear();
    if (pszFileName == nullptr || *pszFileName == '\0')
        return FileRead::missing;
    // Looked at before opening, as opening a device can have effects of its own.
    struct stat st {};
    if (::stat(pszFileName, &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::missing : FileRead::failed;
    if (!S_ISREG(st.st_mode))
        return FileRead::notRegular;
    const Descriptor file(OpenToRead(pszFileName));
    if (file.Get() < 0)
        return errno == ENOENT || errno == ENOTDIR ? FileRead::missing : FileRead::failed;
    // The name may have been given to something else in between: what was opened counts.
    if (::fstat(file.Get(), &st) != 0)
        return FileRead::failed;
    if (!S_ISREG(st.st_mode))
        return FileRead::notRegular;
    if (st.st_size < 0 || std::uintmax_t(st.st_size) > nLimit)
        return FileRead::tooLarge;

    // Read on to one byte past the bound, to notice a file that grew since fstat.
    std::string strRead;
    strRead.reserve(std::size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t nRead = ::read(file.Get(), buffer, sizeof buffer);
        if (nRead < 0 && errno == EINTR)
            continue;
        if (nRead < 0)
            return FileRead::failed;
        if (nRead == 0)
            break;
        strRead.append(buffer, std::size_t(nRead));
        if (strRead.size() > nLimit)
            return FileRead::tooLarge;
    }
    strContents = std::move(strRead);
    return FileRead::done;
}

BOOL ReplaceFileContents(LPCTSTR pszFileName, const void* pData, std::size_t nSize)
{
    if (pszFileName == nullptr || *pszFileName == '\0' || (nSize > 0 && pData == nullptr)) {
        errno = EINVAL;
        return FALSE;
    }
    // A settings file that is a link is replaced where the link points, so the link survives.
    fs::path target;
    if (!FollowLinks(pszFileName, target))
        return FALSE;
    RemoveStaleTemporaries(target);

    struct stat old {};
    const bool bExists = ::stat(target.c_str(), &old) == 0;
    if (!bExists && errno != ENOENT)
        return FALSE;
    if (bExists) {
        if (!S_ISREG(old.st_mode)) {
            errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
            return FALSE;
        }
        // Contents that are already there are not written again: the game rewrites unchanged
        // settings at every start, and the flush to the disk below would cost it its start-up
        // time. They are compared through a descriptor opened for reading only, so a read-only
        // file that already holds them is fine.
        const Descriptor current(OpenToRead(target.c_str()));
        if (current.Get() >= 0 && SameContents(current.Get(), pData, nSize))
            return TRUE;
        // A file that may not be written is left alone, as writing it in place would fail;
        // the rename would otherwise replace it regardless of its permissions.
        const Descriptor probe(::open(target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (probe.Get() < 0)
            return FALSE;
    }

    std::string strTemp;
    const Descriptor temp(CreateLockedTemporary(target, strTemp));
    if (temp.Get() < 0)
        return FALSE;
    // The new contents must be on the disk before the rename makes them the settings file,
    // or a power cut right after the rename could leave an empty file behind. The lock is held
    // until the descriptor closes, after the rename.
    bool bOk = WriteAll(temp.Get(), pData, nSize);
    if (bOk && bExists) {
        // The owner first: giving a file away clears its set-id bits, which the mode then restores.
        KeepOwner(temp.Get(), old);
        (void)::fchmod(temp.Get(), old.st_mode & 07777);
    } else if (bOk && ::geteuid() == 0) {
        // A new file that a superuser's run makes in a user's folder is the user's, as a file
        // of root's there would shut the user out of the user's own settings.
        struct stat folder {};
        if (::stat(target.has_parent_path() ? target.parent_path().c_str() : ".", &folder) == 0)
            KeepOwner(temp.Get(), folder);
    }
    bOk = bOk && ::fsync(temp.Get()) == 0 && ::rename(strTemp.c_str(), target.c_str()) == 0;
    if (!bOk) {
        const int nError = errno;
        ::unlink(strTemp.c_str());
        errno = nError;
        return FALSE;
    }
    return TRUE;
}

void RemoveLeftTemporaries(LPCTSTR pszFileName)
{
    fs::path target;
    if (pszFileName != nullptr && *pszFileName != '\0' && FollowLinks(pszFileName, target))
        RemoveStaleTemporaries(target);
}

FileUpdateLock::FileUpdateLock(LPCTSTR pszFileName, unsigned nWaitMs)
{
    fs::path target;
    if (pszFileName == nullptr || !FollowLinks(pszFileName, target)) {
        m_bHeld = true;     // nothing to lock: the write that follows fails and says why
        return;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_bHeld = true;
        return;
    }
    // flock has no timeout: the lock is tried again after sleeps that grow to 16 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nWaitMs);
    unsigned nSleepMs = 1;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_bHeld = true;
            return;
        }
        const int nError = errno;
        if (nError == EINTR)
            continue;
        // A lock that cannot be had for another reason than a holder (a file system without
        // locks) does not stop the update either.
        if (nError != EWOULDBLOCK) {
            m_bHeld = true;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(nSleepMs));
        nSleepMs = nSleepMs < 16 ? nSleepMs * 2 : 16;
    }
    ::close(m_fd);
    m_fd = -1;
}

FileUpdateLock::~FileUpdateLock()
{
    if (m_fd >= 0) {
        const int nError = errno;
        ::close(m_fd);      // releases the lock
        errno = nError;
    }
}
