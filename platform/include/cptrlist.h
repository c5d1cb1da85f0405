#pragma once
// The class library's linked list of untyped pointers. Nodes are taken from blocks of
// nBlockSize nodes allocated together and reused after RemoveAll. A POSITION names one node;
// it stays valid until the list is emptied.

#include "wintypes.h"

struct CPtrListNode;
typedef CPtrListNode* POSITION;

class CPtrList {
public:
    explicit CPtrList(int nBlockSize = 10);
    virtual ~CPtrList();
    CPtrList(const CPtrList&) = delete;
    CPtrList& operator=(const CPtrList&) = delete;

    int GetCount() const { return m_nCount; }

    POSITION AddTail(void* p);
    void RemoveAll();

    POSITION GetHeadPosition() const;   // null for an empty list
    // The pointer at pos; pos moves to the next node, null after the last.
    void* GetNext(POSITION& pos) const;
    void* GetAt(POSITION pos) const;
    // The node nIndex steps from the head, or null when nIndex is negative or too large.
    POSITION FindIndex(int nIndex) const;

private:
    CPtrListNode* m_pHead = nullptr;
    CPtrListNode* m_pTail = nullptr;
    CPtrListNode* m_pFree = nullptr;    // emptied nodes, reused before a new block is taken
    struct Block;
    Block* m_pBlocks = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
};
