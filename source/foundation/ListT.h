#pragma once
// A singly linked list in which every node is itself a list: one element and the rest. Lists own
// their elements and nodes; copying a list copies every element. Lists stay short, so the
// operations favour clarity over speed; the ones that could run deep along a long chain (copy,
// destruction, the walk to the end) loop instead of recursing, the search for the last match
// takes one pass, and inserting or removing relinks nodes instead of copying the rest, so that a
// long list costs no more than its length.

#include "enumerat.h"
#include "exceptions.h"

enum SearchDirection { Forward = 1, Backward = 2 };

template <typename T>
class ListT {
public:
    ListT() : m_pHead(nullptr), m_pTail(nullptr) {}           // the empty list
    explicit ListT(const T& x) : m_pHead(nullptr), m_pTail(nullptr) { MakeNode(x, nullptr); }
    ListT(const T& x, const ListT& rest) : m_pHead(nullptr), m_pTail(nullptr) { MakeNode(x, &rest); }
    ListT(const ListT& other) : m_pHead(nullptr), m_pTail(nullptr) { *this = other; }
    // Copies the other list's elements first, then drops the old ones, so the other list may be
    // a part of this one.
    ListT& operator=(const ListT& other)
    {
        if (this == &other)
            return *this;
        T* pNewHead = nullptr;
        ListT* pNewTail = nullptr;
        if (!other.IsEmpty()) {
            pNewHead = QRX_NEW(T);
            *pNewHead = *other.m_pHead;
            if (other.HasTail())
                pNewTail = CopyChain(*other.m_pTail);
        }
        RemoveAll();
        m_pHead = pNewHead;
        m_pTail = pNewTail;
        return *this;
    }
    ~ListT() { RemoveAll(); }

    bool IsEmpty() const { return m_pHead == nullptr; }
    bool HasTail() const { return m_pTail != nullptr && !m_pTail->IsEmpty(); }

    // The first element; throws runtime_error "Kopf der Liste zeigt auf NULL !" on an empty list.
    T& GetHead() const
    {
        if (IsEmpty())
            throw runtime_error("Kopf der Liste zeigt auf NULL !");
        return *m_pHead;
    }
    // The rest of the list; an empty node is attached when there is none, so it always exists.
    ListT& GetTail()
    {
        if (!m_pTail)
            m_pTail = QRX_NEW(ListT);
        return *m_pTail;
    }

    int GetCount() const
    {
        int nCount = 0;
        for (const ListT* p = this; p && !p->IsEmpty(); p = p->m_pTail)
            ++nCount;
        return nCount;
    }

    // The node n steps along the chain; throws out_of_range "Index ueber Ende der Liste hinaus !"
    // when a step finds no node. The index is unsigned, so a negative one lies past the end.
    ListT& GetListAt(unsigned int n)
    {
        ListT* p = this;
        for (; n > 0; --n) {
            if (!p->m_pTail)
                throw out_of_range("Index ueber Ende der Liste hinaus !");
            p = p->m_pTail;
        }
        return *p;
    }
    const ListT& GetListAt(unsigned int n) const
    {
        const ListT* p = this;
        for (; n > 0; --n) {
            if (!p->m_pTail)
                throw out_of_range("Index ueber Ende der Liste hinaus !");
            p = p->m_pTail;
        }
        return *p;
    }
    // Element n; the same exception when that node is empty.
    T& GetAt(unsigned int n) const
    {
        const ListT& node = GetListAt(n);
        if (node.IsEmpty())
            throw out_of_range("Index ueber Ende der Liste hinaus !");
        return *node.m_pHead;
    }

    // Adds a copy of x at the end.
    void Append(const T& x)
    {
        ListT* p = this;
        if (p->IsEmpty()) {
            p->MakeNode(x, nullptr);
            return;
        }
        while (p->HasTail())
            p = p->m_pTail;
        ListT* pNode = QRX_NEW(ListT(x));
        delete p->m_pTail;      // an empty tail node, if there was one
        p->m_pTail = pNode;
    }

    // Inserts a copy of x before element n (n below GetCount). The node's element and rest move
    // one node on, so nothing behind it is copied.
    void InsertAt(const T& x, unsigned int n)
    {
        ListT& node = GetListAt(n);
        T* pElement = QRX_NEW(T);
        try {
            *pElement = x;
        } catch (...) {
            delete pElement;
            throw;
        }
        ListT* pMoved = QRX_NEW(ListT);
        pMoved->m_pHead = node.m_pHead;
        pMoved->m_pTail = node.m_pTail;
        node.m_pHead = pElement;
        node.m_pTail = pMoved;
    }

    // Removes element n; an index at or past the end changes nothing.
    void RemoveAt(int n)
    {
        ListT* p = this;
        for (; n != 0; --n) {
            if (p->IsEmpty())
                return;
            p = &p->GetTail();
        }
        if (p->IsEmpty())
            return;
        if (p->HasTail()) {
            // The next node's element and rest move into this node; nothing is copied.
            ListT* pNext = p->m_pTail;
            delete p->m_pHead;
            p->m_pHead = pNext->m_pHead;
            p->m_pTail = pNext->m_pTail;
            pNext->m_pHead = nullptr;
            pNext->m_pTail = nullptr;
            delete pNext;
        } else {
            p->RemoveAll();
        }
    }

    // Removes the last element equal to x; nothing when there is none.
    void Remove(const T& x)
    {
        int n = Find(x, Backward);
        if (n >= 0)
            RemoveAt(n);
    }

    // Index of an element equal to x (the stored element on the left of ==), or -1: the last
    // match when searching Backward, the first for any other direction.
    int Find(const T& x, SearchDirection direction = Forward)
    {
        // One pass from the front either way; the backward search keeps the last match.
        int nFound = -1;
        int i = 0;
        for (const ListT* p = this; p && !p->IsEmpty(); p = p->m_pTail, ++i) {
            if (*p->m_pHead == x) {
                nFound = i;
                if (direction != Backward)
                    break;
            }
        }
        return nFound;
    }

    // Destroys every element and node behind this one; this node becomes empty with no tail.
    void RemoveAll()
    {
        delete m_pHead;
        m_pHead = nullptr;
        ListT* p = m_pTail;
        m_pTail = nullptr;
        while (p) {
            ListT* pNext = p->m_pTail;
            p->m_pTail = nullptr;   // so deleting this node does not walk the rest again
            delete p;
            p = pNext;
        }
    }

    // Pointers to the elements in order.
    Enumeration Elements()
    {
        ListEnumeration e(static_cast<unsigned>(GetCount()));
        unsigned int i = 0;
        for (ListT* p = this; p && !p->IsEmpty(); p = p->m_pTail)
            e.SetAt(i++, p->m_pHead);
        return e;
    }

    // True when this list has fewer elements than the other.
    bool operator<(const ListT& other) const { return GetCount() < other.GetCount(); }

protected:
    // This (empty) node takes a copy of x, followed by a copy of rest when one is given.
    void MakeNode(const T& x, const ListT* pRest)
    {
        m_pHead = QRX_NEW(T);
        *m_pHead = x;
        if (pRest)
            m_pTail = CopyChain(*pRest);
    }

    // A heap copy of the chain that starts at first, node by node.
    static ListT* CopyChain(const ListT& first)
    {
        ListT* pCopy = QRX_NEW(ListT);
        try {
            ListT* pTo = pCopy;
            for (const ListT* pFrom = &first; pFrom && !pFrom->IsEmpty(); pFrom = pFrom->m_pTail) {
                pTo->m_pHead = QRX_NEW(T);
                *pTo->m_pHead = *pFrom->m_pHead;
                if (pFrom->HasTail()) {
                    pTo->m_pTail = QRX_NEW(ListT);
                    pTo = pTo->m_pTail;
                }
            }
        } catch (...) {
            delete pCopy;
            throw;
        }
        return pCopy;
    }

    T* m_pHead;         // this node's element; null when the node is empty
    ListT* m_pTail;     // the next node, or null
};
