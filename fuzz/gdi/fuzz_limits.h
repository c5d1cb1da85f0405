#pragma once
// Inputs whose header asks for a large picture are skipped: the decoders accept pictures up to
// 16384 × 16384, and a picture of more than 65,536 pixels runs the same code over more memory
// (at a million pixels the fuzzers spent their time filling and copying pixels).
// The header is judged as the decoders will see it. An input that ends inside the header is read
// as the readers read it: the missing bytes are 0. A header whose biSize is below its own size
// is refused by both readers before anything is reserved, so it is never skipped: the fuzzer
// keeps showing that it is refused whatever dimensions it names.

#include "gdi.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

inline bool AsksForHugePicture(const std::uint8_t* data, std::size_t size, std::size_t headerAt)
{
    if (size <= headerAt)
        return false;
    BITMAPINFOHEADER h {};
    std::memcpy(&h, data + headerAt, std::min(size - headerAt, sizeof h));
    if (h.biSize < sizeof h)
        return false;
    const long long w = std::llabs(static_cast<long long>(h.biWidth));
    const long long ht = std::llabs(static_cast<long long>(h.biHeight));
    return w * ht > (1LL << 16);
}
