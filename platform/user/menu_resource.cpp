// Menu resources are small UTF-8 texts, one entry per line:
//
//   # a comment; blank lines are ignored, indentation is free
//   popup "Game"                        a submenu entry; its entries follow up to the matching "end"
//       item "Start new game\tCtrl+N" 101   a command entry with its command number (0 to 65535)
//       separator
//       item "Quit game" 102 grayed
//   end
//
// After the number (or a popup's title) may follow the flags checked, grayed and disabled. Texts
// are in double quotes; \t, \" and \\ are the only escapes. Lines at the outer level are the
// entries of the menu bar itself.

#include "menu_model.h"
#include "utf8.h"

#include <string_view>

namespace menus {
namespace {

constexpr int kMaxDepth = 16;

void SkipBlanks(std::string_view& s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
}

std::string_view Word(std::string_view& s)
{
    SkipBlanks(s);
    std::size_t n = 0;
    while (n < s.size() && s[n] != ' ' && s[n] != '\t')
        ++n;
    std::string_view w = s.substr(0, n);
    s.remove_prefix(n);
    return w;
}

// Length of the UTF-8 character starting s[i], or 0 when the bytes there are not one.
std::size_t Utf8Length(std::string_view s, std::size_t i)
{
    const char* p = s.data() + i;
    return qrx::DecodeUtf8(p, s.data() + s.size()) == qrx::kNotUtf8 ? 0 : std::size_t(p - (s.data() + i));
}

bool QuotedText(std::string_view& s, std::string& out, std::string& error)
{
    SkipBlanks(s);
    if (s.empty() || s.front() != '"') {
        error = "text in double quotes expected";
        return false;
    }
    s.remove_prefix(1);
    out.clear();
    while (!s.empty() && s.front() != '"') {
        if (s.front() == '\\') {
            if (s.size() < 2) {
                error = "escape at end of line";
                return false;
            }
            char c = s[1];
            if (c == 't')
                out += '\t';
            else if (c == '"' || c == '\\')
                out += c;
            else {
                error = "unknown escape";
                return false;
            }
            s.remove_prefix(2);
            continue;
        }
        std::size_t n = Utf8Length(s, 0);
        if (n == 0 || static_cast<unsigned char>(s.front()) < 0x20) {
            error = "text is not printable UTF-8";
            return false;
        }
        out.append(s.substr(0, n));
        s.remove_prefix(n);
    }
    if (s.empty()) {
        error = "closing double quote missing";
        return false;
    }
    s.remove_prefix(1);
    return true;
}

bool Number(std::string_view& s, UINT& out, std::string& error)
{
    std::string_view w = Word(s);
    if (w.empty() || w.size() > 5) {
        error = "command number expected";
        return false;
    }
    UINT v = 0;
    for (char c : w) {
        if (c < '0' || c > '9') {
            error = "command number expected";
            return false;
        }
        v = v * 10 + static_cast<UINT>(c - '0');
    }
    // The command travels in the low word of WM_COMMAND's wParam.
    if (v > 0xFFFF) {
        error = "command number above 65535";
        return false;
    }
    out = v;
    return true;
}

bool Flags(std::string_view& s, MenuEntry& e, std::string& error)
{
    for (;;) {
        std::string_view w = Word(s);
        if (w.empty())
            return true;
        if (w == "checked")
            e.checked = true;
        else if (w == "grayed")
            e.grayed = true;
        else if (w == "disabled")
            e.disabled = true;
        else {
            error = "unknown flag";
            return false;
        }
    }
}

bool ParseLines(std::string_view text, HMENU top, std::string& error, int& lineNumber)
{
    std::vector<HMENU> open{top};
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    lineNumber = 0;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.find('\0') != std::string_view::npos) {
            error = "zero byte in line";
            return false;
        }
        SkipBlanks(line);
        if (line.empty() || line.front() == '#')
            continue;

        std::string_view keyword = Word(line);
        MenuObject* current = Lookup(open.back());
        MenuEntry e;
        if (keyword == "end") {
            if (open.size() == 1) {
                error = "\"end\" without \"popup\"";
                return false;
            }
            open.pop_back();
            SkipBlanks(line);
            if (!line.empty()) {
                error = "text after \"end\"";
                return false;
            }
            continue;
        }
        if (keyword == "separator") {
            e.separator = true;
            SkipBlanks(line);
            if (!line.empty()) {
                error = "text after \"separator\"";
                return false;
            }
        } else if (keyword == "item") {
            if (!QuotedText(line, e.text, error) || !Number(line, e.id, error) || !Flags(line, e, error))
                return false;
        } else if (keyword == "popup") {
            if (!QuotedText(line, e.text, error) || !Flags(line, e, error))
                return false;
            if (static_cast<int>(open.size()) > kMaxDepth) {
                error = "submenus nested too deep";
                return false;
            }
            e.popup = true;
            e.submenu = Create(true);
        } else {
            error = "unknown keyword";
            return false;
        }
        HMENU sub = e.submenu;
        current->entries.push_back(std::move(e));
        if (sub)
            open.push_back(sub);
    }
    if (open.size() != 1) {
        error = "\"popup\" without \"end\"";
        return false;
    }
    return true;
}

} // namespace

HMENU ParseResource(const unsigned char* data, std::size_t size, std::string* error)
{
    std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    HMENU top = Create(false);
    std::string why;
    int line = 0;
    if (!ParseLines(text, top, why, line)) {
        Destroy(top);
        if (error)
            *error = "line " + std::to_string(line) + ": " + why;
        return nullptr;
    }
    return top;
}

} // namespace menus
