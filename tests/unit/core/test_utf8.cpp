// The platform's UTF-8 reader: whole characters in their shortest form, and one byte skipped for
// anything else.

#include "utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// DecodeUtf8 moves p itself. It has to advance by at least one byte per call, or this loop would
// not end.
std::vector<char32_t> Decode(const std::string& text)
{
    std::vector<char32_t> out;
    const char* end = text.data() + text.size();
    for (const char* p = text.data(); p < end;)
        out.push_back(qrx::DecodeUtf8(p, end));
    return out;
}

TEST(Utf8, WholeCharactersAndOneByteSkippedForAnythingElse)
{
    // Expected once for each byte that is skipped: E2 82 lacks its third byte, so E2 gives one and
    // the 82 left alone another.
    constexpr char32_t x = qrx::kNotUtf8;
    // Literals such as "\x80" "a" are split because a hex escape would take the a as a further
    // digit. F4 90 80 80 would come to 0x110000, one above the largest character.
    const struct {
        const char* label;
        std::string bytes;
        std::vector<char32_t> expected;
    } cases[] = {
        { "ASCII", "p", { U'p' } },
        { "two bytes", "\xC3\xA4", { 0xE4 } },
        { "three bytes", "\xE2\x82\xAC", { 0x20AC } },
        { "four bytes", "\xF0\x9F\x8E\xB1", { 0x1F3B1 } },
        { "a continuation byte alone", "\x80" "a", { x, U'a' } },
        { "cut off at the end", "\xE2\x82", { x, x } },
        { "a lead byte before ASCII", "\xC3" "a", { x, U'a' } },
        { "overlong slash", "\xC0\xAF", { x, x } },
        { "overlong three bytes", "\xE0\x80\xAF", { x, x, x } },
        { "a surrogate", "\xED\xA0\x80", { x, x, x } },
        { "above U+10FFFF", "\xF4\x90\x80\x80", { x, x, x, x } },
        { "no lead byte is F8 or above", "\xF8\x88\x80\x80\x80", { x, x, x, x, x } },
        { "largest", "\xF4\x8F\xBF\xBF", { 0x10FFFF } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decode(c.bytes), c.expected) << c.label;
}

} // namespace
