#include "Config.h"

#include "configfolder.h"
#include "wholefile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace {

// One line on the error output. With bOnce a line that was already said is not said again: the
// game reads its settings file through several objects at start.
void Tell(const std::string& strLine, bool bOnce)
{
    // Shared by all Config objects. The whole line is the key, so another file or another reason
    // is still told.
    static std::set<std::string> s_said;
    if (bOnce && !s_said.insert(strLine).second)
        return;
    std::fprintf(stderr, "%s\n", strLine.c_str());
    std::fflush(stderr);
}

// Reads the settings file into strContents: empty when it was read or is missing, else why it
// was not read.
std::string ReadSettings(const char* pszFileName, std::string& strContents)
{
    switch (ReadFileContents(pszFileName, Config::s_nMaxFileSize, strContents)) {
    case FileRead::done:
    case FileRead::missing:
        return {};
    case FileRead::notRegular:
        return "not a regular file";
    case FileRead::tooLarge:
        return "larger than 1 MiB";
    case FileRead::failed:
        break;
    }
    return std::strerror(errno);
}

} // namespace

Config::Config(const RefString& strFileName)
    : m_strFileName(strFileName), m_strSection(""), m_bModified(false)
{
    Load();
}

Config::Config(const char* pszFileName)
    : Config(RefString(pszFileName))
{
}

Config::~Config()
{
    // Nothing may escape a destructor; a failed write is not reported anyway.
    try {
        Write();
    } catch (...) {
    }
}

void Config::Load()
{
    std::string strContents;
    m_strReadProblem = ReadSettings(m_strFileName.GetString(), strContents).c_str();
    if (m_strReadProblem.GetLength() > 0) {
        Tell(std::string("Settings file ") + m_strFileName.GetString() + " not read ("
                 + m_strReadProblem.GetString() + "); using the defaults",
             true);
        return;
    }
    Parse(strContents);
}

void Config::Parse(const std::string& strContents)
{
    m_list.RemoveAll();
    std::istringstream in(strContents);
    RefString strSection("");
    RefString strLine;
    // Each entry goes into the empty node at the end of the list, which then gets a new empty
    // node behind it, so a file of many entries is read without walking the list for each.
    ListT<Pair>* pEnd = &m_list;
    while (in >> strLine) {
        if (strLine.GetString()[0] == '[') {
            strSection = strLine.Mid(1, int(strLine.GetLength()) - 2);
            continue;
        }
        const int nPos = strLine.Find("=");
        if (nPos == RefString::NotFound)
            continue;
        pEnd->Append(Pair(strSection + "::" + strLine.Left(nPos), strLine.Mid(std::uint32_t(nPos) + 1, -1)));
        pEnd = &pEnd->GetTail();
    }
}

void Config::SetSection(const RefString& strSection)
{
    m_strSection = strSection;
}

const RefString& Config::GetSection() const
{
    return m_strSection;
}

// With "Video::Scale" the separator is at 5, so the section is the first 5 characters and the name
// starts at 7. A section name must therefore not contain "::", while a setting name may.
void Config::SplitKey(const RefString& strQualified, RefString& strSection, RefString& strName)
{
    const int nPos = strQualified.Find("::");
    if (nPos == RefString::NotFound) {
        strSection = "";
        strName = strQualified;
        return;
    }
    strSection = strQualified.Left(nPos);
    strName = strQualified.Mid(std::uint32_t(nPos) + 2, -1);
}

// Returns a pointer to the pair inside m_list, which holds until that pair is removed. With
// duplicates the first in list order wins.
Config::Pair* Config::FindPair(const RefString& strKey)
{
    const bool bAnySection = m_strSection.GetLength() == 0;
    const RefString strQualified = m_strSection + "::" + strKey;
    Enumeration e = m_list.Elements();
    while (e.HasMoreElements()) {
        Pair* pPair = static_cast<Pair*>(e.NextElement());
        if (bAnySection) {
            RefString strSection, strName;
            SplitKey(pPair->First(), strSection, strName);
            if (strName == strKey)
                return pPair;
        } else if (pPair->First() == strQualified) {
            return pPair;
        }
    }
    return nullptr;
}

// The result points into the list, or is pDefault itself. Setting or removing the same key can
// destroy the string it points to.
const RefString* Config::GetValue(const RefString& strKey, const RefString* pDefault)
{
    const Pair* pPair = FindPair(strKey);
    return pPair ? &pPair->Second() : pDefault;
}

int Config::GetInt(const RefString& strKey, int nDefault)
{
    const RefString* pValue = GetValue(strKey, nullptr);
    if (!pValue || pValue->GetLength() == 0)
        return nDefault;
    return pValue->ToInt();
}

void Config::Remove(const RefString& strKey)
{
    if (RemovePair(strKey))
        m_changes.push_back(Change { true, m_strSection, strKey, RefString("") });
}

bool Config::RemovePair(const RefString& strKey)
{
    const Pair* pPair = FindPair(strKey);
    if (!pPair)
        return false;
    const Pair found(*pPair);
    m_list.Remove(found);
    m_bModified = true;
    return true;
}

void Config::Set(const RefString& strKey, const RefString& strValue)
{
    SetPair(strKey, strValue);
    m_changes.push_back(Change { false, m_strSection, strKey, strValue });
}

void Config::SetPair(const RefString& strKey, const RefString& strValue)
{
    RemovePair(strKey);
    m_bModified = true;
    const Pair newPair(m_strSection + "::" + strKey, strValue);
    // The new entry goes in front of its section's first entry, so a section stays together.
    unsigned int i = 0;
    Enumeration e = m_list.Elements();
    while (e.HasMoreElements()) {
        const Pair* pPair = static_cast<const Pair*>(e.NextElement());
        RefString strSection, strName;
        SplitKey(pPair->First(), strSection, strName);
        if (strSection == m_strSection) {
            m_list.InsertAt(newPair, i);
            return;
        }
        ++i;
    }
    m_list.Append(newPair);
}

int Config::GetCount() const
{
    return m_list.GetCount();
}

RefString Config::GetKeyAt(int i) const
{
    // Checked while i is still signed, as GetAt throws for an index outside the list.
    if (i < 0 || i >= GetCount())
        return RefString("");
    return m_list.GetAt(unsigned(i)).First();
}

RefString Config::GetValueAt(int i) const
{
    if (i < 0 || i >= GetCount())
        return RefString("");
    return m_list.GetAt(unsigned(i)).Second();
}

std::string Config::Contents()
{
    std::ostringstream out;
    RefString strPrevious("");
    bool bFirst = true;
    Enumeration e = m_list.Elements();
    while (e.HasMoreElements()) {
        const Pair* pPair = static_cast<const Pair*>(e.NextElement());
        RefString strSection, strName;
        SplitKey(pPair->First(), strSection, strName);
        if (strSection != strPrevious) {
            strPrevious = strSection;
            if (!bFirst)
                out << '\n';
            out << '[' << strSection << ']' << '\n';
        }
        out << strName << '=' << pPair->Second() << '\n';
        bFirst = false;
    }
    return out.str();
}

void Config::Write()
{
    if (!m_bModified || m_strFileName.GetLength() == 0)
        return;
    // Stored, there already or lost with a message: the changes are done with either way, so a
    // later Write cannot make them again over what another process stored meanwhile.
    StoreChanges();
    m_changes.clear();
    m_bModified = false;
}

void Config::StoreChanges()
{
    const char* pszFileName = m_strFileName.GetString();
    const std::string strNotSaved = std::string("Settings not saved to ") + pszFileName + ": ";
    if (m_strReadProblem.GetLength() > 0) {
        Tell(strNotSaved + m_strReadProblem.GetString(), false);
        return;
    }

    // The settings folder is made when the file is first written; it also holds the lock.
    const std::string strFolder = std::filesystem::path(pszFileName).parent_path().string();
    if (!strFolder.empty() && !MakeConfigFolder(strFolder)) {
        Tell(strNotSaved + std::strerror(errno), false);
        return;
    }
    const FileUpdateLock lock(pszFileName, s_nLockWaitMs);
    if (!lock.isHeld()) {
        Tell(strNotSaved + "another process kept it locked for more than 1 s", false);
        return;
    }
    std::string strOld;
    const std::string strProblem = ReadSettings(pszFileName, strOld);
    if (!strProblem.empty()) {
        Tell(strNotSaved + strProblem, false);
        return;
    }
    // The changes are made again on the file as it is now, in the sections they were made in.
    const RefString strSection = m_strSection;
    Parse(strOld);
    for (const Change& change : m_changes) {
        m_strSection = change.strSection;
        if (change.bRemove)
            RemovePair(change.strKey);
        else
            SetPair(change.strKey, change.strValue);
    }
    m_strSection = strSection;

    const std::string strContents = Contents();
    if (strContents == strOld) {
        // As it is already: nothing is opened for writing. What killed writers left goes even so.
        RemoveLeftTemporaries(pszFileName);
        return;
    }
    if (strContents.size() > s_nMaxFileSize) {
        Tell(strNotSaved + "the new contents would be larger than 1 MiB", false);
        return;
    }
    if (!ReplaceFileContents(pszFileName, strContents.data(), strContents.size())) {
        Tell(strNotSaved + std::strerror(errno), false);
    }
}
