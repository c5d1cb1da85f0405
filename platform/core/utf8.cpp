/*
 * Decodes one character: the lead byte tells how many bytes follow, each of those adds six bits,
 * and the result is then checked against the ranges UTF-8 allows.
 */
#include "utf8.h"

namespace qrx {

char32_t DecodeUtf8(const char*& p, const char* end)
{
    const auto b0 = static_cast<unsigned char>(*p);
    if (b0 < 0x80) {
        ++p;
        return b0;
    }
    int extra = (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : (b0 & 0xF8) == 0xF0 ? 3 : 0;
    if (extra == 0 || end - p <= extra) {
        ++p;
        return kNotUtf8;
    }
    // For E2 82 AC extra is 2, the mask 0x0F leaves 2, and the two following bytes make it 0x82
    // and then 0x20AC.
    char32_t cp = b0 & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if ((b & 0xC0) != 0x80) {
            ++p;
            return kNotUtf8;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    static constexpr char32_t kSmallest[] = { 0, 0x80, 0x800, 0x10000 };
    if (cp < kSmallest[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++p;
        return kNotUtf8;
    }
    p += extra + 1;
    return cp;
}

} // namespace qrx
