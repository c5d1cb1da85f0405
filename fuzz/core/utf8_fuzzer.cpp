// Feeds arbitrary bytes to the platform's UTF-8 reader, which decodes typed text, the menu and
// accelerator resources and the text drawn, and to the cut of typed text to an input event's
// buffer. Both are checked against the well-formed byte sequences as the Unicode standard
// tables them (its Table 3-7), written out here independently of the reader's bit arithmetic.

#include "backend.h"
#include "utf8.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool bHolds)
{
    if (!bHolds)
        std::abort();
}

struct Range {
    std::uint8_t lo, hi;
};

// The length of the well-formed sequence at p (p < end), 0 where there is none.
std::size_t WellFormedLength(const std::uint8_t* p, const std::uint8_t* end)
{
    // Each row: the first byte's range, then the ranges of the bytes that follow it.
    struct Row {
        Range first;
        std::size_t n;
        Range rest[3];
    };
    static constexpr Range kTail { 0x80, 0xBF };
    static constexpr Row kRows[] = {
        { { 0x00, 0x7F }, 0, {} },
        { { 0xC2, 0xDF }, 1, { kTail } },
        { { 0xE0, 0xE0 }, 2, { { 0xA0, 0xBF }, kTail } },
        { { 0xE1, 0xEC }, 2, { kTail, kTail } },
        { { 0xED, 0xED }, 2, { { 0x80, 0x9F }, kTail } },
        { { 0xEE, 0xEF }, 2, { kTail, kTail } },
        { { 0xF0, 0xF0 }, 3, { { 0x90, 0xBF }, kTail, kTail } },
        { { 0xF1, 0xF3 }, 3, { kTail, kTail, kTail } },
        { { 0xF4, 0xF4 }, 3, { { 0x80, 0x8F }, kTail, kTail } },
    };
    for (const Row& row : kRows) {
        if (*p < row.first.lo || *p > row.first.hi)
            continue;
        if (std::size_t(end - p) <= row.n)
            return 0;
        for (std::size_t i = 0; i < row.n; ++i)
            if (p[1 + i] < row.rest[i].lo || p[1 + i] > row.rest[i].hi)
                return 0;
        return row.n + 1;
    }
    return 0;
}

// The encoding of a code point, to compare with the bytes it was decoded from.
std::string Encode(char32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// Decodes all of [begin, end): every step agrees with the table.
void CheckDecoding(const std::uint8_t* begin, const std::uint8_t* end)
{
    const char* p = reinterpret_cast<const char*>(begin);
    const char* const e = reinterpret_cast<const char*>(end);
    while (p < e) {
        const char* const at = p;
        const std::size_t n = WellFormedLength(reinterpret_cast<const std::uint8_t*>(at), end);
        const char32_t cp = qrx::DecodeUtf8(p, e);
        if (n == 0) {
            // Not a character: one byte is passed over, so the next byte starts again.
            Check(cp == qrx::kNotUtf8);
            Check(p == at + 1);
        } else {
            Check(cp != qrx::kNotUtf8);
            Check(p == at + n);
            Check(Encode(cp) == std::string(at, n));
        }
    }
}

// Typed text put into an input event: a prefix of the text up to its first NUL, of at most
// the buffer less its terminator, that does not end inside a character. Where the text is
// well-formed, it is the most whole characters that fit.
void CheckEventText(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string c = text.substr(0, text.find('\0'));
    qrx::InputEvent event;
    qrx::SetEventText(event, c.c_str());
    const std::size_t kept = std::strlen(event.text);
    Check(kept < sizeof event.text);
    Check(c.compare(0, kept, event.text) == 0);
    if (c.size() < sizeof event.text) {
        Check(kept == c.size());
        return;
    }
    // (Bytes that are no character may all go: the cut looks only for a byte that can start one.)
    Check(kept == 0 || (static_cast<unsigned char>(c[kept]) & 0xC0) != 0x80);
    const auto* b = reinterpret_cast<const std::uint8_t*>(c.data());
    std::size_t wellFormed = 0;
    std::size_t fits = 0;
    while (wellFormed < c.size()) {
        const std::size_t n = WellFormedLength(b + wellFormed, b + c.size());
        if (n == 0)
            break;
        wellFormed += n;
        if (wellFormed < sizeof event.text)
            fits = wellFormed;
    }
    if (wellFormed == c.size())
        Check(kept == fits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckDecoding(data, data + size);
    // Every end inside the text: a character cut by the end of its buffer is no character.
    for (std::size_t cut = size > 4 ? size - 4 : 0; cut < size; ++cut)
        CheckDecoding(data, data + cut);
    CheckEventText(data, size);
    return 0;
}
