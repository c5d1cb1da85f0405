#pragma once
// The one UTF-8 reader of the platform: text typed, menu and accelerator resources, text drawn.

namespace qrx {

// What DecodeUtf8 gives for bytes that are not a character.
constexpr char32_t kNotUtf8 = 0xFFFFFFFF;

// The code point of the UTF-8 character at p (p < end), with p moved past it. Bytes that do not
// make one whole character in its shortest form (no surrogate, nothing above U+10FFFF) give
// kNotUtf8, and p moves past the first byte only, so a reader resynchronises at the next one.
char32_t DecodeUtf8(const char*& p, const char* end);

} // namespace qrx
