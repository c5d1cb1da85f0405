#include "cfile.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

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
    const int nWhence = nFrom == current ? SEEK_CUR : (nFrom == end ? SEEK_END : SEEK_SET);
    if (std::fseek(m_pFile, lOffset, nWhence) != 0)
        return -1;
    return LONG(std::ftell(m_pFile));
}

namespace {

// Whether the open file holds exactly these bytes.
bool SameContents(std::FILE* pFile, const void* pData, std::size_t nSize)
{
    const auto* pBytes = static_cast<const unsigned char*>(pData);
    unsigned char buffer[4096];
    std::size_t nDone = 0;
    for (;;) {
        const std::size_t nRead = std::fread(buffer, 1, sizeof buffer, pFile);
        if (nRead == 0)
            return nDone == nSize && !std::ferror(pFile);
        if (nRead > nSize - nDone || std::memcmp(buffer, pBytes + nDone, nRead) != 0)
            return false;
        nDone += nRead;
    }
}

} // namespace

BOOL ReplaceFileContents(LPCTSTR pszFileName, const void* pData, std::size_t nSize)
{
    namespace fs = std::filesystem;
    if (!pszFileName || !*pszFileName || (nSize > 0 && !pData))
        return FALSE;
    std::error_code ec;
    fs::path target(pszFileName);
    // A settings file that is a link is replaced where the link points, so the link survives.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        fs::path resolved = fs::weakly_canonical(target, ec);
        if (ec)
            return FALSE;
        target = resolved;
    }
    const fs::file_status oldStatus = fs::status(target, ec);
    if (fs::exists(oldStatus)) {
        if (!fs::is_regular_file(oldStatus))
            return FALSE;
        // A file that may not be written is left alone, as writing it in place would fail;
        // the rename would otherwise replace it regardless of its permissions.
        std::FILE* pProbe = std::fopen(target.c_str(), "r+b");
        if (!pProbe)
            return FALSE;
        // Contents that are already there are not written again: the game rewrites unchanged
        // settings at every start, and the flush to the disk below would cost it its start-up time.
        const bool bSame = SameContents(pProbe, pData, nSize);
        std::fclose(pProbe);
        if (bSame)
            return TRUE;
    }

    // A fresh name beside the target; "x" makes fopen fail rather than reuse an existing file.
    std::mt19937 random(std::random_device {}() ^ unsigned(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::string strTemp;
    std::FILE* pFile = nullptr;
    for (int nTry = 0; nTry < 100 && !pFile; ++nTry) {
        strTemp = target.string() + ".tmp" + std::to_string(random() % 1000000u);
        pFile = std::fopen(strTemp.c_str(), "wbx");
        if (!pFile && errno != EEXIST)
            return FALSE;
    }
    if (!pFile)
        return FALSE;

    bool bOk = nSize == 0 || std::fwrite(pData, 1, nSize, pFile) == nSize;
    bOk = std::fflush(pFile) == 0 && bOk;
    // The new contents must be on the disk before the rename makes them the settings file,
    // or a power cut right after the rename could leave an empty file behind.
    bOk = ::fsync(::fileno(pFile)) == 0 && bOk;
    bOk = std::fclose(pFile) == 0 && bOk;
    if (bOk && fs::exists(oldStatus))
        fs::permissions(strTemp, oldStatus.permissions(), fs::perm_options::replace, ec);
    if (!bOk || std::rename(strTemp.c_str(), target.c_str()) != 0) {
        std::remove(strTemp.c_str());
        return FALSE;
    }
    return TRUE;
}
