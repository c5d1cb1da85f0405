#pragma once
// The class library's string: a value holding UTF-8 bytes. Lengths count bytes.

#include "wintypes.h"

#include <string>

class CString {
public:
    CString() {}
    CString(const CString& str) = default;
    CString(CString&& str) noexcept = default;
    CString(LPCTSTR psz) : m_str(psz ? psz : "") {}     // a null text gives the empty string
    CString(TCHAR ch, int nRepeat = 1);                 // ch repeated nRepeat times
    CString(const std::string& str) : m_str(str) {}
    CString& operator=(const CString& str) = default;
    CString& operator=(CString&& str) noexcept = default;
    CString& operator=(LPCTSTR psz);

    int GetLength() const { return int(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Zero-terminated bytes, valid until the string changes.
    operator LPCTSTR() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& str);
    CString& operator+=(LPCTSTR psz);
    friend CString operator+(const CString& a, const CString& b);

    // printf-style formatting into this string (any length).
    void Format(LPCTSTR pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

private:
    std::string m_str;
};

// Byte-wise equality, as strcmp compares (declared so that no comparison falls back to comparing
// the converted pointers).
bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
