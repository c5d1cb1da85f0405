// qrx_artgen --out <resources folder> [--sheet <png file>]
// Draws the game's bitmaps and icon and synthesises its sounds into the resources folder
// (bitmaps/, icons/, sounds/), and optionally writes a contact sheet of all of them. The output
// depends on nothing but this program: the same bytes on every run and every machine.

#include "contact_sheet.h"
#include "png_writer.h"
#include "resource_set.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

int Usage()
{
    std::fprintf(stderr, "usage: qrx_artgen --out <resources folder> [--sheet <png file>]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string outDir, sheetPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else if (arg == "--sheet" && i + 1 < argc)
            sheetPath = argv[++i];
        else
            return Usage();
    }
    if (outDir.empty())
        return Usage();
    try {
        const artgen::ResourceSet set = artgen::GenerateResources();
        for (const artgen::OutputFile& f : set.files)
            WriteFile(std::filesystem::path(outDir) / f.path, f.bytes);
        if (!sheetPath.empty())
            WriteFile(sheetPath, artgen::EncodePng(artgen::MakeContactSheet(set), false));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "qrx_artgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
