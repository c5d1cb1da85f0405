#pragma once
// The class library's binary file: open by name, read, seek. Failures are reported by
// return values (FALSE from Open, a short count from Read), never by exceptions.

#include "wintypes.h"

#include <cstdio>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        typeBinary = 0x8000,    // accepted; files are always binary here
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens like Open; test with IsOpen afterwards.
    CFile(LPCTSTR pszFileName, UINT nOpenFlags);
    virtual ~CFile();                   // closes the file if open
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens an existing file for reading. Returns FALSE on failure.
    virtual BOOL Open(LPCTSTR pszFileName, UINT nOpenFlags);
    virtual void Close();
    BOOL IsOpen() const { return m_pFile != nullptr; }

    // Reads up to nCount bytes; returns how many were read (0 at the end or when not open).
    virtual UINT Read(void* pBuffer, UINT nCount);
    // Moves the position; returns the new position, or -1 when it cannot be moved.
    virtual LONG Seek(LONG lOffset, UINT nFrom);

private:
    std::FILE* m_pFile = nullptr;
};

// Replaces the named file by nSize bytes at once: they go to a new file in the same folder,
// which is flushed to the disk and then renamed over the old one, so a crash, a kill or a full
// disk leaves either the old file or the new one, never a part. A new file gets the usual
// permissions (0666 less the umask), a replaced one keeps its own, and one that may not be
// written is not replaced. Returns FALSE, with the old file untouched, when anything fails.
BOOL ReplaceFileContents(LPCTSTR pszFileName, const void* pData, std::size_t nSize);
