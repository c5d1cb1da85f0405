/*
 * Exercises CFile on a ten-byte file in a temporary folder: reading, seeking from all three
 * origins, and the results after closing or a failed open.
 */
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

TEST_F(CFileTest, ReadAndSeek)
{
    const std::string strPath = Path("data.bin");
    WriteWholeFile(strPath, "0123456789");
    CFile file(strPath.c_str(), CFile::modeRead | CFile::typeBinary);
    ASSERT_TRUE(file.IsOpen());
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // Two bytes before the end of ten is offset 8, so the next read gets just "89".
    EXPECT_EQ(file.Seek(-2, CFile::end), 8);
    EXPECT_EQ(file.Read(buf, 16), 2u);          // a short read at the end
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_EQ(file.Read(buf, 16), 0u);
    EXPECT_EQ(file.Seek(1, CFile::begin), 1);
    EXPECT_EQ(file.Seek(2, CFile::current), 3);
    // A target before the start of the file is refused with -1.
    EXPECT_EQ(file.Seek(-5, CFile::begin), -1);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    // After Close, a read reports 0 bytes and a seek -1.
    EXPECT_EQ(file.Read(buf, 1), 0u);
    EXPECT_EQ(file.Seek(0, CFile::begin), -1);

    EXPECT_FALSE(file.Open(Path("missing.bin").c_str(), CFile::modeRead));
    EXPECT_FALSE(file.Open(nullptr, CFile::modeRead));
}
