#pragma once
// Reference-counted storage: a handle to a heap block shared by all copies of the handle, with
// copy on write, and the text type built on it.

#include <cstdint>
#include <iosfwd>

// One shared storage; created and destroyed only by RefObj.
struct RefBlock {
    void* m_pData;            // storage made by AllocData
    std::uint32_t m_nSize;    // units reserved (bytes, elements, or 1 object); at least 1
    std::int32_t m_nRefs;     // handles sharing this block; 1 when created
};

class RefObj {
public:
    RefObj();                                   // no block
    explicit RefObj(std::uint32_t nSize);       // a fresh block of nSize bytes
    RefObj(const RefObj& other);                // shares the other's block
    RefObj& operator=(const RefObj& other);     // releases, then shares
    virtual ~RefObj();

    void* GetData() const;                      // storage, null without a block
    std::uint32_t GetBlockSize() const;         // units reserved, 0 without a block
    std::int32_t GetRefCount() const;           // sharing handles, 0 without a block

protected:
    // Storage for nSize units (here: raw bytes; none for 0). No memory ends the program.
    virtual void* AllocData(std::uint32_t nSize);
    // Destroys the storage of the current block.
    virtual void FreeData();
    // Copies units [nFrom, nTo) from pSrc into the same indexes of this block's storage.
    // Throws out_of_range when the range lies outside the block; nothing for a null source.
    virtual void CopyData(const void* pSrc, std::uint32_t nFrom, std::uint32_t nTo);

    // Gives up the current block, then makes a private block of nSize units (none for 0).
    void Allocate(std::uint32_t nSize);
    // Lowers the count of the block (the last handle destroys it); leaves no block.
    void Release();
    // Copy on write: a shared block is replaced by a private copy with the same contents.
    void MakeUnique();
    // Changes the block to nSize units, keeping the leading units; a new size is always private.
    void Resize(std::uint32_t nSize);

    RefBlock* m_pBlock;

private:
    // Drops a temporary share taken during MakeUnique/Resize, destroying the block when it was
    // the last one.
    void DropShare(RefBlock* pBlock);
};

// Reference-counted, zero-terminated text. Its length comes from the block size.
class RefString : public RefObj {
public:
    static constexpr int NotFound = -1;

    RefString(const char* psz = nullptr);       // copy of the text; null gives the empty string
    RefString(const char* pch, std::uint32_t nLength);  // the first nLength bytes of pch
    explicit RefString(char ch);                // one character
    explicit RefString(int n);                  // decimal, "-" when negative
    RefString(double x, int nDigits);           // scientific: d.ddde+P (see the .cpp)
    RefString(const RefString& other);          // shares
    RefString& operator=(const RefString& other);
    ~RefString() override;

    std::uint32_t GetLength() const;            // characters without the terminator
    // The characters; throws runtime_error "Access to data of empty RefString !" without a block.
    const char* GetString() const;

    // Character i; throws out_of_range "Illegal index in RefString access !" for i >= GetLength.
    char operator[](std::uint32_t i) const;
    // The same test, then a private copy, then a reference into it.
    char& operator[](std::uint32_t i);

    int ToInt() const;                          // leading decimal number (atoi rules), 0 without digits
    double ToDouble() const;                    // leading number by strtod

    // Appends; throws length_error "RefString too long !" when the result would not fit.
    RefString& operator+=(const RefString& s);
    RefString& operator+=(char ch);

    bool operator==(const RefString& s) const;  // byte-wise (bytes unsigned), as strcmp
    bool operator!=(const RefString& s) const;
    bool operator<(const RefString& s) const;

    // nCount characters from nStart; a count that reaches past the end (or is negative) takes
    // the rest, a start at or past the end gives the empty string.
    RefString Mid(std::uint32_t nStart, int nCount) const;
    RefString Left(int nCount) const;           // first nCount; negative or too large: all
    RefString Right(int nCount) const;          // last nCount; too large: all; negative: empty

    // Index of the first occurrence of sub, NotFound if none; the empty text is found at 0.
    int Find(const RefString& sub) const;
};

RefString operator+(const RefString& a, const RefString& b);
RefString operator+(const RefString& a, char ch);

// Writes the characters, without terminator or line end.
std::ostream& operator<<(std::ostream& os, const RefString& s);
// Reads one line of any length; the line feed is consumed, and a carriage return before it is
// not part of the line. When nothing can be read, s is empty and the stream shows the failure.
std::istream& operator>>(std::istream& is, RefString& s);
