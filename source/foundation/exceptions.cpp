/*
 * Exception texts are copied into a buffer inside the object, so they outlive the caller's string;
 * the fatal report shows a message box and then aborts.
 */
#include "exceptions.h"

#include "message_box.h"

#include <cstdio>
#include <cstdlib>

namespace {

void CopyText(char* pszDst, const char* pszSrc)
{
    std::size_t n = 0;
    if (pszSrc)
        for (; n < exception::s_nMaxText - 1 && pszSrc[n]; ++n)
            pszDst[n] = pszSrc[n];
    // n is at most 99 here, so the zero fits the 100 bytes; for a null source it is 0.
    pszDst[n] = '\0';
}

} // namespace

exception::exception()
{
    m_szWhat[0] = '\0';
}

exception::exception(const char* pszWhat)
{
    CopyText(m_szWhat, pszWhat);
}

exception::exception(const exception& other)
{
    // Stops at the zero, so the unset bytes behind it are not read.
    CopyText(m_szWhat, other.m_szWhat);
}

exception& exception::operator=(const exception& other)
{
    if (this != &other)
        CopyText(m_szWhat, other.m_szWhat);
    return *this;
}

exception::~exception() = default;

const char* exception::what() const
{
    return m_szWhat;
}

void ReportAssertionFailure(const char* pszMessage, const char* pszFile, int nLine)
{
    // A fixed buffer: this runs when memory is exhausted.
    char szText[128];
    std::snprintf(szText, sizeof szText, "%s, file %s, line %d", pszMessage ? pszMessage : "",
                  pszFile ? pszFile : "", nLine);
    MessageBox(nullptr, szText, "Assertion Failed!", MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    // Reached once the box is closed; abort runs no destructors.
    std::abort();
}
