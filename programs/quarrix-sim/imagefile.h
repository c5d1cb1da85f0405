#pragma once
// Writes a picture of 0x00BBGGRR pixels as a binary PPM or an uncompressed PNG file.

#include <cstdint>
#include <string>
#include <vector>

struct PixelImage {
    int nWidth = 0;
    int nHeight = 0;
    std::vector<std::uint32_t> aPixels;   // row by row from the top, 0x00BBGGRR
};

// The format follows the file name: ".png" (any case) writes PNG, anything else PPM (P6).
// Returns false when the file cannot be written.
bool WriteImageFile(const std::string& strPath, const PixelImage& image);
