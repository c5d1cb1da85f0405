/*
 * Keeps a settings file in memory as one ordered list of pairs whose key is "section::name". Load
 * fills that list when the object is made; lookups and changes then work on the list under the
 * current section set by SetSection. Set and Remove mark the object as modified, and Write, which
 * the destructor also calls, turns the list back into text only when that mark is there. A read
 * problem noted by Load blocks that later Write.
 */
#include "Config.h"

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
    // A missing file leaves m_strReadProblem empty, so Write may create it later; the other
    // failures fill it in.
    switch (ReadFileContents(m_strFileName.GetString(), s_nMaxFileSize, strContents)) {
    case FileRead::done:
        break;
    case FileRead::missing:
        return;
    case FileRead::notRegular:
        m_strReadProblem = "not a regular file";
        break;
    case FileRead::tooLarge:
        m_strReadProblem = "larger than 1 MiB";
        break;
    case FileRead::failed:
        // errno has to be read here, before another library call can change it.
        m_strReadProblem = std::strerror(errno);
        break;
    }
    if (m_strReadProblem.GetLength() > 0) {
        Tell(std::string("Settings file ") + m_strFileName.GetString() + " not read ("
                 + m_strReadProblem.GetString() + "); using the defaults",
             true);
        return;
    }
    std::istringstream in(strContents);
    RefString strSection("");
    RefString strLine;
    // Each entry goes into the empty node at the end of the list, which then gets a new empty
    // node behind it, so a file of many entries is read without walking the list for each.
    ListT<Pair>* pEnd = &m_list;
    while (in >> strLine) {
        if (strLine.GetString()[0] == '[') {
            // Drops the first and last characters: "[Video]" has 7, so 5 are taken from position
            // 1, giving "Video".
            strSection = strLine.Mid(1, int(strLine.GetLength()) - 2);
            continue;
        }
        // Splits at the first "=", so "a=b=c" gives the name "a" and the value "b=c". A line
        // without "=" is not kept, and a later Write leaves it out.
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
    const Pair* pPair = FindPair(strKey);
    if (!pPair)
        return;
    const Pair found(*pPair);
    // The list compares key and value, so a second entry with the same key but another value stays
    // and is found next.
    m_list.Remove(found);
    m_bModified = true;
}

void Config::Set(const RefString& strKey, const RefString& strValue)
{
    Remove(strKey);
    // Needed for a new key, where Remove finds nothing and leaves the mark alone.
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
            // With A::x and B::y, setting z in section B stops at i = 1 and gives A::x, B::z,
            // B::y. Being first in its section, the new entry is also found before a leftover
            // duplicate.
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

void Config::Write()
{
    if (!m_bModified || m_strFileName.GetLength() == 0)
        return;
    const std::string strNotSaved = std::string("Settings not saved to ") + m_strFileName.GetString() + ": ";
    if (m_strReadProblem.GetLength() > 0) {
        Tell(strNotSaved + m_strReadProblem.GetString(), false);
        return;
    }
    std::ostringstream out;
    RefString strPrevious("");
    bool bFirst = true;
    Enumeration e = m_list.Elements();
    while (e.HasMoreElements()) {
        const Pair* pPair = static_cast<const Pair*>(e.NextElement());
        RefString strSection, strName;
        SplitKey(pPair->First(), strSection, strName);
        // strPrevious starts empty, so leading entries without a section get no header.
        if (strSection != strPrevious) {
            strPrevious = strSection;
            if (!bFirst)
                out << '\n';
            out << '[' << strSection << ']' << '\n';
        }
        out << strName << '=' << pPair->Second() << '\n';
        bFirst = false;
    }
    const std::string strContents = out.str();

    // The settings folder is made when the file is first written.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(m_strFileName.GetString()).parent_path();
    // A bare file name has no parent folder. An error in ec is not looked at, since the write
    // below then fails and is told.
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    if (!ReplaceFileContents(m_strFileName.GetString(), strContents.data(), strContents.size()))
        Tell(strNotSaved + std::strerror(errno), false);
}
