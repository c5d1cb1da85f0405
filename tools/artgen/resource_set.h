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

struct ResourceSet {
    std::vector<OutputFile> files;
    std::vector<StoredPicture> bitmaps;  // in the order of the resource table
    std::vector<StoredPicture> icons;    // 16, 32 and 256 pixels
    std::vector<Sound> sounds;
};

ResourceSet GenerateResources();

} // namespace artgen
