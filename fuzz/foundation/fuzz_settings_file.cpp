// Feeds arbitrary bytes to the line reader and, as a settings file, to Config: reading,
// every query, a change and the rewrite must survive any input.

#include "Config.h"
#include "refobj.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

const std::string& SettingsPath()
{
    static const std::string s_strPath = [] {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "qrx-fuzz-XXXXXX").string();
        if (!mkdtemp(strTemplate.data()))
            std::abort();
        return strTemplate + "/quarrix.ini";
    }();
    return s_strPath;
}

// The lines joined again must give the input back: every line feed ends a line, a CR before a
// line feed is dropped, and a last line without line feed is read to the end.
void CheckLineReader(const std::string& strInput)
{
    std::istringstream in(strInput);
    std::string strJoined;
    for (RefString line; in >> line;) {
        strJoined.append(line.GetString(), line.GetLength());
        strJoined += '\n';
    }
    std::string strExpected;
    for (std::size_t i = 0; i < strInput.size(); ++i)
        if (!(strInput[i] == '\r' && i + 1 < strInput.size() && strInput[i + 1] == '\n'))
            strExpected += strInput[i];
    if (!strInput.empty() && strInput.back() != '\n')
        strExpected += '\n';
    if (strJoined != strExpected)
        std::abort();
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
    {
        Config cfg(strPath.c_str());
        for (int i = -1; i <= cfg.GetCount(); ++i) {
            cfg.GetKeyAt(i);
            cfg.GetValueAt(i);
        }
        cfg.GetInt("Language", 1);
        cfg.SetSection("Options");
        cfg.GetInt("Control", 1);
        cfg.Remove("Control");
        cfg.Set("Language", RefString(nSize % 2 ? 0 : 1));
    }
    Config reread(strPath.c_str());
    reread.GetInt("Language", 1);
    return 0;
}
