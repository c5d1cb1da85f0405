#pragma once
// Bounds that both backends apply to what they read, so that a file one refuses the other
// refuses too.

#include <cstddef>
#include <cstdint>

namespace qrx {

// The game's sounds last a second or two and take a few tens of kilobytes. A file of more than
// 16 MiB, or of more than a minute of sound, is not played: a minute converted for the device is
// about 10 MB, and every size of the conversion then stays far below SDL's int lengths.
inline constexpr std::size_t kMaxWavFileBytes = std::size_t(16) << 20;
inline constexpr std::uint64_t kMaxSoundSeconds = 60;

} // namespace qrx
