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
// written again. A name that is a link is followed, also to a file that does not exist yet,
// which is then created: the link stays a link. A new file gets the usual permissions (0666
// less the umask), a replaced one keeps its own, and one that may not be written is not
// replaced. Temporary files that earlier writers left beside the file when they were killed
// are removed; one that a running writer is still writing is not (a writer holds a lock on its
// temporary file until it has been renamed). Returns FALSE, with the old file untouched and
// errno saying why (EISDIR for a folder, EINVAL for another file that is not a regular file),
// when anything fails.
BOOL ReplaceFileContents(LPCTSTR pszFileName, const void* pData, std::size_t nSize);
