#pragma once
// Files for tests: a fresh folder per test, whole-file reads and writes, and where a line of our
// own source stands (for the allocation reports, which name the real line).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

// A new folder under the temporary folder; removed with everything in it when the object goes.
class TempFolder {
public:
    explicit TempFolder(const char* pszPrefix = "qrx-test")
    {
        std::string strTemplate = (std::filesystem::temp_directory_path() / (std::string(pszPrefix) + "-XXXXXX")).string();
        if (::mkdtemp(strTemplate.data()) != nullptr)
            m_path = strTemplate;
        EXPECT_FALSE(m_path.empty()) << "cannot make a temporary folder";
    }
    ~TempFolder()
    {
        // A test may have taken the write permission away; give it back so everything goes.
        std::error_code ec;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string File(const std::string& strName) const { return (m_path / strName).string(); }

private:
    std::filesystem::path m_path;
};

inline std::string ReadWholeFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteWholeFile(const std::string& strPath, const std::string& strContents)
{
    std::ofstream(strPath, std::ios::binary) << strContents;
}

// The 1-based line of the source file (relative to the repository) whose text, without leading
// blanks, is exactly strLine; it must stand there once.
inline int SourceLineOf(const std::string& strFile, const std::string& strLine)
{
    std::ifstream in(std::string(QRX_SOURCE_DIR) + "/" + strFile);
    std::string s;
    int nFound = 0;
    for (int n = 1; std::getline(in, s); ++n) {
        s.erase(0, s.find_first_not_of(' '));
        if (s == strLine) {
            EXPECT_EQ(nFound, 0) << strLine << " is not unique in " << strFile;
            nFound = n;
        }
    }
    EXPECT_NE(nFound, 0) << strLine << " not found in " << strFile;
    return nFound;
}
