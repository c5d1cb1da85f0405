#include "cfile.h"

#include "test_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

class CFileTest : public testing::Test {
protected:
    std::string Path(const char* pszName) const { return m_folder.File(pszName); }
    static std::string Contents(const std::string& strPath) { return ReadWholeFile(strPath); }

    TempFolder m_folder { "qrx-cfile" };
};

} // namespace

TEST_F(CFileTest, WriteReadAndSeek)
{
    const std::string strPath = Path("data.bin");
    {
        CFile file;
        ASSERT_TRUE(file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        EXPECT_TRUE(file.Write("0123456789", 10));
    }
    CFile file(strPath.c_str(), CFile::modeRead | CFile::typeBinary);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetLength(), 10u);
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(file.GetPosition(), 4);
    EXPECT_EQ(file.Seek(-2, CFile::end), 8);
    EXPECT_EQ(file.Read(buf, 16), 2u);          // a short read at the end
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(file.Read(buf, 16), 0u);
    EXPECT_EQ(file.Seek(1, CFile::begin), 1);
    EXPECT_EQ(file.Seek(2, CFile::current), 3);
    EXPECT_EQ(file.Seek(-5, CFile::begin), -1);
    EXPECT_FALSE(file.Write("x", 1));           // opened for reading only
    file.Close();
    EXPECT_EQ(file.Read(buf, 1), 0u);
    EXPECT_EQ(file.GetPosition(), -1);
}

TEST_F(CFileTest, OpenModes)
{
    const std::string strPath = Path("modes.bin");
    CFile file;
    EXPECT_FALSE(file.Open(strPath.c_str(), CFile::modeRead));     // missing
    EXPECT_FALSE(file.Open(strPath.c_str(), CFile::modeWrite));    // missing, no modeCreate
    EXPECT_FALSE(file.Open(nullptr, CFile::modeRead));
    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite));
    file.Write("abc", 3);
    file.Close();
    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    file.Seek(0, CFile::end);
    file.Write("d", 1);
    file.Close();
    EXPECT_EQ(Contents(strPath), "abcd");
    ASSERT_TRUE(file.Open(strPath.c_str(), CFile::modeCreate | CFile::modeWrite));
    file.Close();
    EXPECT_EQ(Contents(strPath), "");
}
