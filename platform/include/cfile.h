#pragma once
// The class library's binary file: open by name, read, write, seek. Failures are reported by
// return values (FALSE from Open, a short count from Read), never by exceptions.

#include "wintypes.h"

#include <cstdio>

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        shareDenyWrite = 0x0020,
        shareExclusive = 0x0010,
        modeNoTruncate = 0x2000,
        modeCreate = 0x1000,    // creates the file, emptying an existing one unless modeNoTruncate
        typeText = 0x4000,      // accepted; files are always binary here
        typeBinary = 0x8000,
    };
    enum SeekPosition { begin = 0, current = 1, end = 2 };

    CFile();
    // Opens like Open; test with IsOpen afterwards.
    CFile(LPCTSTR pszFileName, UINT nOpenFlags);
    virtual ~CFile();                   // closes the file if open
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Opens the named file. Without modeCreate the file must exist. Returns FALSE on failure.
    virtual BOOL Open(LPCTSTR pszFileName, UINT nOpenFlags);
    virtual void Close();
    BOOL IsOpen() const { return m_pFile != nullptr; }

    // Reads up to nCount bytes; returns how many were read (0 at the end or when not open).
    virtual UINT Read(void* pBuffer, UINT nCount);
    // Writes nCount bytes; returns FALSE when not all could be written.
    virtual BOOL Write(const void* pBuffer, UINT nCount);
    // Moves the position; returns the new position, or -1 when it cannot be moved.
    virtual LONG Seek(LONG lOffset, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    LONG SeekToEnd() { return Seek(0, end); }
    LONG GetPosition() const;           // -1 when not open
    DWORD GetLength() const;            // 0 when not open
    virtual void Flush();

private:
    std::FILE* m_pFile = nullptr;
};
