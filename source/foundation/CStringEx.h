#pragma once
// The platform string with number conversion both ways, filling to a width, and a hash.

#include "cstring.h"

#include <cstdint>

class CStringEx : public CString {
public:
    CStringEx() {}
    CStringEx(const CString& str) : CString(str) {}
    CStringEx(const char* psz) : CString(psz) {}
    explicit CStringEx(int n);                      // decimal, "-" when negative
    explicit CStringEx(unsigned int n);
    explicit CStringEx(long n);                     // as from an int: long counts as 32 bits
    explicit CStringEx(unsigned long n);            // as from an unsigned int
    CStringEx(double x, int nDigits);               // scientific, as RefString(double, int)
    CStringEx(float x, int nDigits);                // widened to double

    int ToInt() const;                              // atoi rules: 0 without digits
    long ToLong() const;
    unsigned int ToUInt() const;                    // strtoul, base 10, of a 32-bit unsigned long
    unsigned long ToULong() const;                  // as ToUInt
    double ToDouble() const;                        // strtod
    float ToFloat() const;

    // Fills to nWidth characters with chFill, at the end when bAtEnd, in front otherwise; a
    // string of nWidth or more characters stays unchanged. Returns this string.
    CStringEx& Pad(int nWidth, char chFill, bool bAtEnd);

    // 32-bit hash of the characters (taken as signed bytes); short strings hash every character,
    // strings of 16 or more sample every (length / 8)th.
    std::int32_t HashCode() const;
};
