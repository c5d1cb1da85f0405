// The files in resources/ are the generator's output, byte for byte, and the sounds are in the
// format and shape the game's sound service and ears expect.

#include "test_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The sizes a desktop's icon theme asks for, and the window icons among them.
constexpr int kDesktopIconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };
bool IsWindowIcon(int size) { return size == 16 || size == 32 || size == 48 || size == 64 || size == 128; }

std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
    return v;
}

} // namespace

TEST(ResourceFiles, RegeneratingReproducesTheCommittedFilesByteForByte)
{
    TempFolder out;
    const std::string command = std::string("\"") + QRX_ARTGEN_PATH + "\" --out \"" + out.Path().string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    int compared = 0;
    for (const auto& entry : fs::recursive_directory_iterator(out.Path())) {
        if (!entry.is_regular_file())
            continue;
        const fs::path relative = fs::relative(entry.path(), out.Path());
        const fs::path committed = fs::path(QRX_RESOURCES_DIR) / relative;
        ASSERT_TRUE(fs::exists(committed)) << relative << " is generated but not in resources/";
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(committed)) << relative << " differs from the generator's output";
        ++compared;
    }
    // Every resource the game asks for is among them.
    for (const char* name : { "bitmaps/BACKGRND.bmp", "bitmaps/QXTITLE.bmp", "bitmaps/BALL.bmp", "bitmaps/BASE1.bmp",
                              "bitmaps/BASE2.bmp", "bitmaps/BASE3.bmp", "bitmaps/BRICK1.bmp", "bitmaps/BRICK9.bmp",
                              "bitmaps/COIN.bmp", "bitmaps/RUBY.bmp", "bitmaps/DIAMOND.bmp", "icons/QRXIcon-16.bmp",
                              "icons/QRXIcon-32.bmp", "icons/QRXIcon-48.bmp", "icons/QRXIcon-64.bmp",
                              "icons/QRXIcon-128.bmp", "sounds/base.wav", "sounds/brick.wav",
                              "sounds/special.wav", "sounds/dead.wav" })
        EXPECT_TRUE(fs::exists(out.Path() / name)) << name << " was not generated";
    for (int size : kDesktopIconSizes)
        EXPECT_TRUE(fs::exists(out.Path() / "icons" / ("QRXIcon-" + std::to_string(size) + ".png"))) << size;
    EXPECT_GT(compared, 0);
}

TEST(ResourceFiles, GeneratorRefusesAMissingOutputFolderArgument)
{
    const std::string command = std::string("\"") + QRX_ARTGEN_PATH + "\" --sheet /dev/null > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
}

TEST(ResourceFiles, SoundsAre16BitMonoPcmShortFadedAndBelowMinusOneDbfs)
{
    struct Case {
        const char* file;
        int milliseconds;
    };
    const Case cases[] = { { "base.wav", 80 }, { "brick.wav", 60 }, { "special.wav", 400 }, { "dead.wav", 1000 } };
    constexpr int kMinusOneDbfs = 29204;    // 32767 * 10^(-1/20)
    constexpr int kMinusTwelveDbfs = 8231;  // a sound must be clearly audible
    constexpr int kNearSilence = 655;       // 2 % of full scale, -34 dBFS

    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::uint8_t> b = ReadAll(fs::path(QRX_RESOURCES_DIR) / "sounds" / c.file);
        ASSERT_GE(b.size(), 44u);
        ASSERT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
        ASSERT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(Le(b, 4, 4), b.size() - 8);
        EXPECT_EQ(Le(b, 16, 4), 16u);     // plain PCM format chunk
        EXPECT_EQ(Le(b, 20, 2), 1u);      // PCM
        EXPECT_EQ(Le(b, 22, 2), 1u);      // mono
        EXPECT_EQ(Le(b, 24, 4), 22050u);  // samples per second
        EXPECT_EQ(Le(b, 28, 4), 44100u);  // bytes per second
        EXPECT_EQ(Le(b, 32, 2), 2u);      // bytes per frame
        EXPECT_EQ(Le(b, 34, 2), 16u);     // bits per sample
        ASSERT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
        const std::size_t bytes = Le(b, 40, 4);
        ASSERT_EQ(bytes + 44, b.size());

        std::vector<int> s;
        for (std::size_t i = 44; i + 1 < b.size(); i += 2)
            s.push_back(static_cast<std::int16_t>(Le(b, i, 2)));
        const int ms = static_cast<int>(s.size() * 1000 / 22050);
        EXPECT_NEAR(ms, c.milliseconds, c.milliseconds / 10) << "length in milliseconds";

        int peak = 0;
        for (int v : s)
            peak = std::max(peak, v < 0 ? -v : v);
        EXPECT_LE(peak, kMinusOneDbfs);
        EXPECT_GE(peak, kMinusTwelveDbfs);

        // The first and the last samples are near silence: the sound fades in and out rather
        // than starting or stopping at full swing.
        const std::size_t edge = 3;
        for (std::size_t i = 0; i < edge; ++i) {
            EXPECT_LE(std::abs(s[i]), kNearSilence) << "sample " << i;
            EXPECT_LE(std::abs(s[s.size() - 1 - i]), kNearSilence) << "sample " << s.size() - 1 - i;
        }
    }
}

// The desktop icons are PNG files that ordinary image tools read, showing the same picture as the
// window icons (the BMPs keep a pixel where the PNG is mostly opaque, composed over black).
TEST(ResourceFiles, IconPngsDecodeAndMatchTheWindowIcons)
{
    if (std::system("convert -version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    TempFolder tmp;
    for (int size : kDesktopIconSizes) {
        SCOPED_TRACE(size);
        const fs::path png = fs::path(QRX_RESOURCES_DIR) / "icons" / ("QRXIcon-" + std::to_string(size) + ".png");
        const fs::path raw = tmp.Path() / "icon.rgba";
        const std::string command = "convert \"" + png.string() + "\" -depth 8 \"rgba:" + raw.string() + "\" 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "the PNG does not decode cleanly";
        const std::vector<std::uint8_t> rgba = ReadAll(raw);
        ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size * size * 4));
        if (!IsWindowIcon(size))
            continue;

        const std::vector<std::uint8_t> bmp = ReadAll(fs::path(QRX_RESOURCES_DIR) / "icons" / ("QRXIcon-" + std::to_string(size) + ".bmp"));
        ASSERT_GE(bmp.size(), 54u);
        ASSERT_EQ(Le(bmp, 28, 2), 24u);
        const std::size_t offset = Le(bmp, 10, 4);
        const std::size_t rowBytes = (static_cast<std::size_t>(size) * 3 + 3) / 4 * 4;
        ASSERT_GE(bmp.size(), offset + rowBytes * static_cast<std::size_t>(size));
        int mismatches = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const std::uint8_t* p = &rgba[static_cast<std::size_t>((y * size + x) * 4)];
                const std::uint8_t* q = &bmp[offset + rowBytes * static_cast<std::size_t>(size - 1 - y) + static_cast<std::size_t>(x) * 3];
                const bool bmpOpaque = q[0] != 0 || q[1] != 0 || q[2] != 0;
                if (bmpOpaque != (p[3] >= 96)) {
                    ++mismatches;
                    continue;
                }
                // Where both show the pixel, the colours agree within the composition over black.
                for (int ch = 0; ch < 3 && bmpOpaque; ++ch)
                    if (std::abs(p[ch] * p[3] / 255 - q[2 - ch]) > 2)
                        ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
    }
}
