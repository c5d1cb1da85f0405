#pragma once
// The platform's pointer list with the few conveniences the sprites need. The list never
// owns what it points to.

#include "cptrlist.h"

class CPtrListEx : public CPtrList {
public:
    CPtrListEx();                                   // empty; nodes are allocated in blocks of 10
    CPtrListEx(const CPtrListEx& other);            // empty, then assignment
    ~CPtrListEx() override;

    // Empties this list, then appends the other list's pointers in the other list's order.
    CPtrListEx& operator=(const CPtrListEx& other);

    // Appends p at the tail and returns this list, so appends can be chained.
    CPtrListEx& AppendTail(void* p);

    // The pointer at nIndex, counted from the head (0); null for an index outside the list.
    // (It hides the base's GetAt by POSITION; walk with GetNext or call CPtrList::GetAt.)
    void* GetAt(int nIndex) const;
};
