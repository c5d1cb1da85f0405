#include "CStringEx.h"

#include "refobj.h"

#include <cctype>
#include <climits>
#include <cstdlib>

CStringEx::CStringEx(int n)
{
    Format("%d", n);
}

CStringEx::CStringEx(unsigned int n)
{
    Format("%u", n);
}

// long and unsigned long are the 32-bit int and unsigned int of the platform the program was
// written for: a wider value is taken as the 32-bit value it converts to.
CStringEx::CStringEx(long n)
    : CStringEx(static_cast<int>(n))
{
}

CStringEx::CStringEx(unsigned long n)
    : CStringEx(static_cast<unsigned int>(n))
{
}

CStringEx::CStringEx(double x, int nDigits)
    : CString(RefString(x, nDigits).GetString())
{
}

CStringEx::CStringEx(float x, int nDigits)
    : CStringEx(double(x), nDigits)
{
}

int CStringEx::ToInt() const
{
    return std::atoi(*this);
}

long CStringEx::ToLong() const
{
    return std::atoi(*this);
}

unsigned int CStringEx::ToUInt() const
{
    // strtoul's rule for a 32-bit result: a magnitude beyond the range gives the largest value
    // instead of wrapping, and a leading "-" negates the magnitude in unsigned arithmetic.
    const char* p = *this;
    while (std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    const bool bNegative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (*p < '0' || *p > '9')
        return 0;
    const unsigned long long nMagnitude = std::strtoull(p, nullptr, 10);
    if (nMagnitude > UINT_MAX)
        return UINT_MAX;
    const unsigned int n = static_cast<unsigned int>(nMagnitude);
    return bNegative ? 0u - n : n;
}

unsigned long CStringEx::ToULong() const
{
    return ToUInt();
}

double CStringEx::ToDouble() const
{
    return std::strtod(*this, nullptr);
}

float CStringEx::ToFloat() const
{
    return static_cast<float>(std::strtod(*this, nullptr));
}

CStringEx& CStringEx::Pad(int nWidth, char chFill, bool bAtEnd)
{
    const int nAdd = nWidth - GetLength();
    if (nAdd > 0)
        *this = bAtEnd ? *this + CString(chFill, nAdd) : CString(chFill, nAdd) + *this;
    return *this;
}

std::int32_t CStringEx::HashCode() const
{
    const LPCTSTR psz = *this;
    const std::uint32_t nLength = std::uint32_t(GetLength());
    std::uint32_t h = 0;
    if (nLength < 16) {
        for (std::uint32_t i = 0; i < nLength; ++i)
            h = h * 37u + std::uint32_t(std::int32_t(static_cast<signed char>(psz[i])));
    } else {
        const std::uint32_t nStep = nLength / 8;
        for (std::uint32_t i = 0; i < nLength; i += nStep)
            h = h * 39u + std::uint32_t(std::int32_t(static_cast<signed char>(psz[i])));
    }
    return std::int32_t(h);
}
