/*
 * Keeps untyped pointers in a singly linked list whose POSITION is the node itself. AddTail takes
 * nodes from a free list and allocates a block when that is empty, RemoveAll gives the nodes back,
 * and the destructor frees the blocks. What the stored pointers point to is never deleted here.
 */
#include "cptrlist.h"

#include <cassert>
#include <new>

struct CPtrListNode {
    CPtrListNode* pNext;
    void* data;
};

// Nodes are allocated nBlockSize at a time; the blocks live until the list is destroyed, and
// emptied nodes go to a free list for reuse.
struct CPtrList::Block {
    Block* pNext;
    // The nodes start right behind the header, in the same allocation.
    CPtrListNode* Nodes() { return reinterpret_cast<CPtrListNode*>(this + 1); }
};

CPtrList::CPtrList(int nBlockSize)
    : m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
{
}

CPtrList::~CPtrList()
{
    while (m_pBlocks) {
        Block* pNext = m_pBlocks->pNext;
        ::operator delete(m_pBlocks);
        m_pBlocks = pNext;
    }
}

POSITION CPtrList::AddTail(void* p)
{
    if (!m_pFree) {
        // Block header followed by the nodes; both types are pointer-aligned.
        void* pMemory = ::operator new(sizeof(Block) + sizeof(CPtrListNode) * std::size_t(m_nBlockSize));
        Block* pBlock = new (pMemory) Block { m_pBlocks };
        m_pBlocks = pBlock;
        CPtrListNode* pNodes = pBlock->Nodes();
        // Runs backwards so that nodes are handed out in address order: of 3 nodes, node 2 is
        // pushed first and node 0 ends up at the head.
        for (int i = m_nBlockSize - 1; i >= 0; --i) {
            new (&pNodes[i]) CPtrListNode { m_pFree, nullptr };
            m_pFree = &pNodes[i];
        }
    }
    CPtrListNode* pNode = m_pFree;
    m_pFree = m_pFree->pNext;
    *pNode = CPtrListNode { nullptr, p };
    if (m_pTail)
        m_pTail->pNext = pNode;
    else
        m_pHead = pNode;
    m_pTail = pNode;
    ++m_nCount;
    return pNode;
}

void CPtrList::RemoveAll()
{
    // Puts the whole chain in front of the free list without walking it. An empty list has no tail
    // to link.
    if (m_pTail) {
        m_pTail->pNext = m_pFree;
        m_pFree = m_pHead;
    }
    m_pHead = nullptr;
    m_pTail = nullptr;
    m_nCount = 0;
}

POSITION CPtrList::GetHeadPosition() const
{
    return m_pHead;
}

void* CPtrList::GetNext(POSITION& pos) const
{
    assert(pos);
    CPtrListNode* pNode = pos;
    // Moves on before returning the data; after the last node pos is null, which ends the caller's
    // loop.
    pos = pNode->pNext;
    return pNode->data;
}

void* CPtrList::GetAt(POSITION pos) const
{
    assert(pos);
    return pos->data;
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
