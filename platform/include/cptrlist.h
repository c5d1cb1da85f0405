#pragma once
// The class library's doubly linked list of untyped pointers. Nodes are taken from blocks of
// nBlockSize nodes allocated together and reused after removal. A POSITION names one node;
// it stays valid until that node is removed.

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
    BOOL IsEmpty() const { return m_nCount == 0; }

    // The first / last pointer; the list must not be empty.
    void*& GetHead();
    void* GetHead() const;
    void*& GetTail();
    void* GetTail() const;
    void* RemoveHead();                 // the list must not be empty
    void* RemoveTail();

    POSITION AddHead(void* p);
    POSITION AddTail(void* p);
    void AddHead(CPtrList* pList);      // the other list's pointers, in order, before the head
    void AddTail(CPtrList* pList);      // the other list's pointers, in order, after the tail
    void RemoveAll();

    POSITION GetHeadPosition() const;   // null for an empty list
    POSITION GetTailPosition() const;
    // The pointer at pos; pos moves to the next (previous) node, null after the last (first).
    void*& GetNext(POSITION& pos);
    void* GetNext(POSITION& pos) const;
    void*& GetPrev(POSITION& pos);
    void* GetPrev(POSITION& pos) const;

    void*& GetAt(POSITION pos);
    void* GetAt(POSITION pos) const;
    void SetAt(POSITION pos, void* p);
    void RemoveAt(POSITION pos);
    POSITION InsertBefore(POSITION pos, void* p);   // a null pos adds at the head
    POSITION InsertAfter(POSITION pos, void* p);    // a null pos adds at the tail

    // The first node holding p after pStartAfter (from the head when null), or null.
    POSITION Find(void* p, POSITION pStartAfter = nullptr) const;
    // The node nIndex steps from the head, or null when nIndex is negative or too large.
    POSITION FindIndex(int nIndex) const;

private:
    CPtrListNode* NewNode(CPtrListNode* pPrev, CPtrListNode* pNext);
    void FreeNode(CPtrListNode* pNode);

    CPtrListNode* m_pHead = nullptr;
    CPtrListNode* m_pTail = nullptr;
    CPtrListNode* m_pFree = nullptr;    // removed nodes, reused before a new block is taken
    struct Block;
    Block* m_pBlocks = nullptr;
    int m_nCount = 0;
    int m_nBlockSize;
};
