#pragma once
// The class library's string: a value holding UTF-8 bytes. Lengths and indexes count bytes.

#include "wintypes.h"

#include <cstdint>
#include <string>
#include <type_traits>

class CString {
public:
    CString() {}
    CString(const CString& str) = default;
    CString(CString&& str) noexcept = default;
    CString(LPCTSTR psz) : m_str(psz ? psz : "") {}     // a null text gives the empty string
    CString(LPCTSTR pch, int nLength);                  // the first nLength bytes
    CString(TCHAR ch, int nRepeat = 1);                 // ch repeated nRepeat times
    CString(const std::string& str) : m_str(str) {}
    CString& operator=(const CString& str) = default;
    CString& operator=(CString&& str) noexcept = default;
    CString& operator=(LPCTSTR psz);
    CString& operator=(TCHAR ch);

    int GetLength() const { return int(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }

    // Zero-terminated bytes, valid until the string changes.
    operator LPCTSTR() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    // Byte nIndex; an index outside the string gives 0 for reading and is ignored by SetAt.
    TCHAR GetAt(int nIndex) const;
    // Any integer index type, so s[i] never competes with indexing the LPCTSTR conversion.
    template <typename I>
        requires std::is_integral_v<I>
    TCHAR operator[](I nIndex) const
    {
        if constexpr (std::is_signed_v<I>)
            if (nIndex < 0)
                return 0;
        if (std::uintmax_t(nIndex) >= m_str.size())
            return 0;
        return m_str[std::size_t(nIndex)];
    }
    void SetAt(int nIndex, TCHAR ch);

    CString& operator+=(const CString& str);
    CString& operator+=(LPCTSTR psz);
    CString& operator+=(TCHAR ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCTSTR b);
    friend CString operator+(LPCTSTR a, const CString& b);
    friend CString operator+(const CString& a, TCHAR ch);
    friend CString operator+(TCHAR ch, const CString& b);

    // Byte-wise comparison (as strcmp): <0, 0, >0.
    int Compare(LPCTSTR psz) const;
    // As Compare, ASCII letters compared without regard to case.
    int CompareNoCase(LPCTSTR psz) const;

    // Substrings; counts and starts are clamped to the string, so they never fail.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;

    // Index of the first occurrence at or after nStart, or -1.
    int Find(TCHAR ch, int nStart = 0) const;
    int Find(LPCTSTR pszSub, int nStart = 0) const;
    int ReverseFind(TCHAR ch) const;                    // last occurrence, or -1

    void MakeUpper();                                   // ASCII letters only
    void MakeLower();
    void TrimLeft();                                    // blanks, tabs, CR, LF
    void TrimRight();
    void Trim()
    {
        TrimRight();
        TrimLeft();
    }
    int Replace(LPCTSTR pszOld, LPCTSTR pszNew);        // every occurrence; returns how many
    int Remove(TCHAR ch);                               // every occurrence; returns how many

    // printf-style formatting into this string (any length).
    void Format(LPCTSTR pszFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;

    // A writable buffer of at least nMinLength bytes plus the terminator; ReleaseBuffer takes
    // the length from the terminator (nNewLength -1) or from nNewLength.
    LPTSTR GetBuffer(int nMinLength);
    void ReleaseBuffer(int nNewLength = -1);

private:
    std::string m_str;
};

bool operator==(const CString& a, const CString& b);
bool operator==(const CString& a, LPCTSTR b);
bool operator==(LPCTSTR a, const CString& b);
bool operator!=(const CString& a, const CString& b);
bool operator!=(const CString& a, LPCTSTR b);
bool operator!=(LPCTSTR a, const CString& b);
bool operator<(const CString& a, const CString& b);
bool operator>(const CString& a, const CString& b);
bool operator<=(const CString& a, const CString& b);
bool operator>=(const CString& a, const CString& b);
