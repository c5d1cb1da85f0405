/*
 * Builds the bytes of a picture in memory and writes them in one go, picking the format from the
 * path's last four characters. Both formats take their pixels from RgbRows; for PNG these then
 * pass through ZlibStored, and PutChunk frames each part with its length and checksum. The
 * checksum table is filled on first use and kept for later calls.
 */
#include "imagefile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

// The final inversion is left to the caller, so a result can be passed back in as crc to continue
// over more bytes.
std::uint32_t Crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFu)
{
    static std::uint32_t s_aTable[256];
    static bool s_bTable = false;
    if (!s_bTable) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            // Each entry is one byte value taken through eight shifts: 128 reaches 1 after seven,
            // and the eighth turns it into 0xEDB88320.
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            s_aTable[i] = c;
        }
        s_bTable = true;
    }
    for (std::size_t i = 0; i < n; ++i)
        crc = s_aTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void PutBE32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(std::uint8_t(v >> 24));
    out.push_back(std::uint8_t(v >> 16));
    out.push_back(std::uint8_t(v >> 8));
    out.push_back(std::uint8_t(v));
}

// The length counts the data alone, while the checksum covers the four type letters as well;
// readers reject a chunk that mixes these up.
void PutChunk(std::vector<std::uint8_t>& out, const char* pszType, const std::vector<std::uint8_t>& data)
{
    PutBE32(out, std::uint32_t(data.size()));
    std::vector<std::uint8_t> body(pszType, pszType + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, Crc32(body.data(), body.size()) ^ 0xFFFFFFFFu);
}

// RGB rows, each led by filter byte 0.
std::vector<std::uint8_t> RgbRows(const PixelImage& image, bool bFilterBytes)
{
    std::vector<std::uint8_t> raw;
    raw.reserve(std::size_t(image.nHeight) * (std::size_t(image.nWidth) * 3 + 1));
    for (int y = 0; y < image.nHeight; ++y) {
        if (bFilterBytes)
            raw.push_back(0);
        for (int x = 0; x < image.nWidth; ++x) {
            std::uint32_t c = image.aPixels[std::size_t(y) * std::size_t(image.nWidth) + std::size_t(x)];
            // Red is the low byte, so 0x00102030 gives 0x30, 0x20, 0x10.
            raw.push_back(std::uint8_t(c));
            raw.push_back(std::uint8_t(c >> 8));
            raw.push_back(std::uint8_t(c >> 16));
        }
    }
    return raw;
}

// A zlib stream of stored (uncompressed) deflate blocks: no compressor needed, and a
// screenshot of the game is small enough either way.
std::vector<std::uint8_t> ZlibStored(const std::vector<std::uint8_t>& raw)
{
    std::vector<std::uint8_t> z = {0x78, 0x01};
    std::size_t nPos = 0;
    // The body runs once even for empty input, because the stream needs a block marked as last.
    do {
        // A stored block's length has 16 bits. A 592 x 405 picture makes 719685 bytes: ten full
        // blocks and a last one of 64335.
        std::size_t nLen = std::min<std::size_t>(65535, raw.size() - nPos);
        bool bLast = nPos + nLen == raw.size();
        z.push_back(bLast ? 1 : 0);
        // Length and complement go low byte first, unlike the checksum that ends the stream.
        z.push_back(std::uint8_t(nLen));
        z.push_back(std::uint8_t(nLen >> 8));
        z.push_back(std::uint8_t(~nLen));
        z.push_back(std::uint8_t(~nLen >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(nPos), raw.begin() + std::ptrdiff_t(nPos + nLen));
        nPos += nLen;
    } while (nPos < raw.size());
    // Adler-32 over the uncompressed bytes, without the block headers.
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBE32(z, (b << 16) | a);
    return z;
}

bool EndsWithPng(const std::string& strPath)
{
    // On a shorter path size() - 4 would wrap round and substr would throw.
    if (strPath.size() < 4)
        return false;
    std::string strEnd = strPath.substr(strPath.size() - 4);
    std::transform(strEnd.begin(), strEnd.end(), strEnd.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return strEnd == ".png";
}

} // namespace

bool WriteImageFile(const std::string& strPath, const PixelImage& image)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    if (EndsWithPng(strPath)) {
        std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header;
        PutBE32(header, std::uint32_t(image.nWidth));
        PutBE32(header, std::uint32_t(image.nHeight));
        header.insert(header.end(), {8, 2, 0, 0, 0});   // 8-bit RGB, no interlace
        PutChunk(file, "IHDR", header);
        PutChunk(file, "IDAT", ZlibStored(RgbRows(image, true)));
        PutChunk(file, "IEND", {});
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    } else {
        out << "P6\n" << image.nWidth << ' ' << image.nHeight << "\n255\n";
        std::vector<std::uint8_t> raw = RgbRows(image, false);
        out.write(reinterpret_cast<const char*>(raw.data()), std::streamsize(raw.size()));
    }
    return bool(out);
}
