#pragma once
// The in-memory form of a settings file of "[section]" headers and "name=value" lines. The file
// is read when the object is made and written back when it is destroyed, only if changed.
// Problems with the file are told on the error output, one line each, naming the file: a file
// that is there but cannot be read (and is therefore never replaced), and a change that could
// not be stored. An empty file name stands for no file: nothing is read, written or told.

#include "ListT.h"
#include "PairT.h"
#include "refobj.h"

#include <cstddef>

class Config {
public:
    // The game's own file holds a few dozen bytes; anything larger than this is not one it
    // wrote, and reading it would cost start-up time and memory for nothing.
    static constexpr std::size_t s_nMaxFileSize = 1024 * 1024;

    // Loads the file; a missing or unreadable file gives no settings. A file that is not a
    // regular file (a folder, a FIFO, a device), or is larger than s_nMaxFileSize, is unreadable.
    explicit Config(const RefString& strFileName);
    explicit Config(const char* pszFileName);       // so a CString path can be passed as is
    ~Config();                                      // Write
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    void SetSection(const RefString& strSection);
    const RefString& GetSection() const;

    // The value of the first matching setting, or pDefault. Without a current section a
    // setting of that name in any section matches.
    const RefString* GetValue(const RefString& strKey, const RefString* pDefault = nullptr);
    // The value by ToInt, or nDefault when the key is missing or its value empty.
    int GetInt(const RefString& strKey, int nDefault);
    // Stores the value in the current section, before that section's first entry.
    void Set(const RefString& strKey, const RefString& strValue);
    // Removes the setting GetValue would find; nothing when there is none.
    void Remove(const RefString& strKey);

    int GetCount() const;
    RefString GetKeyAt(int i) const;                // "section::name"; empty outside the pairs
    RefString GetValueAt(int i) const;              // empty outside the pairs

    // Rewrites the whole file when something changed. The new contents go to a temporary file
    // beside it that is then renamed over it, so the old file stays whole if writing fails.
    // A failure loses the changes and is told on the error output with its reason. A file that
    // was there but could not be read is not replaced, as its contents would be lost.
    void Write();

protected:
    typedef PairT<RefString, RefString> Pair;

    Pair* FindPair(const RefString& strKey);
    // Splits "section::name" at the first "::"; without one the section is empty.
    static void SplitKey(const RefString& strQualified, RefString& strSection, RefString& strName);
    void Load();

    RefString m_strFileName;
    RefString m_strSection;
    ListT<Pair> m_list;
    bool m_bModified;
    RefString m_strReadProblem;     // why the file that is there was not read; empty otherwise
};
