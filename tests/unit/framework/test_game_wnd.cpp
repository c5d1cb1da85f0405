/*
 * Gives a test its own settings folder by pointing XDG_CONFIG_HOME at a new temporary one, and
 * puts the old value back at the end. The variable is process-wide, so these objects must end in
 * reverse order of creation.
 */
#include "test_game_wnd.h"

#include "test_files.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

ScopedConfigHome::ScopedConfigHome()
{
    static std::atomic<int> s_nNext {0};
    // Drawn once per process; with the counter, run 77 gets qrx-framework-77-1, then
    // qrx-framework-77-2.
    static const unsigned s_nRun = std::random_device()();
    m_folder = std::filesystem::temp_directory_path() /
               ("qrx-framework-" + std::to_string(s_nRun) + "-" + std::to_string(++s_nNext));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    if (const char* psz = std::getenv("XDG_CONFIG_HOME")) {
        m_bHadXdg = true;
        // Copied, since the setenv below can invalidate the pointer.
        m_strOldXdg = psz;
    }
    ::setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome()
{
    if (m_bHadXdg)
        ::setenv("XDG_CONFIG_HOME", m_strOldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // With an error code a failed removal does not throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_folder, ec);
}

std::string ScopedConfigHome::ReadSettings() const
{
    std::ifstream in(SettingsFile(), std::ios::binary);
    if (!in)
        return "<missing>";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ScopedConfigHome::WriteSettings(const std::string& strContents) const
{
    std::filesystem::create_directories(SettingsFile().parent_path());
    WriteWholeFile(SettingsFile().string(), strContents);
}
