/*
 * Holds text in a std::string behind an interface of C strings. A null C string counts as empty
 * when it is assigned, appended or compared. The other comparisons are built on the first two,
 * which compare bytes up to the first null character.
 */
#include "cstring.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

CString::CString(TCHAR ch, int nRepeat)
{
    if (nRepeat > 0)
        m_str.assign(std::size_t(nRepeat), ch);
}

CString& CString::operator=(LPCTSTR psz)
{
    m_str = psz ? psz : "";
    return *this;
}

CString& CString::operator+=(const CString& str)
{
    m_str += str.m_str;
    return *this;
}

CString& CString::operator+=(LPCTSTR psz)
{
    if (psz)
        m_str += psz;
    return *this;
}

CString operator+(const CString& a, const CString& b)
{
    return CString(a.m_str + b.m_str);
}

void CString::Format(LPCTSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    va_list argsCopy;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(argsCopy, args);
    const int nLength = std::vsnprintf(nullptr, 0, pszFormat, args);
    va_end(args);
    if (nLength < 0) {
        va_end(argsCopy);
        m_str.clear();
        return;
    }
    // One byte more for the terminator that vsnprintf writes: 5 characters need 6 bytes, and the
    // resize below drops the last.
    std::string strResult(std::size_t(nLength) + 1, '\0');
    std::vsnprintf(strResult.data(), strResult.size(), pszFormat, argsCopy);
    va_end(argsCopy);
    strResult.resize(std::size_t(nLength));
    // The old text is replaced only now, as an argument may point into it.
    m_str.swap(strResult);
}

bool operator==(const CString& a, const CString& b) { return std::strcmp(a, b) == 0; }
bool operator==(const CString& a, LPCTSTR b) { return std::strcmp(a, b ? b : "") == 0; }
bool operator==(LPCTSTR a, const CString& b) { return b == a; }
bool operator!=(const CString& a, const CString& b) { return !(a == b); }
bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
bool operator!=(LPCTSTR a, const CString& b) { return !(b == a); }
