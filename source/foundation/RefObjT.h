#pragma once
// A shared handle to one heap object: copies refer to the same object, and a change made through
// Get is seen by every copy. There is no separating access.

#include "exceptions.h"
#include "refobj.h"

template <typename T>
class RefObjT : public RefObj {
public:
    RefObjT() {}                                // empty handle
    explicit RefObjT(const T& t)                // a new object, assigned from t
    {
        Allocate(1);
        *static_cast<T*>(m_pBlock->m_pData) = t;
    }
    RefObjT(const RefObjT& other) : RefObj(other) {}
    RefObjT& operator=(const RefObjT& other)
    {
        RefObj::operator=(other);
        return *this;
    }
    ~RefObjT() override { Release(); }

    // The held object; throws runtime_error when the handle is empty.
    T& Get() const
    {
        if (!GetData())
            throw runtime_error("Tried to access non- existing data in RefObjT !");
        return *static_cast<T*>(GetData());
    }

protected:
    // One default-constructed object; more than one throws invalid_argument.
    void* AllocData(std::uint32_t nSize) override
    {
        if (nSize > 1)
            throw invalid_argument("Wrong size for RefObjT !");
        return QRX_NEW(T);
    }

    void FreeData() override
    {
        if (m_pBlock)
            delete static_cast<T*>(m_pBlock->m_pData);
    }

    // Assigns the object at pSrc to the held object; only the one valid range [0, 1) acts.
    void CopyData(const void* pSrc, std::uint32_t nFrom, std::uint32_t nTo) override
    {
        if (GetData() && pSrc && nFrom == 0 && nTo == 1)
            *static_cast<T*>(GetData()) = *static_cast<const T*>(pSrc);
    }
};
