#pragma once
// A dynamic array whose elements live in a shared RefObj block: copies are constant-time and
// separate only when one of them is written. Storage is reserved in granules of m_nGrowBy.

#include "enumerat.h"
#include "exceptions.h"
#include "refobj.h"

template <typename T>
class ArrayT : public RefObj {
public:
    explicit ArrayT(std::uint32_t nSize = 0, std::uint32_t nGrowBy = 16)
        : m_nSize(0), m_nGrowBy(nGrowBy ? nGrowBy : 1)
    {
        m_nSize = nSize;
        Allocate(CalcCapacity(nSize));
    }
    ArrayT(const ArrayT& other) : RefObj(), m_nSize(0), m_nGrowBy(16) { *this = other; }
    // Takes the other's size and granule, then shares its block.
    ArrayT& operator=(const ArrayT& other)
    {
        m_nSize = other.m_nSize;
        m_nGrowBy = other.m_nGrowBy;
        RefObj::operator=(other);
        return *this;
    }
    ~ArrayT() override { Release(); }

    std::uint32_t GetSize() const { return m_nSize; }
    // New logical size; the storage changes (and becomes private) only when the capacity does.
    void SetSize(std::uint32_t nSize)
    {
        m_nSize = nSize;
        Resize(CalcCapacity(nSize));
    }
    // The smallest multiple of the granule that holds nSize elements; 0 for 0.
    std::uint32_t CalcCapacity(std::uint32_t nSize) const
    {
        return (nSize + m_nGrowBy - 1) / m_nGrowBy * m_nGrowBy;
    }

    // Reading never separates a shared block.
    const T& operator[](std::uint32_t i) const { return *ElementAt(i); }
    // Writing separates a shared block first (even when the index then proves invalid).
    T& operator[](std::uint32_t i)
    {
        MakeUnique();
        return *ElementAt(i);
    }
    void Add(const T& x)
    {
        // x may be an element of this array, which growing would free: keep a copy first.
        const T value(x);
        SetSize(GetSize() + 1);
        (*this)[GetSize() - 1] = value;
    }

    // Pointer to element i of the current block, without separating it; throws out_of_range
    // "Illegaler Index fuer Array !" for i >= GetSize().
    virtual T* ElementAt(std::uint32_t i) const
    {
        if (i >= m_nSize)
            throw out_of_range("Illegaler Index fuer Array !");
        return static_cast<T*>(GetData()) + i;
    }

    // Pointers into the block held now; they stay valid while the array is not resized or
    // separated.
    Enumeration Elements() const
    {
        ArrayEnumeration e(m_nSize);
        for (std::uint32_t i = 0; i < m_nSize; ++i)
            e.SetAt(i, ElementAt(i));
        return e;
    }

protected:
    // nSize elements made as new T[] makes them: integers unset, class elements default-constructed.
    void* AllocData(std::uint32_t nSize) override
    {
        if (nSize == 0)
            return nullptr;
        return QRX_NEW(T[nSize]);
    }

    void FreeData() override
    {
        if (m_pBlock)
            delete[] static_cast<T*>(m_pBlock->m_pData);
    }

    // Element-wise assignment of [nFrom, nTo) in ascending order; throws out_of_range
    // "Index out of bounds in array-copy !" when nTo lies beyond the block.
    void CopyData(const void* pSrc, std::uint32_t nFrom, std::uint32_t nTo) override
    {
        if (!pSrc || !GetData())
            return;
        if (nTo > GetBlockSize())
            throw out_of_range("Index out of bounds in array-copy !");
        const T* pFrom = static_cast<const T*>(pSrc);
        T* pTo = static_cast<T*>(GetData());
        for (std::uint32_t i = nFrom; i < nTo; ++i)
            pTo[i] = pFrom[i];
    }

    std::uint32_t m_nSize;      // logical number of elements
    std::uint32_t m_nGrowBy;    // granule; at least 1
};
