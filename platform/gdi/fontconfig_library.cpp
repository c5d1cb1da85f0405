// fontconfig through dlopen, at the first face lookup that needs it.

#include "gdi_fontconfig.h"

#include <dlfcn.h>

namespace gdi {
namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const FontconfigLibrary* Load()
{
    // The library's name as its package installs it for programs (its ABI's major version).
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return nullptr;
    static FontconfigLibrary s_functions;
    FontconfigLibrary& f = s_functions;
    const bool all = Bind(library, "FcInit", f.init) && Bind(library, "FcFini", f.fini)
        && Bind(library, "FcPatternCreate", f.patternCreate) && Bind(library, "FcPatternDestroy", f.patternDestroy)
        && Bind(library, "FcPatternAddString", f.patternAddString)
        && Bind(library, "FcPatternAddInteger", f.patternAddInteger)
        && Bind(library, "FcPatternAddBool", f.patternAddBool)
        && Bind(library, "FcPatternGetString", f.patternGetString)
        && Bind(library, "FcPatternGetInteger", f.patternGetInteger)
        && Bind(library, "FcConfigSubstitute", f.configSubstitute)
        && Bind(library, "FcDefaultSubstitute", f.defaultSubstitute) && Bind(library, "FcFontMatch", f.fontMatch);
    if (!all) {
        dlclose(library);
        return nullptr;
    }
    // Never closed: fontconfig's caches stay mapped until FcFini at exit.
    return &f;
}

} // namespace

const FontconfigLibrary* Fontconfig()
{
    static const FontconfigLibrary* const s_library = Load();
    return s_library;
}

} // namespace gdi
