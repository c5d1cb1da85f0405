/*
 * Manages heap blocks that several handles share by a reference count, and builds a text type on
 * them. Allocate makes a block with a count of 1, copying a handle raises the count, and Release
 * lowers it and frees the storage at 0. AllocData, FreeData and CopyData are virtual, which lets
 * the same steps serve bytes, arrays and single objects. RefString's writing methods separate or
 * replace a shared block first, so other handles keep their text.
 */
#include "refobj.h"

#include "exceptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

RefObj::RefObj()
    : m_pBlock(nullptr)
{
}

// While this constructor runs, Allocate reaches RefObj::AllocData and yields raw bytes, whatever
// the derived class. A class with its own kind of storage must call Allocate from its own
// constructor.
RefObj::RefObj(std::uint32_t nSize)
    : m_pBlock(nullptr)
{
    Allocate(nSize);
}

RefObj::RefObj(const RefObj& other)
    : m_pBlock(other.m_pBlock)
{
    if (m_pBlock)
        ++m_pBlock->m_nRefs;
}

RefObj& RefObj::operator=(const RefObj& other)
{
    if (this == &other)
        return *this;
    Release();
    m_pBlock = other.m_pBlock;
    if (m_pBlock)
        ++m_pBlock->m_nRefs;
    return *this;
}

// Derived destructors call Release themselves, because FreeData no longer dispatches to their
// override here. After that m_pBlock is null and this call does nothing.
RefObj::~RefObj()
{
    Release();
}

void* RefObj::GetData() const
{
    return m_pBlock ? m_pBlock->m_pData : nullptr;
}

std::uint32_t RefObj::GetBlockSize() const
{
    return m_pBlock ? m_pBlock->m_nSize : 0;
}

std::int32_t RefObj::GetRefCount() const
{
    return m_pBlock ? m_pBlock->m_nRefs : 0;
}

void* RefObj::AllocData(std::uint32_t nSize)
{
    if (nSize == 0)
        return nullptr;
    return QRX_NEW(char[nSize]);
}

void RefObj::FreeData()
{
    if (m_pBlock)
        delete[] static_cast<char*>(m_pBlock->m_pData);
}

// The offsets apply to source and target alike, so pSrc must point at unit 0, not at unit nFrom.
void RefObj::CopyData(const void* pSrc, std::uint32_t nFrom, std::uint32_t nTo)
{
    if (!pSrc || !GetData())
        return;
    if (nFrom >= m_pBlock->m_nSize || nTo > m_pBlock->m_nSize)
        throw out_of_range("RefObj cannot copy data beyond reserved memory !");
    // A reversed range holds no bytes; its unsigned difference must not become a huge copy.
    if (nTo > nFrom)
        std::memcpy(static_cast<char*>(m_pBlock->m_pData) + nFrom, static_cast<const char*>(pSrc) + nFrom, nTo - nFrom);
}

void RefObj::Allocate(std::uint32_t nSize)
{
    Release();
    if (nSize == 0)
        return;
    RefBlock* pBlock = QRX_NEW(RefBlock);
    // An override of AllocData may throw, as RefObjT does for more than one object. m_pBlock is
    // set only at the end, so the handle then holds no block and the bare RefBlock is deleted.
    try {
        pBlock->m_pData = AllocData(nSize);
    } catch (...) {
        delete pBlock;
        throw;
    }
    pBlock->m_nSize = nSize;
    pBlock->m_nRefs = 1;
    m_pBlock = pBlock;
}

void RefObj::Release()
{
    if (m_pBlock && --m_pBlock->m_nRefs == 0) {
        FreeData();
        delete m_pBlock;
    }
    m_pBlock = nullptr;
}

void RefObj::DropShare(RefBlock* pBlock)
{
    if (--pBlock->m_nRefs > 0)
        return;
    // FreeData works on the current block, so the old block is made current for the moment.
    RefBlock* pCurrent = m_pBlock;
    m_pBlock = pBlock;
    FreeData();
    m_pBlock = pCurrent;
    delete pBlock;
}

void RefObj::MakeUnique()
{
    if (GetRefCount() < 2)
        return;
    RefBlock* pOld = m_pBlock;
    ++pOld->m_nRefs;    // the temporary share keeps the old contents alive while they are copied
    try {
        Release();
        Allocate(pOld->m_nSize);
        CopyData(pOld->m_pData, 0, pOld->m_nSize);
    } catch (...) {
        DropShare(pOld);
        throw;
    }
    DropShare(pOld);
}

void RefObj::Resize(std::uint32_t nSize)
{
    const std::uint32_t nOldSize = GetBlockSize();
    // An unchanged size returns with the block still shared, so a caller that goes on to write
    // needs MakeUnique as well.
    if (nSize == nOldSize)
        return;
    if (nSize == 0 || nOldSize == 0) {
        Release();
        Allocate(nSize);
        return;
    }
    RefBlock* pOld = m_pBlock;
    // A sole owner depends on this share: the count goes from 1 to 2, Release brings it back to 1,
    // and the old storage lives until DropShare. Growing from 16 to 32 units copies the 16 old
    // ones.
    ++pOld->m_nRefs;
    try {
        Release();
        Allocate(nSize);
        CopyData(pOld->m_pData, 0, std::min(nSize, nOldSize));
    } catch (...) {
        DropShare(pOld);
        throw;
    }
    DropShare(pOld);
}

RefString::RefString(const char* psz)
    : RefString(psz ? psz : "", psz ? std::uint32_t(std::strlen(psz)) : 0)
{
}

RefString::RefString(const char* pch, std::uint32_t nLength)
{
    // The extra byte holds the terminator, so even an empty text owns a block of size 1 and
    // GetString accepts it.
    Allocate(nLength + 1);
    char* pData = static_cast<char*>(GetData());
    if (nLength)
        std::memcpy(pData, pch, nLength);
    pData[nLength] = '\0';
}

RefString::RefString(char ch)
    : RefString(&ch, 1)
{
}

RefString::RefString(int n)
{
    char szText[16];
    int nLength = std::snprintf(szText, sizeof szText, "%d", n);
    *this = RefString(szText, std::uint32_t(nLength));
}

RefString::RefString(double x, int nDigits)
{
    // The platform's ecvt rounds the exact binary value half away from zero (1234.5 to 4 digits
    // is 1235), which the C library's ecvt does not, so the digits are rounded here from the
    // exact decimal expansion: 800 digits after the point hold every double exactly.
    if (!std::isfinite(x)) {
        *this = RefString(std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf"));
        return;
    }
    // There is always a first digit to show.
    const int nWanted = std::max(nDigits, 1);
    constexpr int nExact = 800;
    char szExact[nExact + 16];
    std::snprintf(szExact, sizeof szExact, "%.*e", nExact, std::fabs(x));
    std::string strDigits;
    strDigits.reserve(nExact + 1);
    // The digits are gathered without the point. For 1234.5 the text starts with 1.2345 and ends
    // with e+03, so strDigits begins 12345 and nPoint becomes 4.
    strDigits += szExact[0];
    const char* pExponent = std::strchr(szExact, 'e');
    strDigits.append(szExact + 2, std::size_t(pExponent - (szExact + 2)));
    int nPoint = std::atoi(pExponent + 1) + 1;      // ecvt's decimal point position

    std::string strRounded;
    if (std::size_t(nWanted) < strDigits.size()) {
        strRounded = strDigits.substr(0, std::size_t(nWanted));
        // For 1234.5 to 4 digits, the next digit 5 raises 1234 to 1235, giving 1.235e+3. Nines
        // turn to 0 and carry to the left.
        if (strDigits[std::size_t(nWanted)] >= '5') {
            int i = nWanted - 1;
            for (; i >= 0 && strRounded[std::size_t(i)] == '9'; --i)
                strRounded[std::size_t(i)] = '0';
            if (i >= 0) {
                ++strRounded[std::size_t(i)];
            } else {
                // Every kept digit was a nine. For 9.99 to 2 digits, 00 becomes 100 and then 10,
                // and nPoint goes from 1 to 2, giving 1.0e+1.
                strRounded.insert(strRounded.begin(), '1');
                strRounded.pop_back();
                ++nPoint;
            }
        }
    } else {
        strRounded = strDigits;
        strRounded.append(std::size_t(nWanted) - strDigits.size(), '0');
    }
    if (x == 0.0)
        nPoint = 1;

    std::string strText;
    if (std::signbit(x))
        strText += '-';
    strText += strRounded[0];
    strText += '.';
    strText.append(strRounded, 1, std::string::npos);
    strText += 'e';
    // A negative exponent brings its own sign from to_string: 0.5 has nPoint 0 and ends in e-1.
    if (nPoint > 0)
        strText += '+';
    strText += std::to_string(nPoint - 1);
    *this = RefString(strText.data(), std::uint32_t(strText.size()));
}

RefString::RefString(const RefString& other)
    : RefObj(other)
{
}

RefString& RefString::operator=(const RefString& other)
{
    RefObj::operator=(other);
    return *this;
}

RefString::~RefString()
{
    Release();
}

std::uint32_t RefString::GetLength() const
{
    return m_pBlock ? m_pBlock->m_nSize - 1 : 0;
}

const char* RefString::GetString() const
{
    if (!m_pBlock)
        throw runtime_error("Access to data of empty RefString !");
    return static_cast<const char*>(m_pBlock->m_pData);
}

char RefString::operator[](std::uint32_t i) const
{
    if (i >= GetLength())
        throw out_of_range("Illegal index in RefString access !");
    return GetString()[i];
}

// The index is tested before MakeUnique, so a bad one leaves the block shared. Use the reference
// at once: a copy of the string made later shares the block and would show a write through it.
char& RefString::operator[](std::uint32_t i)
{
    if (i >= GetLength())
        throw out_of_range("Illegal index in RefString access !");
    MakeUnique();
    return static_cast<char*>(GetData())[i];
}

namespace {

// atoi's rule; the sum wraps instead of overflowing, as overflow is not detected.
int LeadingInt(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool bNegative = false;
    if (*p == '+' || *p == '-')
        bNegative = *p++ == '-';
    // The sum is unsigned because signed overflow is undefined. For -12, n is 12 and 0u - n wraps
    // to the value that converts to -12.
    std::uint32_t n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        n = n * 10u + std::uint32_t(*p - '0');
    return int(bNegative ? 0u - n : n);
}

} // namespace

int RefString::ToInt() const
{
    return LeadingInt(GetString());
}

double RefString::ToDouble() const
{
    return std::strtod(GetString(), nullptr);
}

RefString& RefString::operator+=(const RefString& s)
{
    // GetString comes first, so an argument without a block throws before anything changes. pSrc
    // stays valid after Allocate because strSrc holds its block.
    const char* pSrc = s.GetString();
    const std::uint32_t nSrcLength = s.GetLength();
    const std::uint32_t nLength = GetLength();
    if (nLength == 0) {
        *this = s;
        return *this;
    }
    // The terminator needs one more byte, so the largest accepted sum is 4294967294. It is formed
    // in 64 bits because 32 could wrap.
    if (std::uint64_t(nLength) + nSrcLength >= 4294967295u)
        throw length_error("RefString too long !");
    // Both old texts stay alive through these shares while the new block is filled; s may be
    // this very string.
    RefString strOld(*this);
    RefString strSrc(s);
    Allocate(nLength + nSrcLength + 1);
    char* pData = static_cast<char*>(GetData());
    std::memcpy(pData, strOld.GetString(), nLength);
    std::memcpy(pData + nLength, pSrc, nSrcLength + 1);
    return *this;
}

RefString& RefString::operator+=(char ch)
{
    return *this += RefString(ch);
}

namespace {

// As strcmp: bytes compared as unsigned, up to the first zero byte of either text, so the
// characters after an embedded zero play no part.
int CompareBytes(const RefString& a, const RefString& b)
{
    return std::strcmp(a.GetString(), b.GetString());
}

} // namespace

bool RefString::operator==(const RefString& s) const
{
    return CompareBytes(*this, s) == 0;
}

bool RefString::operator!=(const RefString& s) const
{
    return CompareBytes(*this, s) != 0;
}

bool RefString::operator<(const RefString& s) const
{
    return CompareBytes(*this, s) < 0;
}

RefString RefString::Mid(std::uint32_t nStart, int nCount) const
{
    const char* pData = GetString();
    const std::uint32_t nLength = GetLength();
    // A negative nCount becomes a huge unsigned number and is cut to the rest: for "Hello", Mid(3,
    // -1) has nRest 2 and gives "lo". With nStart beyond nLength, nRest wraps, and the test of
    // nStart below sets n to 0.
    std::uint32_t n = std::uint32_t(nCount);
    const std::uint32_t nRest = nLength - nStart;
    if (!(n < nRest))
        n = nRest;
    if (nStart >= nLength)
        n = 0;
    if (n > 0)
        return RefString(pData + nStart, n);
    return RefString();
}

RefString RefString::Left(int nCount) const
{
    return Mid(0, nCount);
}

RefString RefString::Right(int nCount) const
{
    const std::uint32_t nLength = GetLength();
    if (nCount < 0) {
        // Called only for its exception, so a string without a block throws here as it does on the
        // path through Mid.
        GetString();
        return RefString();
    }
    const std::uint32_t nStart = std::uint32_t(nCount) >= nLength ? 0 : nLength - std::uint32_t(nCount);
    return Mid(nStart, nCount);
}

int RefString::Find(const RefString& sub) const
{
    // The views carry explicit lengths, so the search sees past an embedded zero byte, unlike the
    // comparisons above.
    const std::string_view strText(GetString(), GetLength());
    const std::string_view strSub(sub.GetString(), sub.GetLength());
    const std::size_t nPos = strText.find(strSub);
    return nPos == std::string_view::npos ? NotFound : int(nPos);
}

RefString operator+(const RefString& a, const RefString& b)
{
    // The result first shares a's block; += never writes into that block, so a keeps its text.
    RefString strResult(a);
    strResult += b;
    return strResult;
}

RefString operator+(const RefString& a, char ch)
{
    RefString strResult(a);
    strResult += ch;
    return strResult;
}

std::ostream& operator<<(std::ostream& os, const RefString& s)
{
    return os.write(s.GetString(), std::streamsize(s.GetLength()));
}

std::istream& operator>>(std::istream& is, RefString& s)
{
    s = RefString();
    if (!is)
        return is;
    // The line is taken in pieces of at most 200 characters, so its length has no limit.
    std::string strLine;
    bool bRead = false;
    bool bLineFeed = false;
    char szPiece[201];
    for (;;) {
        is.get(szPiece, sizeof szPiece, '\n');
        const std::streamsize nPiece = is.gcount();
        strLine.append(szPiece, std::size_t(nPiece));
        bRead = bRead || nPiece > 0;
        if (is.eof())
            break;
        // get fails when it stops at the line feed without taking a character.
        if (nPiece == 0 && is.fail() && !is.bad())
            is.clear();
        const int nNext = is.peek();
        if (nNext == '\n') {
            is.ignore();
            bRead = bLineFeed = true;
            break;
        }
        // This matters when the input ends right after a full piece: another get would take
        // nothing and set failbit although a line was read.
        if (nNext == std::char_traits<char>::eof())
            break;
    }
    // An empty line does not fail here, because consuming its line feed has set bRead.
    if (!bRead) {
        is.setstate(std::ios::failbit);
        return is;
    }
    // A CR before the line feed belongs to the line end, not to the line.
    if (bLineFeed && !strLine.empty() && strLine.back() == '\r')
        strLine.pop_back();
    // A longer text would make nLength + 1 wrap in the constructor; s stays the empty string set
    // at the start.
    if (strLine.size() >= 4294967295u) {
        is.setstate(std::ios::failbit);
        return is;
    }
    s = RefString(strLine.data(), std::uint32_t(strLine.size()));
    return is;
}
