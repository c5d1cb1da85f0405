#include "cfile.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

class CFileTest : public testing::Test {
protected:
    std::string Path(const char* pszName) const { return m_folder.File(pszName); }
    static std::string Contents(const std::string& strPath) { return ReadWholeFile(strPath); }

    TempFolder m_folder { "qrx-cfile" };
    const fs::path& m_dir = m_folder.Path();
};

} // namespace

TEST_F(CFileTest, ReadAndSeek)
{
    const std::string strPath = Path("data.bin");
    WriteWholeFile(strPath, "0123456789");
    CFile file(strPath.c_str(), CFile::modeRead | CFile::typeBinary);
    ASSERT_TRUE(file.IsOpen());
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(file.Seek(-2, CFile::end), 8);
    EXPECT_EQ(file.Read(buf, 16), 2u);          // a short read at the end
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(file.Read(buf, 16), 0u);
    EXPECT_EQ(file.Seek(1, CFile::begin), 1);
    EXPECT_EQ(file.Seek(2, CFile::current), 3);
    EXPECT_EQ(file.Seek(-5, CFile::begin), -1);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(buf, 1), 0u);
    EXPECT_EQ(file.Seek(0, CFile::begin), -1);

    EXPECT_FALSE(file.Open(Path("missing.bin").c_str(), CFile::modeRead));
    EXPECT_FALSE(file.Open(nullptr, CFile::modeRead));
}

TEST_F(CFileTest, ReplaceFileContentsLeavesIdenticalContentsAlone)
{
    // The same bytes again keep the very file (no new one renamed over it); a prefix or a
    // longer text is a change.
    const std::string strPath = Path("settings.ini");
    ASSERT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]\n", 10));
    struct stat before {};
    ASSERT_EQ(::stat(strPath.c_str(), &before), 0);
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]\n", 10));
    struct stat after {};
    ASSERT_EQ(::stat(strPath.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);

    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]", 9));
    EXPECT_EQ(Contents(strPath), "[Options]");
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "[Options]\n\n", 11));
    EXPECT_EQ(Contents(strPath), "[Options]\n\n");
}

TEST_F(CFileTest, ReplaceFileContentsSwapsTheWholeFile)
{
    const std::string strPath = Path("settings.ini");
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "first\n", 6));
    EXPECT_EQ(Contents(strPath), "first\n");
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "", 0));
    EXPECT_EQ(Contents(strPath), "");
    EXPECT_TRUE(ReplaceFileContents(strPath.c_str(), "second\n", 7));
    EXPECT_EQ(Contents(strPath), "second\n");

    // A folder in the way, or a missing folder, is a failure that leaves everything as it was.
    const std::string strFolder = Path("folder.ini");
    fs::create_directory(strFolder);
    EXPECT_FALSE(ReplaceFileContents(strFolder.c_str(), "x", 1));
    EXPECT_TRUE(fs::is_directory(strFolder));
    EXPECT_FALSE(ReplaceFileContents(Path("missing/settings.ini").c_str(), "x", 1));
    EXPECT_FALSE(ReplaceFileContents("", "x", 1));

    int nFiles = 0;
    for (const auto& entry : fs::directory_iterator(m_dir))
        nFiles += entry.is_regular_file();
    EXPECT_EQ(nFiles, 1);       // no temporary file is left behind
}
