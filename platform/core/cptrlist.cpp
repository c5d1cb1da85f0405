#include "cptrlist.h"

#include <cassert>
#include <new>

struct CPtrListNode {
    CPtrListNode* pNext;
    CPtrListNode* pPrev;
    void* data;
};

// Nodes are allocated nBlockSize at a time; the blocks live until the list is destroyed, and
// freed nodes go to a free list for reuse.
struct CPtrList::Block {
    Block* pNext;
    CPtrListNode* Nodes() { return reinterpret_cast<CPtrListNode*>(this + 1); }
};

CPtrList::CPtrList(int nBlockSize)
    : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
{
}

CPtrList::~CPtrList()
{
    RemoveAll();
    while (m_pBlocks) {
        Block* pNext = m_pBlocks->pNext;
        ::operator delete(m_pBlocks);
        m_pBlocks = pNext;
    }
}

CPtrListNode* CPtrList::NewNode(CPtrListNode* pPrev, CPtrListNode* pNext)
{
    if (!m_pFree) {
        // Block header followed by the nodes; both types are pointer-aligned.
        void* pMemory = ::operator new(sizeof(Block) + sizeof(CPtrListNode) * std::size_t(m_nBlockSize));
        Block* pBlock = new (pMemory) Block { m_pBlocks };
        m_pBlocks = pBlock;
        CPtrListNode* pNodes = pBlock->Nodes();
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            new (&pNodes[i]) CPtrListNode { m_pFree, nullptr, nullptr };
            m_pFree = &pNodes[i];
        }
    }
    CPtrListNode* pNode = m_pFree;
    m_pFree = m_pFree->pNext;
    pNode->pPrev = pPrev;
    pNode->pNext = pNext;
    pNode->data = nullptr;
    ++m_nCount;
    return pNode;
}

void CPtrList::FreeNode(CPtrListNode* pNode)
{
    pNode->pNext = m_pFree;
    pNode->pPrev = nullptr;
    pNode->data = nullptr;
    m_pFree = pNode;
    --m_nCount;
}

void*& CPtrList::GetHead()
{
    assert(m_pHead);
    return m_pHead->data;
}

void* CPtrList::GetHead() const
{
    assert(m_pHead);
    return m_pHead->data;
}

void*& CPtrList::GetTail()
{
    assert(m_pTail);
    return m_pTail->data;
}

void* CPtrList::GetTail() const
{
    assert(m_pTail);
    return m_pTail->data;
}

void* CPtrList::RemoveHead()
{
    assert(m_pHead);
    void* p = m_pHead->data;
    RemoveAt(m_pHead);
    return p;
}

void* CPtrList::RemoveTail()
{
    assert(m_pTail);
    void* p = m_pTail->data;
    RemoveAt(m_pTail);
    return p;
}

POSITION CPtrList::AddHead(void* p)
{
    CPtrListNode* pNode = NewNode(nullptr, m_pHead);
    pNode->data = p;
    if (m_pHead)
        m_pHead->pPrev = pNode;
    else
        m_pTail = pNode;
    m_pHead = pNode;
    return pNode;
}

POSITION CPtrList::AddTail(void* p)
{
    CPtrListNode* pNode = NewNode(m_pTail, nullptr);
    pNode->data = p;
    if (m_pTail)
        m_pTail->pNext = pNode;
    else
        m_pHead = pNode;
    m_pTail = pNode;
    return pNode;
}

void CPtrList::AddHead(CPtrList* pList)
{
    // Walk backwards so the other list's order is kept in front of the head. The count is
    // taken first, so a list added to itself stops after its own elements.
    POSITION pos = pList->GetTailPosition();
    for (int n = pList->GetCount(); n > 0; --n)
        AddHead(pList->GetPrev(pos));
}

void CPtrList::AddTail(CPtrList* pList)
{
    POSITION pos = pList->GetHeadPosition();
    for (int n = pList->GetCount(); n > 0; --n)
        AddTail(pList->GetNext(pos));
}

void CPtrList::RemoveAll()
{
    while (m_pHead) {
        CPtrListNode* pNext = m_pHead->pNext;
        FreeNode(m_pHead);
        m_pHead = pNext;
    }
    m_pTail = nullptr;
}

POSITION CPtrList::GetHeadPosition() const
{
    return m_pHead;
}

POSITION CPtrList::GetTailPosition() const
{
    return m_pTail;
}

void*& CPtrList::GetNext(POSITION& pos)
{
    CPtrListNode* pNode = pos;
    assert(pNode);
    pos = pNode->pNext;
    return pNode->data;
}

void* CPtrList::GetNext(POSITION& pos) const
{
    CPtrListNode* pNode = pos;
    assert(pNode);
    pos = pNode->pNext;
    return pNode->data;
}

void*& CPtrList::GetPrev(POSITION& pos)
{
    CPtrListNode* pNode = pos;
    assert(pNode);
    pos = pNode->pPrev;
    return pNode->data;
}

void* CPtrList::GetPrev(POSITION& pos) const
{
    CPtrListNode* pNode = pos;
    assert(pNode);
    pos = pNode->pPrev;
    return pNode->data;
}

void*& CPtrList::GetAt(POSITION pos)
{
    assert(pos);
    return pos->data;
}

void* CPtrList::GetAt(POSITION pos) const
{
    assert(pos);
    return pos->data;
}

void CPtrList::SetAt(POSITION pos, void* p)
{
    assert(pos);
    pos->data = p;
}

void CPtrList::RemoveAt(POSITION pos)
{
    assert(pos);
    if (pos->pPrev)
        pos->pPrev->pNext = pos->pNext;
    else
        m_pHead = pos->pNext;
    if (pos->pNext)
        pos->pNext->pPrev = pos->pPrev;
    else
        m_pTail = pos->pPrev;
    FreeNode(pos);
}

POSITION CPtrList::InsertBefore(POSITION pos, void* p)
{
    if (!pos)
        return AddHead(p);
    CPtrListNode* pNode = NewNode(pos->pPrev, pos);
    pNode->data = p;
    if (pos->pPrev)
        pos->pPrev->pNext = pNode;
    else
        m_pHead = pNode;
    pos->pPrev = pNode;
    return pNode;
}

POSITION CPtrList::InsertAfter(POSITION pos, void* p)
{
    if (!pos)
        return AddTail(p);
    CPtrListNode* pNode = NewNode(pos, pos->pNext);
    pNode->data = p;
    if (pos->pNext)
        pos->pNext->pPrev = pNode;
    else
        m_pTail = pNode;
    pos->pNext = pNode;
    return pNode;
}

POSITION CPtrList::Find(void* p, POSITION pStartAfter) const
{
    for (CPtrListNode* pNode = pStartAfter ? pStartAfter->pNext : m_pHead; pNode; pNode = pNode->pNext)
        if (pNode->data == p)
            return pNode;
    return nullptr;
}

POSITION CPtrList::FindIndex(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nCount)
        return nullptr;
    CPtrListNode* pNode = m_pHead;
    while (nIndex-- > 0)
        pNode = pNode->pNext;
    return pNode;
}
