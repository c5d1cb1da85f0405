// Settings files the program did not write itself, and a writer killed while it writes.

#include "Config.h"

#include "child_run.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ConfigFaultTest : public testing::Test {
protected:
    void WriteFile(const std::string& strContents) { WriteWholeFile(m_strFile, strContents); }
    std::string ReadFile() const { return ReadWholeFile(m_strFile); }

    // As m_dir refers into m_folder and m_strFile is built from it, m_folder must stay the first
    // member.
    TempFolder m_folder { "qrx-faults" };
    const fs::path& m_dir = m_folder.Path();
    std::string m_strFile = m_folder.File("quarrix.ini");
};

std::string Text(const RefString& s)
{
    return std::string(s.GetString(), s.GetLength());
}

} // namespace

TEST_F(ConfigFaultTest, ASettingsFileThatIsAFolderGivesDefaults)
{
    fs::create_directory(m_strFile);
    {
        Config cfg(m_strFile.c_str());
        EXPECT_EQ(cfg.GetCount(), 0);
        EXPECT_EQ(cfg.GetInt("Language", 1), 1);
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(0));     // cannot be stored; not reported
    }
    // The destructor has tried to save by now; the folder must not have been replaced by a file.
    EXPECT_TRUE(fs::is_directory(m_strFile));
}

TEST_F(ConfigFaultTest, AFolderThatCannotBeCreatedLosesTheChange)
{
    // A regular file in the middle of the path stops folder creation for root too, so this test
    // needs no change of user.
    std::ofstream(m_dir / "blocker") << "a file where the folder should be";
    const std::string strPath = (m_dir / "blocker" / "quarrix" / "quarrix.ini").string();
    {
        Config cfg(strPath.c_str());
        EXPECT_EQ(cfg.GetInt("Language", 1), 1);
        cfg.Set("Language", RefString(0));
        // The change holds in memory for as long as this object lives, whether or not it can be
        // saved.
        EXPECT_EQ(cfg.GetInt("Language", 1), 0);
    }
    EXPECT_TRUE(fs::is_regular_file(m_dir / "blocker"));
    // A new Config on the same path falls back to the default 1, which shows that the 0 was lost.
    EXPECT_EQ(Config(strPath.c_str()).GetInt("Language", 1), 1);
}

TEST_F(ConfigFaultTest, AnEmptyFileGivesDefaultsAndCanBeWritten)
{
    WriteFile("");
    {
        Config cfg(m_strFile.c_str());
        EXPECT_EQ(cfg.GetInt("Control", 1), 1);
        cfg.SetSection("Options");
        cfg.Set("Control", RefString(4));
    }
    EXPECT_EQ(ReadFile(), "[Options]\nControl=4\n");
}

TEST_F(ConfigFaultTest, BinaryGarbageNeverBreaksReadingOrWriting)
{
    // The fixed seed gives the same sequence on each run, so the round named in a failure can be
    // repeated.
    std::mt19937 random(12345);
    // Bytes drawn mostly from the characters the parser reacts to, and NUL.
    const char special[] = { '[', ']', '=', ':', '\n', '\r', '\0', 'L', ' ' };
    for (int nRound = 0; nRound < 50; ++nRound) {
        // Lengths run from 0 to 4095, so an empty file can occur as well.
        std::string strGarbage(std::size_t(random() % 4096), '\0');
        // About half of the bytes take any value; the others come from the special characters, so
        // that brackets, equals signs and line ends meet often.
        for (char& ch : strGarbage)
            ch = random() % 2 ? char(random()) : special[random() % sizeof special];
        WriteFile(strGarbage);
        {
            Config cfg(m_strFile.c_str());
            // Both ends go one step out of range, to -1 and to the count. The results are dropped,
            // as the only demand on garbage is that reading it does no harm.
            for (int i = -1; i <= cfg.GetCount(); ++i) {
                cfg.GetKeyAt(i);
                cfg.GetValueAt(i);
            }
            cfg.GetInt("Language", 1);
            cfg.SetSection("Options");
            cfg.Set("Language", RefString(0));
        }
        // Saving writes back whatever entries the garbage produced, and the new entry must still
        // be found among them after a second parse.
        Config reread(m_strFile.c_str());
        reread.SetSection("Options");
        EXPECT_EQ(reread.GetInt("Language", 1), 0) << "round " << nRound;
    }
}

TEST_F(ConfigFaultTest, AFileAtTheSizeBoundIsReadWholeWithItsLongLines)
{
    // Two of these runs plus the short lines must stay below the bound: the padding length is an
    // unsigned subtraction and would wrap to a huge number otherwise. With a bound of 1 MiB,
    // 1048576 - 819229 leaves 229347 bytes of padding.
    const std::string strHuge(400 * 1024, 'x');
    std::string strText = strHuge + "\n[Options]\nBlob=" + strHuge + "\r\nLanguage=1\n";
    strText += std::string(Config::s_nMaxFileSize - strText.size(), 'z');
    WriteFile(strText);
    {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        // Language stands after the long Blob line, so finding it shows that reading went on past
        // that line.
        EXPECT_EQ(cfg.GetInt("Language", 0), 1);
        EXPECT_EQ(cfg.GetInt("Control", 4), 4);
        ASSERT_NE(cfg.GetValue("Blob"), nullptr);
        EXPECT_EQ(Text(*cfg.GetValue("Blob")), strHuge);
        cfg.Set("Control", RefString(2));
    }
    // The runs of "x" and "z" have no "=" and are dropped on rewriting, and the CR after the Blob
    // value does not become part of it.
    EXPECT_EQ(ReadFile(), "[Options]\nControl=2\nBlob=" + strHuge + "\nLanguage=1\n");
}

// Whatever stands at the name in place of a settings file of sane size gives the defaults at
// once and says so, once however often it is read, and is left as it was: a FIFO would block
// the start for ever, a link to /dev/zero feed it for ever, a huge file take minutes.
TEST_F(ConfigFaultTest, WhatIsNotASettingsFileGivesDefaultsAndIsLeftAlone)
{
    // The file begins with a valid Language=0, so a Config that read just the part within the
    // bound would return 0 and not the default 7.
    const std::string strOversized = "[Options]\nLanguage=0\n" + std::string(Config::s_nMaxFileSize, ';');
    // Each case makes the thing at a path and later checks it without following it: links are
    // compared by their target and the FIFO by its own status, since opening either could block or
    // never end. /dev/full refuses writes by itself, so the expected reason shows that the save
    // was declined because of the file type.
    const struct {
        const char* pszName;
        std::function<void(const std::string&)> make;
        std::function<bool(const std::string&)> unchanged;
        const char* pszReason;
    } cases[] = {
        { "a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); },
          [](const std::string& p) { return fs::read_symlink(p) == "/dev/zero"; }, "not a regular file" },
        { "a link to /dev/full", [](const std::string& p) { fs::create_symlink("/dev/full", p); },
          [](const std::string& p) { return fs::read_symlink(p) == "/dev/full"; }, "not a regular file" },
        { "a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
          [](const std::string& p) { return fs::is_fifo(fs::symlink_status(p)); }, "not a regular file" },
        { "a folder", [](const std::string& p) { fs::create_directory(p); },
          [](const std::string& p) { return fs::is_empty(p); }, "not a regular file" },
        { "a byte over the bound", [&](const std::string& p) { WriteWholeFile(p, strOversized); },
          [&](const std::string& p) { return ReadWholeFile(p) == strOversized; }, "larger than 1 MiB" },
    };
    int nCase = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        // What a case creates stays in the folder, so each case needs a name of its own.
        const std::string strPath = m_folder.File("quarrix" + std::to_string(nCase++) + ".ini");
        c.make(strPath);
        // A child can be given up if reading blocks, and its error output can be compared as a
        // whole.
        const ChildRun run = RunInChild([&strPath] {
            {
                Config cfg(strPath.c_str());
                // A failed expectation in the child would not reach the parent, so the exit code
                // carries the result.
                if (cfg.GetCount() != 0 || cfg.GetInt("Language", 7) != 7)
                    ::_exit(3);
                cfg.SetSection("Options");
                cfg.Set("Language", RefString(1));
            }
            // A second object on the same path in the same process: the expected output holds the
            // "not read" line just once, so this read must stay silent.
            Config again(strPath.c_str());
        }, false, 20);
        EXPECT_TRUE(run.bEnded) << "reading hung";
        // After a hang the exit code and the output say nothing useful.
        if (!run.bEnded)
            continue;
        EXPECT_EQ(run.nExitCode, 0);
        EXPECT_EQ(run.strStderr, "Settings file " + strPath + " not read (" + c.pszReason + "); using the defaults\n"
                                     + "Settings not saved to " + strPath + ": " + c.pszReason + "\n");
        EXPECT_TRUE(c.unchanged(strPath));
    }
}

// A writer stores settings of 64 KiB over and over until it is killed at a random moment; the
// file read back after each kill is always one whole version.
TEST_F(ConfigFaultTest, KillingAWriterNeverLeavesAMissingOrTruncatedFile)
{
    constexpr std::size_t nBlob = 64 * 1024;
    {
        // A whole file must exist before the first writer starts, or a kill before its first save
        // would look like a missing file.
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Blob", RefString(std::string(nBlob, '0').c_str()));
        cfg.Set("Language", RefString(0));
    }
    std::mt19937 random(2024);
    for (int nKill = 0; nKill < 40; ++nKill) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            // The loop has no end, so the child never reaches the parent's checks below. Each pass
            // loads the file and saves it when cfg dies, with a Blob of one repeated digit that
            // marks the version.
            for (unsigned n = 0;; ++n) {
                Config cfg(m_strFile.c_str());
                cfg.SetSection("Options");
                cfg.Set("Blob", RefString(std::string(nBlob, char('0' + n % 10)).c_str()));
                cfg.Set("Language", RefString(int(n % 2)));
            }
        }
        // Waits from 500 to 20499 microseconds, so kills fall at different points of loading and
        // saving.
        std::this_thread::sleep_for(std::chrono::microseconds(500 + random() % 20000));
        kill(pid, SIGKILL);
        int nStatus = 0;
        // Once the child is reaped nothing can still be writing, so the checks see a settled file.
        waitpid(pid, &nStatus, 0);

        ASSERT_TRUE(fs::is_regular_file(m_strFile)) << "after kill " << nKill;
        const std::string strContents = ReadFile();
        // The versions have equal length, as Language is 0 or 1: 27 bytes of frame plus 65536 of
        // Blob make 65563. Any other size means a truncated file.
        ASSERT_EQ(strContents.size(), std::string("[Options]\nLanguage=0\nBlob=\n").size() + nBlob)
            << "after kill " << nKill;
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        ASSERT_NE(cfg.GetValue("Blob"), nullptr);
        const std::string strBlob = Text(*cfg.GetValue("Blob"));
        // A mixture of two versions could have the right size but would contain two different
        // digits.
        EXPECT_EQ(strBlob, std::string(nBlob, strBlob[0])) << "after kill " << nKill;
        EXPECT_NE(cfg.GetInt("Language", -1), -1);
    }
    // Killed writers leave their temporary files beside it, never in its place; the next write
    // removes them.
    EXPECT_TRUE(fs::is_regular_file(m_strFile));
    {
        Config cfg(m_strFile.c_str());
        cfg.SetSection("Options");
        cfg.Set("Language", RefString(2));
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string> { "quarrix.ini" });
}
