#pragma once
// A snapshot of pointers to a container's elements, handed out one at a time. It does not keep
// the container alive and does not see later changes.

#include <cstdint>

// What ForEach calls for every element: a nonzero result goes on, 0 stops the walk.
class EnumerationAction {
public:
    virtual ~EnumerationAction() = default;
    virtual int Execute(void* pElement) = 0;
};

class Enumeration {
public:
    Enumeration(const Enumeration& other);      // own array of the same pointers, same position
    Enumeration(Enumeration&& other) noexcept;  // takes the other's array; the other is left empty
    Enumeration& operator=(const Enumeration& other);
    ~Enumeration();                             // frees the array, never the elements

    bool HasMoreElements() const;
    // The next element; throws out_of_range "Enumeration index out of bounds !" when none is left.
    void* NextElement();
    // Runs the action on the remaining elements until one returns 0. Returns 1 when it ran out
    // of elements with every call returning 1 (or had none), otherwise the last call's result.
    int ForEach(EnumerationAction& action);
    int ForEach(EnumerationAction* pAction) { return ForEach(*pAction); }

protected:
    explicit Enumeration(std::uint32_t nCount); // nCount entries, filled with SetAt

    std::uint32_t m_nIndex;     // next entry to hand out
    std::uint32_t m_nCount;     // entries held
    void** m_ppItems;           // null when m_nCount is 0
};

// The filling class of arrays: SetAt throws "Index out of bounds in array-enumeration !".
class ArrayEnumeration : public Enumeration {
public:
    explicit ArrayEnumeration(std::uint32_t nCount);
    void SetAt(std::uint32_t i, void* p);
};

// The filling class of lists: SetAt throws "Index out of bounds in list-enumeration !".
class ListEnumeration : public Enumeration {
public:
    explicit ListEnumeration(std::uint32_t nCount);
    void SetAt(std::uint32_t i, void* p);
};
