#pragma once
// Everything the generator makes, as the files it writes and the pictures as they are stored.

#include "canvas.h"
#include "sounds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace artgen {

struct OutputFile {
    std::string path;  // relative to the resources folder, e.g. "bitmaps/BALL.bmp"
    std::vector<std::uint8_t> bytes;
};

struct StoredPicture {
    std::string name;  // the resource name, e.g. "BALL"
    Canvas picture;    // the stored colours; transparent pixels have coverage 0
};

// The desktop's icon sizes (PNG files, installed in the hicolor theme); the window icons among
// them are also stored as BMP files that the build compiles into the program.
constexpr int kIconSizes[] = { 16, 22, 24, 32, 48, 64, 128, 256 };
constexpr bool IsWindowIconSize(int size)
{
    return size == 16 || size == 32 || size == 48 || size == 64 || size == 128;
}

struct ResourceSet {
    std::vector<OutputFile> files;
    std::vector<StoredPicture> bitmaps;  // in the order of the resource table
    std::vector<StoredPicture> icons;    // one for each of kIconSizes
    std::vector<Sound> sounds;
};

ResourceSet GenerateResources();

} // namespace artgen
