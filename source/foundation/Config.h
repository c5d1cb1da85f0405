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
#include <string>
#include <vector>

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

    // Stores the changes. Under a lock that other processes writing the file respect, the file
    // is read again as it is now, the changes made since it was first read are made again on
    // it (so changes that another process stored meanwhile are kept), and the file is
    // rewritten whole when that gives other contents; otherwise nothing is written. The new
    // contents go to a temporary file beside it that is then renamed over it, so the old file
    // stays whole if writing fails. Its folders are made (0700) when missing. A failure loses
    // the changes and is told on the error output with its reason: a file that was there but
    // could not be read is not replaced, as its contents would be lost; contents that would
    // pass s_nMaxFileSize are not written, as they could not be read back; a lock that another
    // process holds for longer than s_nLockWaitMs is not waited for any longer.
    void Write();

    // How long Write waits for another process's lock on the file, in milliseconds.
    static constexpr unsigned s_nLockWaitMs = 1000;

protected:
    typedef PairT<RefString, RefString> Pair;

    // A change as it was made (the section current then), to be made again by Write.
    struct Change {
        bool bRemove;
        RefString strSection;
        RefString strKey;
        RefString strValue;
    };

    Pair* FindPair(const RefString& strKey);
    // Splits "section::name" at the first "::"; without one the section is empty.
    static void SplitKey(const RefString& strQualified, RefString& strSection, RefString& strName);
    void Load();
    // Fills m_list from the contents of a settings file.
    void Parse(const std::string& strContents);
    // The contents of the file that m_list makes.
    std::string Contents();
    // The body of Write: the changes made again on the file as it is now and stored, or the
    // failure told.
    void StoreChanges();
    // Remove and Set on m_list, without recording the change.
    bool RemovePair(const RefString& strKey);
    void SetPair(const RefString& strKey, const RefString& strValue);

    RefString m_strFileName;
    RefString m_strSection;
    ListT<Pair> m_list;
    bool m_bModified;
    RefString m_strReadProblem;     // why the file that is there was not read; empty otherwise
    std::vector<Change> m_changes;  // made since the file was read, in order
};
