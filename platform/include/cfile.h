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
    LONG GetPosition() const;           // -1 when not open
    DWORD GetLength() const;            // 0 when not open

private:
    std::FILE* m_pFile = nullptr;
};
