/*
 * Copies lists of bare pointers and reaches their entries by index; only the pointers are handled,
 * so the objects behind them must outlive their use.
 */
#include "CPtrListEx.h"

CPtrListEx::CPtrListEx()
    : CPtrList(10)
{
}

CPtrListEx::CPtrListEx(const CPtrListEx& other)
    : CPtrListEx()
{
    *this = other;
}

CPtrListEx::~CPtrListEx() = default;

CPtrListEx& CPtrListEx::operator=(const CPtrListEx& other)
{
    // Without this test, self-assignment would empty the list before walking it.
    if (&other == this)
        return *this;
    RemoveAll();
    for (POSITION pos = other.GetHeadPosition(); pos != nullptr;)
        AddTail(other.GetNext(pos));
    return *this;
}

CPtrListEx& CPtrListEx::AppendTail(void* p)
{
    AddTail(p);
    return *this;
}

void* CPtrListEx::GetAt(int nIndex) const
{
    const POSITION pos = FindIndex(nIndex);
    return pos != nullptr ? CPtrList::GetAt(pos) : nullptr;
}
