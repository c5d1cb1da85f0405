// The font files found in earlier runs: the file's format, its stamp, and the checks that make
// a remembered answer count.
//
//     remembered font files 1
//     <stamp>
//     <request> TAB <face index> TAB <size> TAB <change time, ns> TAB <path>
//     ...
//
// An answer "none found" has size -1 and no path. Anything else makes the whole file count for
// nothing: the lookup goes to fontconfig, and the file is written anew.

#include "gdi_font_memory.h"

#include "configfolder.h"
#include "wholefile.h"

#include <fontconfig/fontconfig.h>

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gdi {
namespace {

constexpr const char* kHeader = "remembered font files 1";
constexpr std::size_t kFileLimit = 64 * 1024;

void AddVariable(std::string& text, const char* name)
{
    const char* value = std::getenv(name);
    text += name;
    text += value ? std::string("=") + value : std::string("-");
    text += '\n';
}

void AddFile(std::string& text, const std::string& path)
{
    struct stat st {};
    char line[160];
    if (::stat(path.c_str(), &st) == 0)
        std::snprintf(line, sizeof line, " %" PRIu64 ":%" PRIu64 ":%lld:%lld.%09ld\n", std::uint64_t(st.st_dev),
                      std::uint64_t(st.st_ino), static_cast<long long>(st.st_size),
                      static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    else
        std::snprintf(line, sizeof line, " -\n");
    text += path;
    text += line;
}

// $variable when it holds an absolute path, else <home>/<inHome>; empty without either.
std::string XdgFolder(const char* variable, const char* inHome)
{
    const char* value = std::getenv(variable);
    if (value && value[0] == '/')
        return value;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::string(home) + "/" + inHome : std::string();
}

// FNV-1a, 64 bits, as 16 hexadecimal digits: the stamp stays one short line.
std::string Digest(const std::string& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016" PRIx64, hash);
    return hex;
}

bool ParseNumber(const std::string& field, long long& value)
{
    if (field.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(field.c_str(), &end, 10);
    return errno == 0 && end == field.c_str() + field.size();
}

// Splits a line into exactly `count` fields at tabs.
bool SplitFields(const std::string& line, std::size_t count, std::string* fields)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t tab = i + 1 < count ? line.find('\t', at) : std::string::npos;
        if (i + 1 < count && tab == std::string::npos)
            return false;
        fields[i] = line.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
        at = tab + 1;
    }
    return true;
}

bool Readable(const std::string& text)
{
    return text.find_first_of("\t\n\r") == std::string::npos;
}

} // namespace

std::string FontConfigurationStamp()
{
    // The version built against (the library is not loaded for this): an update of the library
    // goes with fc-cache, which rewrites the cache folder below.
    std::string text = "fontconfig " + std::to_string(FC_VERSION) + "\n";
    // The variables fontconfig reads for its configuration, and those of the language, which
    // its default substitution adds to every request.
    for (const char* name : { "FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL",
                              "LC_CTYPE", "LANG", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME" })
        AddVariable(text, name);
    // The program itself: another build may ask for other families.
    AddFile(text, "/proc/self/exe");
    const char* configFile = std::getenv("FONTCONFIG_FILE");
    AddFile(text, configFile && *configFile ? configFile : "/etc/fonts/fonts.conf");
    for (const char* path : { "/etc/fonts", "/etc/fonts/conf.d", "/usr/share/fonts", "/usr/local/share/fonts",
                              "/var/cache/fontconfig" })
        AddFile(text, path);
    if (const std::string config = XdgFolder("XDG_CONFIG_HOME", ".config"); !config.empty()) {
        AddFile(text, config + "/fontconfig");
        AddFile(text, config + "/fontconfig/fonts.conf");
        AddFile(text, config + "/fontconfig/conf.d");
    }
    if (const std::string data = XdgFolder("XDG_DATA_HOME", ".local/share"); !data.empty())
        AddFile(text, data + "/fonts");
    if (const std::string cache = XdgFolder("XDG_CACHE_HOME", ".cache"); !cache.empty())
        AddFile(text, cache + "/fontconfig");
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        for (const char* legacy : { "/.fonts", "/.fonts.conf", "/.fonts.conf.d" })
            AddFile(text, std::string(home) + legacy);
    }
    return Digest(text);
}

RememberedFonts RememberedFonts::Read(const std::string& file)
{
    RememberedFonts remembered;
    remembered.m_file = file;
    std::string contents;
    if (file.empty() || ReadFileContents(file.c_str(), kFileLimit, contents) != FileRead::done)
        return remembered;
    std::map<std::string, Entry> entries;
    std::size_t at = 0;
    int lineNumber = 0;
    while (at < contents.size()) {
        const std::size_t end = contents.find('\n', at);
        if (end == std::string::npos)
            return remembered;  // cut off: a line without its end
        const std::string line = contents.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != kHeader)
                return remembered;
            continue;
        }
        if (lineNumber == 2) {
            if (line != FontConfigurationStamp())
                return remembered;
            continue;
        }
        std::string fields[5];
        long long index = 0;
        Entry entry;
        if (!SplitFields(line, 5, fields) || fields[0].empty() || !ParseNumber(fields[1], index)
            || !ParseNumber(fields[2], entry.size) || !ParseNumber(fields[3], entry.changedNs) || index < 0
            || index > 0xFFFF)
            return remembered;
        entry.file.index = int(index);
        entry.file.path = fields[4];
        const bool none = entry.size == -1 && entry.file.path.empty();
        if (!none && (entry.size < 0 || entry.file.path.empty() || entry.file.path[0] != '/'))
            return remembered;
        entries[fields[0]] = entry;
    }
    if (lineNumber >= 2)
        remembered.m_entries = std::move(entries);
    return remembered;
}

bool RememberedFonts::find(const std::string& request, FontFile& found) const
{
    const auto it = m_entries.find(request);
    if (it == m_entries.end())
        return false;
    const Entry& entry = it->second;
    if (entry.file.path.empty()) {
        found = entry.file;
        return true;
    }
    struct stat st {};
    if (::stat(entry.file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != entry.size
        || static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec != entry.changedNs)
        return false;
    found = entry.file;
    return true;
}

void RememberedFonts::remember(const std::string& request, const FontFile& found)
{
    if (m_file.empty() || request.empty() || !Readable(request) || !Readable(found.path))
        return;
    Entry entry;
    entry.file = found;
    if (found.path.empty()) {
        entry.size = -1;
    } else {
        struct stat st {};
        if (found.path[0] != '/' || ::stat(found.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            return;
        entry.size = static_cast<long long>(st.st_size);
        entry.changedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    }
    m_entries[request] = entry;

    std::string text = std::string(kHeader) + "\n" + FontConfigurationStamp() + "\n";
    for (const auto& [name, e] : m_entries) {
        char numbers[96];
        std::snprintf(numbers, sizeof numbers, "\t%d\t%lld\t%lld\t", e.file.index, e.size, e.changedNs);
        text += name + numbers + e.file.path + "\n";
    }
    const std::size_t slash = m_file.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeConfigFolder(m_file.substr(0, slash)))
        return;
    (void)ReplaceFileContents(m_file.c_str(), text.data(), text.size());
}

} // namespace gdi
