#pragma once
// The font files fontconfig found in earlier runs of a program, kept in a small file of its
// cache folder: a start whose fonts and font configuration have not changed since opens the
// same files without starting fontconfig at all (parsing its configuration and mapping its
// caches costs a start several milliseconds and a megabyte). fontconfig stays the way a font is
// found: only its answers are remembered, and any doubt sends the lookup back to it.

#include <map>
#include <string>

namespace gdi {

// A face as fontconfig names it: the file and the face's index within it.
struct FontFile {
    std::string path;
    int index = 0;
};

// What decides fontconfig's answers besides the request, as one short text: the variables it
// reads, and the identity and change time of its configuration files and folders, the usual font
// folders and its cache folders (which fc-cache rewrites whenever fonts come or go). Remembered
// answers hold only while it stays the same.
std::string FontConfigurationStamp();

class RememberedFonts {
public:
    // The answers remembered in the file, or none when it is missing, malformed, or was written
    // under another fontconfig state than now's.
    static RememberedFonts Read(const std::string& file);

    bool empty() const { return m_entries.empty(); }

    // The remembered answer for a request: true with the file (an empty path where fontconfig
    // found none) while that file is still the one it was, by size and change time.
    bool find(const std::string& request, FontFile& found) const;

    // Adds fontconfig's answer for a request and writes the file again, under the fontconfig
    // state of now. Requests that could not be read back (a tab or line break in them) and paths
    // that are not absolute are not remembered. A failure to write costs only the next start.
    void remember(const std::string& request, const FontFile& found);

private:
    struct Entry {
        FontFile file;
        long long size = 0;
        long long changedNs = 0;
    };

    std::string m_file;
    std::map<std::string, Entry> m_entries;
};

} // namespace gdi
