#pragma once
// The program's two ways of reporting a failure: a fatal allocation report, and seven exception
// classes that carry nothing but a fixed message text.

#include <cstddef>
#include <new>

// The common base of every exception the program throws; caught by the top-level handlers.
class exception {
public:
    exception();                            // empty message
    exception(const char* pszWhat);         // copies at most 99 characters; a null text is empty
    exception(const exception& other);      // copies the other's text, cut the same way
    exception& operator=(const exception& other);
    virtual ~exception();
    virtual const char* what() const;       // the message; never null

    static constexpr std::size_t s_nMaxText = 100;   // buffer size, including the terminating zero

protected:
    char m_szWhat[s_nMaxText];
};

// Base of the contract violations; not thrown by itself.
class logic_error : public exception {
public:
    using exception::exception;
};

// An index or range outside the valid elements.
class out_of_range : public logic_error {
public:
    using logic_error::logic_error;
};

// A string that would grow beyond its size limit.
class length_error : public logic_error {
public:
    using logic_error::logic_error;
};

// An argument the operation cannot accept.
class invalid_argument : public logic_error {
public:
    using logic_error::logic_error;
};

// Missing data found while running, or a platform call that failed.
class runtime_error : public exception {
public:
    using exception::exception;
};

// A large block of memory for bitmap bits that was not available.
class bad_alloc : public exception {
public:
    using exception::exception;
};

// Shows "<message>, file <file>, line <line>" under the title "Assertion Failed!" and ends the
// program abnormally. Formats into a fixed buffer of 128 characters, so it needs no heap memory.
[[noreturn]] void ReportAssertionFailure(const char* pszMessage, const char* pszFile, int nLine);

// The text of every failed object allocation.
inline constexpr const char* g_szNoMemory = "Not enough memory to create object !";

namespace qrx_detail {

// The part of a path after its last '/', so reports name the module file, not the build path.
constexpr const char* BaseName(const char* pszPath)
{
    const char* pszName = pszPath;
    for (const char* p = pszPath; *p; ++p)
        if (*p == '/' || *p == '\\')
            pszName = p + 1;
    return pszName;
}

template <typename T>
T* CheckAllocation(T* p, const char* pszPath, int nLine)
{
    if (!p)
        ReportAssertionFailure(g_szNoMemory, BaseName(pszPath), nLine);
    return p;
}

} // namespace qrx_detail

// Allocates without throwing; a null result ends the program through ReportAssertionFailure with
// "Not enough memory to create object !", this source file's name and this line. Use it exactly
// where `new` would stand:  CFont* p = QRX_NEW(CFont);  int* a = QRX_NEW(int[n]);
// T* q = QRX_NEW(T(x));  It yields the (never null) pointer.
#define QRX_NEW(...) \
    (::qrx_detail::CheckAllocation(new (std::nothrow) __VA_ARGS__, __FILE__, __LINE__))
