// The settings file at the size bound: reading a file of many entries, and the game's way of
// storing one choice in it (read, remove, set, rewrite).

#include "Config.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// A folder of its own under the temporary folder, removed at the end.
class BenchFolder {
public:
    BenchFolder()
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / "qrx-bench-XXXXXX").string();
        if (::mkdtemp(strTemplate.data()) == nullptr)
            std::abort();
        m_path = strTemplate;
    }
    ~BenchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const char* pszName) const { return (m_path / pszName).string(); }

private:
    std::filesystem::path m_path;
};

// nEntries settings of 24 bytes each in sections of 100, every tenth name given twice, and the
// game's own section in front, where the game puts it: 40,000 entries make 0.97 MB.
std::string SettingsText(int nEntries)
{
    std::string strText = "[Options]\nControl=1\nLanguage=0\n";
    char szLine[64];
    for (int i = 0; i < nEntries; ++i) {
        if (i % 100 == 0) {
            std::snprintf(szLine, sizeof szLine, "[Section%03d]\n", i / 100);
            strText += szLine;
        }
        const int nName = i % 10 == 9 ? i - 1 : i;
        std::snprintf(szLine, sizeof szLine, "Key%05d=%014d\n", nName, i);
        strText += szLine;
    }
    return strText;
}

void WriteText(const std::string& strPath, const std::string& strText)
{
    std::ofstream(strPath, std::ios::binary) << strText;
}

void BM_ReadSettings(benchmark::State& state)
{
    BenchFolder folder;
    const std::string strPath = folder.File("quarrix.ini");
    const std::string strText = SettingsText(int(state.range(0)));
    WriteText(strPath, strText);
    for (auto _ : state) {
        Config cfg(strPath.c_str());
        benchmark::DoNotOptimize(cfg.GetInt("Language", 1));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(strText.size()));
}
BENCHMARK(BM_ReadSettings)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// What a language change does to the file: read it, move the entry, write it all back.
void BM_StoreAChoice(benchmark::State& state)
{
    BenchFolder folder;
    const std::string strPath = folder.File("quarrix.ini");
    const std::string strText = SettingsText(int(state.range(0)));
    WriteText(strPath, strText);
    int nLanguage = 0;
    for (auto _ : state) {
        Config cfg(strPath.c_str());
        cfg.Remove("Language");
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(nLanguage));
        nLanguage = 1 - nLanguage;
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(strText.size()));
}
BENCHMARK(BM_StoreAChoice)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
