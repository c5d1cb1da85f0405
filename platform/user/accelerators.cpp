/*
 * Turns the text of an accelerator resource into a table behind a handle and matches key messages
 * against that table. LoadAccelerators parses the text line by line into entries and gives the
 * finished table to a static handle set, where it stays until DestroyAcceleratorTable.
 * TranslateAccelerator checks the handle against that set before it reads an entry, then sends
 * WM_COMMAND to the window for the first match. A table loads whole or not at all: one line that
 * does not parse refuses the resource.
 */
#include "user.h"
#include "utf8.h"

#include "handle_set.h"
#include "resources.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

struct AccelEntry {
    bool isChar = false;   // matched against WM_CHAR, else against key downs
    UINT key = 0;          // the character's code point, or the virtual key
    // Key entries need all three modifiers to equal the keyboard state, so an entry without shift
    // does not match while Shift is down. Character entries ignore them.
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    // ParseCommand accepts only 1 to 65535, which leaves 0 free to mean "no match" in
    // TranslateAccelerator.
    WORD command = 0;
};

struct AccelObject {
    std::vector<AccelEntry> entries;
};

namespace {

HandleSet<AccelObject>& Tables()
{
    static HandleSet<AccelObject> tables;
    return tables;
}

std::string Lower(std::string s)
{
    // The cast matters: tolower is undefined for a negative char, as the bytes of a multi-byte
    // character can be.
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A virtual key by its name in the table text; 0 for a name not known.
UINT KeyByName(const std::string& name)
{
    // The virtual key of a letter or digit is its upper-case ASCII code, so "s" gives 'S'.
    if (name.size() == 1) {
        unsigned char c = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c;
        return 0;
    }
    std::string n = Lower(name);
    if (n.size() >= 2 && n[0] == 'f' && std::isdigit(static_cast<unsigned char>(n[1]))) {
        int number = std::atoi(n.c_str() + 1);
        // Comparing with the number written out again refuses leading zeros and trailing text:
        // "f05" reads as 5, but "05" is not "5".
        if (number >= 1 && number <= 24 && n.compare(1, std::string::npos, std::to_string(number)) == 0)
            return VK_F1 + UINT(number - 1);
        return 0;
    }
    static const struct {
        const char* name;
        UINT vk;
    } names[] = {
        { "return", VK_RETURN }, { "escape", VK_ESCAPE }, { "space", VK_SPACE }, { "tab", VK_TAB },
        { "back", VK_BACK },     { "delete", VK_DELETE }, { "insert", VK_INSERT }, { "home", VK_HOME },
        { "end", VK_END },       { "pageup", VK_PRIOR },  { "pagedown", VK_NEXT }, { "left", VK_LEFT },
        { "right", VK_RIGHT },   { "up", VK_UP },         { "down", VK_DOWN },     { "pause", VK_PAUSE },
    };
    for (const auto& entry : names) {
        if (n == entry.name)
            return entry.vk;
    }
    return 0;
}

// One UTF-8 character, whole; 0 when the token is not exactly one.
UINT SingleCodePoint(const std::string& token)
{
    if (token.empty())
        return 0;
    const char* p = token.data();
    // Decoding advances p past one character; if p is not then at the end, the token held more, as
    // "ab" does.
    const char32_t cp = qrx::DecodeUtf8(p, token.data() + token.size());
    return cp == qrx::kNotUtf8 || p != token.data() + token.size() ? 0 : UINT(cp);
}

bool ParseCommand(const std::string& token, WORD& out)
{
    // Five digits keep the value at 99999 or below, so strtol cannot overflow; the range check
    // then refuses 65536 and up.
    if (token.empty() || token.size() > 5)
        return false;
    for (char c : token) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    long value = std::strtol(token.c_str(), nullptr, 10);
    if (value < 1 || value > 65535)
        return false;
    out = WORD(value);
    return true;
}

// Accepts "char <character> <command>" or "key <name> [ctrl] [shift] [alt] <command>". On false
// the entry may be half filled, and the caller must drop it.
bool ParseLine(const std::string& line, AccelEntry& entry)
{
    std::istringstream in(line);
    std::vector<std::string> tokens;
    for (std::string t; in >> t;)
        tokens.push_back(t);
    if (tokens.size() < 3)
        return false;
    std::string kind = Lower(tokens[0]);
    if (kind == "char") {
        if (tokens.size() != 3)
            return false;
        entry.isChar = true;
        entry.key = SingleCodePoint(tokens[1]);
        return entry.key != 0 && ParseCommand(tokens[2], entry.command);
    }
    if (kind != "key")
        return false;
    entry.key = KeyByName(tokens[1]);
    if (entry.key == 0)
        return false;
    // Stops before the last token, which is the command: in "key s ctrl 100" only "ctrl" is read
    // here. An unknown or repeated modifier refuses the line.
    for (std::size_t i = 2; i + 1 < tokens.size(); ++i) {
        std::string m = Lower(tokens[i]);
        bool* flag = m == "ctrl" ? &entry.ctrl : m == "shift" ? &entry.shift : m == "alt" ? &entry.alt : nullptr;
        if (!flag || *flag)
            return false;
        *flag = true;
    }
    return ParseCommand(tokens.back(), entry.command);
}

} // namespace

HACCEL LoadAccelerators(HINSTANCE, LPCTSTR lpTableName)
{
    ResourceData data;
    if (!lpTableName || !FindResourceData("ACCELERATORS", lpTableName, data))
        return nullptr;
    auto table = std::make_unique<AccelObject>();
    std::string text(reinterpret_cast<const char*>(data.data), data.size);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Counting '\r' as blank lets empty lines with CRLF endings be skipped.
        std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        AccelEntry entry;
        if (!ParseLine(line, entry))
            return nullptr;
        table->entries.push_back(entry);
    }
    return Tables().add(std::move(table));
}

BOOL DestroyAcceleratorTable(HACCEL hAccel)
{
    return Tables().destroy(hAccel);
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg)
{
    if (!hWnd || !hAccTable || !lpMsg)
        return 0;
    const bool keyDown = lpMsg->message == WM_KEYDOWN || lpMsg->message == WM_SYSKEYDOWN;
    const bool character = lpMsg->message == WM_CHAR;
    if (!keyDown && !character)
        return 0;
    if (!Tables().holds(hAccTable))
        return 0;
    const bool ctrl = GetKeyState(VK_CONTROL) & 0x8000;
    const bool shift = GetKeyState(VK_SHIFT) & 0x8000;
    const bool alt = GetKeyState(VK_MENU) & 0x8000;
    WORD command = 0;
    // Entries are tried in the order of the resource, so the first of two equal ones wins.
    for (const AccelEntry& e : hAccTable->entries) {
        if (keyDown && !e.isChar && e.key == lpMsg->wParam && e.ctrl == ctrl && e.shift == shift && e.alt == alt) {
            command = e.command;
            break;
        }
        if (character && e.isChar && e.key == lpMsg->wParam) {
            command = e.command;
            break;
        }
    }
    if (command == 0)
        return 0;
    // The 1 in the high word marks the command as coming from an accelerator. The table is not
    // read after the loop, so the handler may destroy it.
    SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(command, 1), 0);
    return 1;
}
