#include "Config.h"

#include "wholefile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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
    std::ifstream in(m_strFileName.GetString());
    if (!in)
        return;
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
    m_list.Remove(found);
    m_bModified = true;
}

void Config::Set(const RefString& strKey, const RefString& strValue)
{
    Remove(strKey);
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
    if (!m_bModified)
        return;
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
    const std::string strContents = out.str();

    // The settings folder is made when the file is first written.
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(m_strFileName.GetString()).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    ReplaceFileContents(m_strFileName.GetString(), strContents.data(), strContents.size());
}
