/*
 * Walks once over an array of element pointers that a container fills through SetAt and
 * Enumeration hands out in index order. NextElement and ForEach advance the same m_nIndex, so
 * ForEach carries on where earlier calls stopped. Every entry must be set before it is read,
 * because the constructor leaves the new pointers unset.
 */
#include "enumerat.h"

#include "exceptions.h"

Enumeration::Enumeration(std::uint32_t nCount)
    : m_nIndex(0), m_nCount(nCount), m_ppItems(nullptr)
{
    if (nCount > 0)
        m_ppItems = QRX_NEW(void*[nCount]);
}

Enumeration::Enumeration(const Enumeration& other)
    : m_nIndex(0), m_nCount(0), m_ppItems(nullptr)
{
    *this = other;
}

// The containers' Elements() return the snapshot they filled: it moves out instead of being copied.
Enumeration::Enumeration(Enumeration&& other) noexcept
    : m_nIndex(other.m_nIndex), m_nCount(other.m_nCount), m_ppItems(other.m_ppItems)
{
    // The source keeps a null array and no entries, so its destructor frees nothing and the array
    // is deleted only once.
    other.m_nIndex = other.m_nCount = 0;
    other.m_ppItems = nullptr;
}

Enumeration& Enumeration::operator=(const Enumeration& other)
{
    if (this == &other)
        return *this;
    delete[] m_ppItems;
    m_ppItems = nullptr;
    m_nCount = other.m_nCount;
    m_nIndex = other.m_nIndex;
    if (m_nCount > 0) {
        m_ppItems = QRX_NEW(void*[m_nCount]);
        for (std::uint32_t i = 0; i < m_nCount; ++i)
            m_ppItems[i] = other.m_ppItems[i];
    }
    return *this;
}

Enumeration::~Enumeration()
{
    delete[] m_ppItems;
}

bool Enumeration::HasMoreElements() const
{
    return m_nIndex < m_nCount;
}

void* Enumeration::NextElement()
{
    if (!HasMoreElements())
        throw out_of_range("Enumeration index out of bounds !");
    return m_ppItems[m_nIndex++];
}

int Enumeration::ForEach(EnumerationAction& action)
{
    int nResult = 1;
    // The element for which Execute returns 0 is already consumed, so a second ForEach starts with
    // the one after it.
    while (HasMoreElements() && nResult != 0)
        nResult = action.Execute(NextElement());
    return nResult;
}

ArrayEnumeration::ArrayEnumeration(std::uint32_t nCount)
    : Enumeration(nCount)
{
}

void ArrayEnumeration::SetAt(std::uint32_t i, void* p)
{
    if (i >= m_nCount)
        throw out_of_range("Index out of bounds in array-enumeration !");
    m_ppItems[i] = p;
}

ListEnumeration::ListEnumeration(std::uint32_t nCount)
    : Enumeration(nCount)
{
}

void ListEnumeration::SetAt(std::uint32_t i, void* p)
{
    if (i >= m_nCount)
        throw out_of_range("Index out of bounds in list-enumeration !");
    m_ppItems[i] = p;
}
