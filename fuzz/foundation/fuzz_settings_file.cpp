// Feeds settings files to the line reader and to Config: reading, the queries, a change and the
// rewrite must survive any file, and must give what a plain model of the file format gives: the
// same pairs in the same order, and the same file written back.
//
// The input is not the file itself but a short description of one (SettingsText below): records
// that each add a line of the format's kinds (headers, entries, numbers, comments, lines without
// "="), a line of raw bytes, or repeat earlier lines. Small inputs so reach files of many
// entries at the speed of small files, and raw-byte records keep every byte value and line end
// within reach of the line reader. Files at the 1 MiB size bound are the unit tests' (here one
// cost as much as thirty small ones).

#include "Config.h"
#include "refobj.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The settings folder, made for every run and removed when the run ends: a fuzzer process
// leaves nothing behind, and a failed check removes it before the process ends. It is on a
// memory file system where there is one (every rewrite is flushed to the disk), and keeps its
// name from run to run, the name mkdtemp gave it for the first: the settings file's messages
// that are told once per file stay once per process.
class RunFolder {
public:
    RunFolder()
        : m_strPath(Name())
    {
        if (::mkdir(m_strPath.c_str(), 0700) != 0 && errno != EEXIST)
            std::abort();
        s_pCurrent = this;
    }
    ~RunFolder()
    {
        Remove();
        s_pCurrent = nullptr;
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    std::string File() const { return m_strPath + "/quarrix.ini"; }
    static void RemoveCurrent()
    {
        if (s_pCurrent != nullptr)
            s_pCurrent->Remove();
    }

private:
    static const std::string& Name()
    {
        static const std::string s_strName = [] {
            const std::filesystem::path base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::filesystem::temp_directory_path();
            std::string strTemplate = (base / "qrx-fuzz-XXXXXX").string();
            if (!mkdtemp(strTemplate.data()))
                std::abort();
            return strTemplate;
        }();
        return s_strName;
    }
    void Remove()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_strPath, ec);
    }

    std::string m_strPath;
    static inline RunFolder* s_pCurrent = nullptr;
};

void Check(bool bHolds)
{
    if (bHolds)
        return;
    RunFolder::RemoveCurrent();
    std::abort();
}

std::string Text(const RefString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

// The words a settings file is made of: the game's sections and keys, their near misses, the
// format's own signs, numbers at ToInt's edges and bytes that are not text.
constexpr std::array<std::string_view, 40> kWords = {
    "Options", "Display", "Language", "Control", "Scale", "", "Options ", " Language", "language",
    "Language ", "A::B", "::", "=", "[", "]", "[Options]", "x", "Key", "Options::Language", ";",
    "#", " ", "\t", "0", "1", "2", "-1", "+7", " 3", "12abc", "-", "2147483647", "2147483648",
    "-2147483649", "99999999999999999999", std::string_view("\0", 1), "\r", "\xC3\xA9", "\xFF",
    "=1",
};

// Reads the description of a settings file: a sequence of records, each starting with a byte
// whose low 3 bits give the kind, bits 3-4 the line end (LF, CR LF, CR CR LF, none) and bits
// 5-7 a parameter. Kinds: 0 "[word]"; 1 "word=word"; 2 "[word" without its bracket; 3 a line of
// the next n bytes as they are (n from the byte after the record's); 4 a word alone; 5 the last
// 1 + parameter lines again, 1 + next byte times; 6 "; word"; 7 "word=number" with the next 4
// bytes as a number. A word is a byte: below 0xC0 an entry of kWords, from 0xC0 the next
// (byte - 0xC0) bytes as they are. A description that ends inside a record ends the file there.
// The file ends with the line that takes it to kMaxText: the fuzzer tells loop counts apart
// only up to 128, and each line more costs time.
class SettingsText {
public:
    static constexpr std::size_t kMaxText = 1024;

    SettingsText(const std::uint8_t* pData, std::size_t nSize)
        : m_p(pData), m_end(pData + nSize)
    {
        while (m_p < m_end && m_strText.size() < kMaxText)
            Record(*m_p++);
    }
    const std::string& Text() const { return m_strText; }

private:
    void Record(std::uint8_t b)
    {
        static constexpr std::string_view kEnds[] = { "\n", "\r\n", "\r\r\n", "" };
        const std::string_view strEnd = kEnds[(b >> 3) & 3];
        const int nParameter = b >> 5;
        std::string strLine;
        switch (b & 7) {
        case 0:
            strLine = "[" + Word() + "]";
            break;
        case 1:
            strLine = Word() + "=";
            strLine += Word();
            break;
        case 2:
            strLine = "[" + Word();
            break;
        case 3:
            strLine = Bytes(Byte());
            break;
        case 4:
            strLine = Word();
            break;
        case 5:
            Repeat(std::size_t(nParameter) + 1, std::size_t(Byte()) + 1);
            return;
        case 6:
            strLine = "; " + Word();
            break;
        case 7: {
            strLine = Word() + "=";
            std::uint32_t nValue = 0;
            for (int i = 0; i < 4; ++i)
                nValue = (nValue << 8) | Byte();
            strLine += std::to_string(std::int32_t(nValue));
            break;
        }
        }
        Add(strLine + std::string(strEnd));
    }

    std::uint8_t Byte() { return m_p < m_end ? *m_p++ : 0; }
    std::string Bytes(std::size_t n)
    {
        n = std::min(n, std::size_t(m_end - m_p));
        std::string s(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        return s;
    }
    std::string Word()
    {
        const std::uint8_t b = Byte();
        if (b >= 0xC0)
            return Bytes(b - 0xC0u);
        return std::string(kWords[b % kWords.size()]);
    }
    void Add(const std::string& strLine)
    {
        m_strText += strLine;
        m_lines.push_back(strLine);
    }
    void Repeat(std::size_t nLines, std::size_t nTimes)
    {
        nLines = std::min(nLines, m_lines.size());
        const std::vector<std::string> last(m_lines.end() - std::ptrdiff_t(nLines), m_lines.end());
        for (std::size_t t = 0; t < nTimes; ++t)
            for (const std::string& strLine : last) {
                if (m_strText.size() >= kMaxText)
                    return;
                Add(strLine);
            }
    }
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
    std::string m_strText;
    std::vector<std::string> m_lines;
};
static_assert(SettingsText::kMaxText + 1024 < Config::s_nMaxFileSize, "every text is read");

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
    const std::string strInput = SettingsText(pData, nSize).Text();
    // Keys that hold a NUL are compared by the string class's own rule, which the model does
    // not try to copy.
    const bool bModelled = strInput.find('\0') == std::string::npos;
    CheckLineReader(strInput);

    const RunFolder folder;
    const std::string strPath = folder.File();
    if (std::FILE* pFile = std::fopen(strPath.c_str(), "wb")) {
        std::fwrite(strInput.data(), 1, strInput.size(), pFile);
        std::fclose(pFile);
    }
    Model model(strInput);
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
    if (bModelled)
        Check(ReadBack(strPath) == model.Written());
    Config reread(strPath.c_str());
    reread.GetInt("Language", 1);
    return 0;
}
