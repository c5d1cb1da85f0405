// Feeds arbitrary bytes to the line reader and, as a settings file, to Config: reading, the
// queries, a change and the rewrite must survive any input, and must give what a plain model of
// the file format gives: the same pairs in the same order, and the same file written back.

#include "Config.h"
#include "refobj.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace {

const std::string& SettingsPath()
{
    static const std::string s_strPath = [] {
        // A memory file system where there is one: every rewrite is flushed to the disk.
        const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string strTemplate = (base / "qrx-fuzz-XXXXXX").string();
        if (!mkdtemp(strTemplate.data()))
            std::abort();
        return strTemplate + "/quarrix.ini";
    }();
    return s_strPath;
}

void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

std::string Text(const RefString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// The lines as the format defines them: every line feed ends a line and a CR before it belongs
// to the line end; a last line without line feed is read to the end.
std::vector<std::string> Lines(const std::string& strInput)
{
    std::vector<std::string> lines;
    std::size_t nStart = 0;
    while (nStart < strInput.size()) {
        const std::size_t nEnd = strInput.find('\n', nStart);
        if (nEnd == std::string::npos) {
            lines.push_back(strInput.substr(nStart));
            break;
        }
        std::string strLine = strInput.substr(nStart, nEnd - nStart);
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(strLine);
        nStart = nEnd + 1;
    }
    return lines;
}

// The lines joined again must give the input back, less the CRs of CR LF line ends.
void CheckLineReader(const std::string& strInput)
{
    std::istringstream in(strInput);
    std::vector<std::string> lines;
    for (RefString line; in >> line;)
        lines.push_back(Text(line));
    Check(lines == Lines(strInput));
}

// The settings file format and Config's changes, written plainly over a vector.
class Model {
public:
    explicit Model(const std::string& strInput)
    {
        std::string strSection;
        for (const std::string& strLine : Lines(strInput)) {
            if (!strLine.empty() && strLine[0] == '[') {
                strSection = strLine.size() >= 2 ? strLine.substr(1, strLine.size() - 2) : "";
                continue;
            }
            const std::size_t nPos = strLine.find('=');
            if (nPos != std::string::npos)
                m_pairs.emplace_back(strSection + "::" + strLine.substr(0, nPos), strLine.substr(nPos + 1));
        }
    }
    const std::vector<std::pair<std::string, std::string>>& Pairs() const { return m_pairs; }

    void SetSection(const std::string& strSection) { m_strSection = strSection; }
    const std::string* GetValue(const std::string& strKey) const
    {
        const int i = Find(strKey);
        return i < 0 ? nullptr : &m_pairs[std::size_t(i)].second;
    }
    void Remove(const std::string& strKey)
    {
        const int i = Find(strKey);
        if (i < 0)
            return;
        const auto found = m_pairs[std::size_t(i)];
        for (std::size_t j = m_pairs.size(); j-- > 0;) {
            if (m_pairs[j] == found) {
                m_pairs.erase(m_pairs.begin() + std::ptrdiff_t(j));
                return;
            }
        }
    }
    void Set(const std::string& strKey, const std::string& strValue)
    {
        Remove(strKey);
        const std::pair<std::string, std::string> newPair(m_strSection + "::" + strKey, strValue);
        for (std::size_t j = 0; j < m_pairs.size(); ++j) {
            if (Split(m_pairs[j].first).first == m_strSection) {
                m_pairs.insert(m_pairs.begin() + std::ptrdiff_t(j), newPair);
                return;
            }
        }
        m_pairs.push_back(newPair);
    }
    std::string Written() const
    {
        std::string strOut, strPrevious;
        for (std::size_t j = 0; j < m_pairs.size(); ++j) {
            const auto [strSection, strName] = Split(m_pairs[j].first);
            if (strSection != strPrevious) {
                strPrevious = strSection;
                if (j > 0)
                    strOut += '\n';
                strOut += "[" + strSection + "]\n";
            }
            strOut += strName + "=" + m_pairs[j].second + "\n";
        }
        return strOut;
    }

private:
    static std::pair<std::string, std::string> Split(const std::string& strQualified)
    {
        const std::size_t nPos = strQualified.find("::");
        if (nPos == std::string::npos)
            return { "", strQualified };
        return { strQualified.substr(0, nPos), strQualified.substr(nPos + 2) };
    }
    int Find(const std::string& strKey) const
    {
        for (std::size_t j = 0; j < m_pairs.size(); ++j) {
            const bool bMatch = m_strSection.empty() ? Split(m_pairs[j].first).second == strKey
                                                     : m_pairs[j].first == m_strSection + "::" + strKey;
            if (bMatch)
                return int(j);
        }
        return -1;
    }

    std::vector<std::pair<std::string, std::string>> m_pairs;
    std::string m_strSection;
};

void CheckValue(Config& cfg, const Model& model, const char* pszKey)
{
    const RefString* pValue = cfg.GetValue(pszKey);
    const std::string* pExpected = model.GetValue(pszKey);
    Check((pValue == nullptr) == (pExpected == nullptr));
    if (pValue != nullptr)
        Check(Text(*pValue) == *pExpected);
}

std::string ReadBack(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    const std::string strInput(reinterpret_cast<const char*>(pData), nSize);
    CheckLineReader(strInput);

    const std::string& strPath = SettingsPath();
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "wb")) {
        std::fwrite(pData, 1, nSize, pFile);
        std::fclose(pFile);
    }
    // A file over the size bound is neither read nor replaced. Keys that hold a NUL are
    // compared by the string class's own rule, which the model does not try to copy.
    const bool bReadable = nSize <= Config::s_nMaxFileSize;
    const bool bModelled = bReadable && strInput.find('\0') == std::string::npos;
    Model model(bReadable ? strInput : std::string());
    const int nFlip = int(nSize % 2);
    {
        Config cfg(strPath.c_str());
        const int nCount = cfg.GetCount();
        // Walking every index costs the square of the count; a few tell as much.
        for (int i : { -1, 0, nCount / 2, nCount - 1, nCount }) {
            const RefString strKey = cfg.GetKeyAt(i);
            const RefString strValue = cfg.GetValueAt(i);
            if (bModelled) {
                const bool bInside = i >= 0 && i < nCount;
                Check(Text(strKey) == (bInside ? model.Pairs()[std::size_t(i)].first : ""));
                Check(Text(strValue) == (bInside ? model.Pairs()[std::size_t(i)].second : ""));
            }
        }
        // Each step on the object and then on the model; compared where the model holds.
        Check(!bModelled || nCount == int(model.Pairs().size()));
        cfg.GetInt("Language", 1);
        if (bModelled)
            CheckValue(cfg, model, "Language");
        cfg.SetSection("Options");
        model.SetSection("Options");
        cfg.GetInt("Control", 1);
        if (bModelled)
            CheckValue(cfg, model, "Control");
        cfg.Remove("Control");
        model.Remove("Control");
        cfg.Set("Language", RefString(nFlip));
        model.Set("Language", std::to_string(nFlip));
        Check(!bModelled || cfg.GetCount() == int(model.Pairs().size()));
    }
    const std::string strWritten = ReadBack(strPath);
    if (!bReadable)
        Check(strWritten == strInput);
    else if (bModelled)
        Check(strWritten == model.Written());
    Config reread(strPath.c_str());
    reread.GetInt("Language", 1);
    return 0;
}
