#pragma once
// fontconfig, loaded when a face is first looked up through it: a start whose font files are all
// remembered (gdi_font_memory.h) never loads it, nor its XML parser. Only the functions the face
// lookup calls.

#include <fontconfig/fontconfig.h>

namespace gdi {

struct FontconfigLibrary {
    decltype(&FcInit) init;
    decltype(&FcFini) fini;
    decltype(&FcPatternCreate) patternCreate;
    decltype(&FcPatternDestroy) patternDestroy;
    decltype(&FcPatternAddString) patternAddString;
    decltype(&FcPatternAddInteger) patternAddInteger;
    decltype(&FcPatternAddBool) patternAddBool;
    decltype(&FcPatternGetString) patternGetString;
    decltype(&FcPatternGetInteger) patternGetInteger;
    decltype(&FcConfigSubstitute) configSubstitute;
    decltype(&FcDefaultSubstitute) defaultSubstitute;
    decltype(&FcFontMatch) fontMatch;
};

// The library, loaded at the first call (on that thread) and kept until the program ends; null
// when it cannot be loaded or lacks a function, and then every face is the built-in font.
const FontconfigLibrary* Fontconfig();

} // namespace gdi
