// A program's start as far as its first text's font, for the tests of the remembered font files
// (font_start_test), started anew each time as the game is. What a run remembers holds only for
// the program that wrote it, so this program also reads and writes them for the test.
//
//   font_start_child FOLDER               looks up the font of "Courier New" after
//                                         gdi::StartFontLookup(FOLDER); prints whether fontconfig
//                                         was started ("fontconfig" or "remembered"), the file,
//                                         and whether the library is loaded at all ("loaded" or
//                                         "not loaded")
//   font_start_child FOLDER --read        prints the file remembered for that request, if it counts
//   font_start_child FOLDER --write FILE  remembers FILE as the answer to it
//
// Exits with 0 when it did what was asked.

#include "font_start.h"
#include "gdi_font_memory.h"
#include "gdi_fonts.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

constexpr const char* kRequest = "Courier New|";

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string folder = argv[1];
    if (argc == 3 && std::strcmp(argv[2], "--read") == 0) {
        gdi::FontFile found;
        if (!gdi::RememberedFonts::Read(folder + "/fonts").find(kRequest, found))
            return 1;
        std::printf("%s\n", found.path.c_str());
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[2], "--write") == 0) {
        gdi::RememberedFonts::Read(folder + "/fonts").remember(kRequest, gdi::FontFile { argv[3], 0 });
        return 0;
    }
    if (argc != 2)
        return 2;
    gdi::StartFontLookup(folder);
    CFont font;
    if (!font.CreateFont(20, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                         PROOF_QUALITY, DEFAULT_PITCH, "Courier New"))
        return 1;
    const std::string path = gdi::FontOf(*font.m_hObject).filePath();
    const bool loaded = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_NOLOAD) != nullptr;
    std::printf("%s\n%s\n%s\n", gdi::font_testing::FontConfigStarted() ? "fontconfig" : "remembered", path.c_str(),
                loaded ? "loaded" : "not loaded");
    return 0;
}
