/*
 * Reads files through one stdio stream, opened as binary and read-only whatever flags are passed.
 * The object owns the stream and closes it on Close, on the next Open and on destruction; with no
 * stream, each call returns a failure value or does nothing.
 */
#include "cfile.h"

#include <cstdio>

CFile::CFile() = default;

CFile::CFile(LPCTSTR pszFileName, UINT nOpenFlags)
{
    Open(pszFileName, nOpenFlags);
}

CFile::~CFile()
{
    Close();
}

BOOL CFile::Open(LPCTSTR pszFileName, UINT)
{
    // The old file goes first, so a failed Open leaves no file open.
    Close();
    if (!pszFileName)
        return FALSE;
    m_pFile = std::fopen(pszFileName, "rb");
    return m_pFile != nullptr;
}

void CFile::Close()
{
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

UINT CFile::Read(void* pBuffer, UINT nCount)
{
    if (!m_pFile || !pBuffer || nCount == 0)
        return 0;
    return UINT(std::fread(pBuffer, 1, nCount, m_pFile));
}

LONG CFile::Seek(LONG lOffset, UINT nFrom)
{
    if (!m_pFile)
        return -1;
    // An origin other than current or end counts as the start of the file.
    const int nWhence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    if (std::fseek(m_pFile, lOffset, nWhence) != 0)
        return -1;
    return LONG(std::ftell(m_pFile));
}

LONG CFile::GetPosition() const
{
    if (!m_pFile)
        return -1;
    return LONG(std::ftell(m_pFile));
}

DWORD CFile::GetLength() const
{
    if (!m_pFile)
        return 0;
    // The length is found by seeking to the end, so the position is saved here and restored below.
    const long lPosition = std::ftell(m_pFile);
    if (lPosition < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0)
        return 0;
    const long lLength = std::ftell(m_pFile);
    std::fseek(m_pFile, lPosition, SEEK_SET);
    return lLength < 0 ? 0 : DWORD(lLength);
}
