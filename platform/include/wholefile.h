#pragma once
// Small files read and written whole, as a settings file is: read at once within a size bound,
// and replaced at once, so that nobody ever sees half of one.

#include "wintypes.h"

#include <cstddef>
#include <string>

// What ReadFileContents found at the name.
enum class FileRead { done, missing, notRegular, tooLarge, failed };

// Reads the whole named file into strContents when it is a regular file (links followed) of at
// most nLimit bytes. A FIFO, a device or a folder is never read: the name is looked at before
// it is opened, and it is opened without blocking and checked again once open, so nothing in
// its place can hang the caller or feed it for ever. A name that does not exist, or whose folder
// is not a folder, is missing. On failed, errno says why. strContents is empty unless done.
FileRead ReadFileContents(LPCTSTR pszFileName, std::size_t nLimit, std::string& strContents);

// Replaces the named file by nSize bytes at once: they go to a new file in the same folder,
// which is flushed to the disk and then renamed over the old one, so a crash, a kill or a full
// disk leaves either the old file or the new one, never a part. Contents already there are not
// written again, and then nothing is opened for writing. A name that is a link is followed, also
// to a file that does not exist yet, which is then created: the link stays a link. A new file
// gets the usual permissions (0666 less the umask), and under a superuser the owner and group
// of its folder; a replaced one keeps its own, and its owner and group where this process may
// give them (a superuser's run keeps a user's file the user's). One that may not be written is
// not replaced. Temporary files that earlier writers left beside the file when they were killed
// are removed; one that a running writer is still writing is not (a writer holds a lock on its
// temporary file until it has been renamed). Returns FALSE, with the old file untouched and
// errno saying why (EISDIR for a folder, EINVAL for another file that is not a regular file),
// when anything fails.
BOOL ReplaceFileContents(LPCTSTR pszFileName, const void* pData, std::size_t nSize);

// Removes the temporary files that writers of the named file (links followed) left beside it
// when they were killed before their rename, as ReplaceFileContents does before it writes.
void RemoveLeftTemporaries(LPCTSTR pszFileName);

// Serialises the read-change-write of a file across processes: an advisory lock on the folder
// that holds the file (links followed), taken when the object is made and released when it
// goes. The folder, not the file, is locked because the file is replaced by a new one at every
// write. Another holder is waited for up to nWaitMs, in short sleeps. A folder that cannot be
// opened to be locked (one without read permission) is not locked, and the update goes ahead
// as it would without the lock.
class FileUpdateLock {
public:
    FileUpdateLock(LPCTSTR pszFileName, unsigned nWaitMs);
    ~FileUpdateLock();
    FileUpdateLock(const FileUpdateLock&) = delete;
    FileUpdateLock& operator=(const FileUpdateLock&) = delete;

    // False when another process held the lock for the whole wait.
    bool isHeld() const { return m_bHeld; }

private:
    int m_fd = -1;
    bool m_bHeld = false;
};
