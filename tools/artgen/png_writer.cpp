/*
 * Encodes a canvas as a PNG file in memory. EncodePng filters each row into one raw buffer,
 * ZlibCompress turns that into a compressed stream, and Chunk frames each part with its length and
 * CRC. Inside the compressor, repeated byte runs go through Match and other bytes through
 * LiteralOrLength, both feeding one BitWriter. That writer shares its output vector with the
 * compressor, so it must be finished before whole bytes are appended again.
 */
#include "png_writer.h"

#include <array>
#include <cstdlib>

namespace artgen {

namespace {

// Collects bits and appends a byte to the caller's vector whenever eight are ready. The vector is
// held by reference and must outlive the writer. Between calls fewer than eight bits are pending.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : m_out(out) {}
    // Appends the low `count` bits of v, least significant first (deflate's bit order).
    void Bits(std::uint32_t v, int count)
    {
        for (int i = 0; i < count; ++i) {
            m_acc |= ((v >> i) & 1u) << m_used;
            if (++m_used == 8)
                Flush();
        }
    }
    // Huffman codes are sent most significant bit first.
    void Code(std::uint32_t code, int length)
    {
        // Bits alone would send the code reversed, so it gets one bit at a time from the top: code
        // 6 of length 5 goes out as 0, 0, 1, 1, 0.
        for (int i = length - 1; i >= 0; --i)
            Bits((code >> i) & 1u, 1);
    }
    void Finish()
    {
        // The unused high bits of the last byte are zero, because Flush clears the accumulator.
        if (m_used > 0)
            Flush();
    }

private:
    void Flush()
    {
        m_out.push_back(static_cast<std::uint8_t>(m_acc));
        m_acc = 0;
        m_used = 0;
    }
    std::vector<std::uint8_t>& m_out;
    std::uint32_t m_acc = 0;
    int m_used = 0;
};

// Deflate's fixed code for symbols 0..287, where the range sets the code length. Literal 65 is
// sent as 0x71 in 8 bits, literal 144 as 0x190 in 9, and the end marker 256 as seven zero bits.
void LiteralOrLength(BitWriter& w, int v)
{
    if (v < 144)
        w.Code(0x30u + static_cast<std::uint32_t>(v), 8);
    else if (v < 256)
        w.Code(0x190u + static_cast<std::uint32_t>(v - 144), 9);
    else if (v < 280)
        w.Code(static_cast<std::uint32_t>(v - 256), 7);
    else
        w.Code(0xC0u + static_cast<std::uint32_t>(v - 280), 8);
}

// Entry i belongs to length symbol 257 + i: the base is its shortest length, and the extra bits in
// the next table carry the offset from it. The distance tables work the same way, with i itself as
// the symbol.
constexpr std::array<int, 29> kLengthBase { 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31,
                                            35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258 };
constexpr std::array<int, 29> kLengthExtra { 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2,
                                             3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0 };
constexpr std::array<int, 30> kDistanceBase { 1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193,
                                              257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577 };
constexpr std::array<int, 30> kDistanceExtra { 0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                               7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13 };

// Needs a length of 3..258 and a distance of 1..32768. Length 20 at distance 100 finds base 19 at
// index 12, so it sends symbol 269 and offset 1 in 2 bits, then distance symbol 13 (base 97) and
// offset 3 in 5 bits.
void Match(BitWriter& w, int length, int distance)
{
    // Searching from the top gives 258 its own symbol without extra bits, before the entry with
    // base 227 is considered.
    int li = 28;
    while (kLengthBase[static_cast<std::size_t>(li)] > length)
        --li;
    LiteralOrLength(w, 257 + li);
    w.Bits(static_cast<std::uint32_t>(length - kLengthBase[static_cast<std::size_t>(li)]), kLengthExtra[static_cast<std::size_t>(li)]);
    int di = 29;
    while (kDistanceBase[static_cast<std::size_t>(di)] > distance)
        --di;
    // Fixed distance codes are all five bits long and sent high bit first, unlike the extra bits
    // after them.
    w.Code(static_cast<std::uint32_t>(di), 5);
    w.Bits(static_cast<std::uint32_t>(distance - kDistanceBase[static_cast<std::size_t>(di)]), kDistanceExtra[static_cast<std::size_t>(di)]);
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(static_cast<std::uint8_t>((v >> s) & 0xFF));
}

// `type` must have four characters. The CRC covers type and data but not the length, so `start` is
// taken after the length is written; it is an index because the inserts may move the buffer.
void Chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBig32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBig32(png, Crc32(&png[start], png.size() - start));
}

// Picks the neighbour (left, above, upper left) closest to a + b - c. With 10, 20 and 10 the
// estimate is 20, so the one above wins. Ties must be settled in the order a, b, c, as decoders do
// the same.
int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
}

} // namespace

// Passing an earlier result as `crc` continues it over more data, because the inversion on entry
// undoes the one on return. The lookup table is built on the first call.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t {};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

// `a` sums the bytes and `b` sums the successive values of `a`, both modulo 65521. Empty data
// gives 1; the single byte 97 gives 0x00620062.
std::uint32_t Adler32(const std::vector<std::uint8_t>& data)
{
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t v : data) {
        a = (a + v) % 65521u;
        b = (b + a) % 65521u;
    }
    return (b << 16) | a;
}

std::vector<std::uint8_t> ZlibCompress(const std::vector<std::uint8_t>& data)
{
    // The zlib header announces deflate with a 32 KiB window, so kWindow must not be larger.
    std::vector<std::uint8_t> out { 0x78, 0x01 };
    BitWriter w(out);
    w.Bits(1, 1);  // the final block
    w.Bits(1, 2);  // fixed Huffman codes

    // Greedy LZ77 over a 32 KiB window, candidates found through a hash of the next three bytes.
    constexpr int kWindow = 32768;
    constexpr int kHashSize = 1 << 15;
    constexpr int kMaxChain = 48;
    std::vector<int> head(kHashSize, -1);
    // head holds the newest position for each hash and prev links each position to the next older
    // one, with -1 as the end. Positions are ints, which limits the input size.
    std::vector<int> prev(data.size(), -1);
    auto hashAt = [&](std::size_t i) {
        // Reads three bytes, so callers check i + 2 first. Different triples can share a hash:
        // only the low five bits of the first byte survive the mask, so 1 and 33 collide.
        return static_cast<int>(((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & (kHashSize - 1));
    };
    auto insert = [&](std::size_t i) {
        if (i + 2 < data.size()) {
            const int h = hashAt(i);
            prev[i] = head[static_cast<std::size_t>(h)];
            head[static_cast<std::size_t>(h)] = static_cast<int>(i);
        }
    };
    std::size_t i = 0;
    while (i < data.size()) {
        int bestLength = 0, bestDistance = 0;
        if (i + 2 < data.size()) {
            int candidate = head[static_cast<std::size_t>(hashAt(i))];
            for (int chain = 0; candidate >= 0 && chain < kMaxChain; ++chain) {
                const int distance = static_cast<int>(i) - candidate;
                // Chains run from newest to oldest, so every later candidate would be even farther
                // away.
                if (distance > kWindow)
                    break;
                int length = 0;
                // Compares from the first byte because of hash collisions. A match may run on into
                // the bytes being coded: "aaaaa" becomes one literal and a match of length 4 at
                // distance 1.
                while (length < 258 && i + static_cast<std::size_t>(length) < data.size() &&
                       data[static_cast<std::size_t>(candidate + length)] == data[i + static_cast<std::size_t>(length)])
                    ++length;
                // Among equal lengths the nearest wins, which never needs more distance bits.
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                    if (length == 258)
                        break;
                }
                candidate = prev[static_cast<std::size_t>(candidate)];
            }
        }
        if (bestLength >= 3) {
            Match(w, bestLength, bestDistance);
            // Positions inside the match are recorded too, so later matches can begin there.
            for (int k = 0; k < bestLength; ++k)
                insert(i + static_cast<std::size_t>(k));
            i += static_cast<std::size_t>(bestLength);
        } else {
            LiteralOrLength(w, data[i]);
            insert(i);
            ++i;
        }
    }
    LiteralOrLength(w, 256);
    // The checksum has to start on a byte boundary, so the pending bits go out first.
    w.Finish();
    PutBig32(out, Adler32(data));
    return out;
}

std::vector<std::uint8_t> EncodePng(const Canvas& canvas, bool withAlpha)
{
    const int channels = withAlpha ? 4 : 3;
    const std::size_t stride = static_cast<std::size_t>(canvas.Width() * channels);
    std::vector<std::uint8_t> raw;
    raw.reserve((stride + 1) * static_cast<std::size_t>(canvas.Height()));
    // The row above the first one counts as all zeros.
    std::vector<std::uint8_t> previous(stride, 0), current(stride), candidate(stride), best(stride);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const Rgb& c = canvas.At(x, y);
            std::uint8_t* p = &current[static_cast<std::size_t>(x * channels)];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            if (withAlpha)
                p[3] = static_cast<std::uint8_t>(canvas.AlphaAt(x, y));
        }
        // Each row takes the filter with the smallest sum of magnitudes, the usual heuristic.
        int bestFilter = 0;
        long bestCost = -1;
        for (int filter = 0; filter < 5; ++filter) {
            long cost = 0;
            for (std::size_t k = 0; k < stride; ++k) {
                const int a = k >= static_cast<std::size_t>(channels) ? current[k - static_cast<std::size_t>(channels)] : 0;
                const int b = previous[k];
                const int c = k >= static_cast<std::size_t>(channels) ? previous[k - static_cast<std::size_t>(channels)] : 0;
                const int predictor = filter == 0 ? 0 : filter == 1 ? a : filter == 2 ? b : filter == 3 ? (a + b) / 2 : Paeth(a, b, c);
                // The difference wraps modulo 256 and the decoder's addition wraps back: 5 - 250
                // is stored as 11.
                candidate[k] = static_cast<std::uint8_t>(current[k] - predictor);
                // Residuals are judged as signed values, so 255 counts as -1 and costs 1.
                cost += static_cast<std::int8_t>(candidate[k]) < 0 ? -static_cast<std::int8_t>(candidate[k]) : candidate[k];
            }
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestFilter = filter;
                best = candidate;
            }
        }
        raw.push_back(static_cast<std::uint8_t>(bestFilter));
        raw.insert(raw.end(), best.begin(), best.end());
        // Predictions use the unfiltered row, which is what a decoder has at this point.
        previous = current;
    }

    std::vector<std::uint8_t> png { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    std::vector<std::uint8_t> header;
    PutBig32(header, static_cast<std::uint32_t>(canvas.Width()));
    PutBig32(header, static_cast<std::uint32_t>(canvas.Height()));
    header.push_back(8);                                   // bits per channel
    header.push_back(static_cast<std::uint8_t>(withAlpha ? 6 : 2));  // RGBA or RGB
    header.push_back(0);                                   // deflate
    header.push_back(0);                                   // adaptive filtering
    header.push_back(0);                                   // not interlaced
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", ZlibCompress(raw));
    Chunk(png, "IEND", {});
    return png;
}

} // namespace artgen
