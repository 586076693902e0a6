/*
 * Builds the JSON from a fault's fields and from the wording of its message. faultJson takes the
 * file and line as they are, but reads the screen place, the rule and the severity out of the
 * message text, so rewording a message elsewhere can change what a tool receives. The table of
 * words and the prefixes "warning: " and "note: " have to keep step with the messages.
 */
#include "tools/base/fault_json.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

namespace {

// Matched by plain search, upper and lower case distinct, anywhere in the message.
struct RuleWords {
    const char* words;  // found in the message
    const char* rule;
};

// In order: the first whose words the message holds names the rule.
// clang-format off
constexpr RuleWords Rules[] = {
    {"the main menu's box", "main-menu-boxes"},
    {"is live, but", "menu-keys"},
    {"key colour", "keys"},
    {"the key ", "keys"},
    {"keys ", "keys"},
    {"{{", "field"},
    {"the field", "field"},
    {"scrolls", "screen-scrolls"},
    {"past column 80", "screen-wrap"},
    {"wraps", "screen-wrap"},
    {"row 25, column 80", "screen-corner"},
    {"bottom-right", "screen-corner"},
    {"UTF-8", "utf8-picture"},
    {"833", "help-text"},
    {"help text", "help-text"},
    {"line feeds", "savable-page"},
    {"characters long", "savable-page"},
    {"not plain text", "savable-page"},
    {"clear-screen", "clear-screen"},
    {"escape sequence", "escape-sequence"},
    {"ESC[", "escape-sequence"},
    {"page files", "pages"},
    {"page count", "pages"},
    {"missing", "file"},
    {"cannot be read", "file"},
    {"write \"", "style"},
    {"STYLE.md", "style"},
    {"byte", "bytes"},
    {"manifest", "manifest"},
};
// clang-format on

// The message without the severity word lint and the warnings put first.
std::string bare(const std::string& m)
{
    // One prefix at most is taken off, and just at the very start; the same words further in stay.
    for (const char* word : {"warning: ", "note: "})
        if (m.rfind(word, 0) == 0)
            return m.substr(std::string(word).size());
    return m;
}

std::string severity(const Fault& f)
{
    // The note prefix is tested first, so a fault flagged as a warning whose message begins "note:
    // " is still a note.
    if (f.message.rfind("note: ", 0) == 0)
        return "note";
    return f.warning || f.message.rfind("warning: ", 0) == 0 ? "warning" : "fault";
}

// The screen row and column the message names, "screen row 22, column 57".
bool screenPlace(const std::string& m, int& row, int& col)
{
    const std::string mark = "screen row ";
    // The last mention counts when a message names several places.
    const std::size_t at = m.rfind(mark);
    if (at == std::string::npos)
        return false;
    // strtol leaves end at the first character after the digits. For "screen row 22, column 57"
    // that is the comma, where ", column " has to follow; then 57 is read behind it.
    char* end = nullptr;
    row = static_cast<int>(std::strtol(m.c_str() + at + mark.size(), &end, 10));
    const std::string comma = ", column ";
    if (m.compare(static_cast<std::size_t>(end - m.c_str()), comma.size(), comma) != 0)
        return false;
    col = static_cast<int>(std::strtol(end + comma.size(), nullptr, 10));
    // Rows and columns count from 1, and strtol gives 0 when it finds no digits, so this also
    // turns away a mark without a number.
    return row > 0 && col > 0;
}

}  // namespace

std::string faultRule(const Fault& f)
{
    const std::string m = bare(f.message);
    // The order of the table decides: a message with both "the key " and "byte" in it is "keys",
    // since that row stands earlier. A new row with common words belongs below the more particular
    // ones.
    for (const RuleWords& r : Rules)
        if (m.find(r.words) != std::string::npos)
            return r.rule;
    // No words matched, so the file's name is the last hint.
    if (f.file.size() >= 9 && f.file.compare(f.file.size() - 9, 9, ".manifest") == 0)
        return "manifest";
    return "other";
}

std::string faultJson(const Fault& f)
{
    nlohmann::ordered_json j;
    j["file"] = f.file;
    // Both arms are made JSON values because the conditional needs one type for a number and null.
    j["line"] = f.line > 0 ? nlohmann::ordered_json(f.line) : nlohmann::ordered_json(nullptr);
    j["column"] = f.column > 0 ? nlohmann::ordered_json(f.column) : nlohmann::ordered_json(nullptr);
    int row = 0, col = 0;
    const bool onScreen = screenPlace(f.message, row, col);
    j["screenRow"] = onScreen ? nlohmann::ordered_json(row) : nlohmann::ordered_json(nullptr);
    j["screenColumn"] = onScreen ? nlohmann::ordered_json(col) : nlohmann::ordered_json(nullptr);
    j["rule"] = faultRule(f);
    j["severity"] = severity(f);
    j["message"] = bare(f.message);
    if (f.alsoCounts > 0)
        j["alsoCounts"] = f.alsoCounts;
    // Indent -1 keeps the object on one line, and line feeds within strings are escaped. The
    // replace handler puts U+FFFD for bytes that are not UTF-8, where the default would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

void tellFaultsJson(const Faults& faults, std::FILE* to)
{
    for (const Fault& f : faults) {
        const std::string line = faultJson(f);
        std::fwrite(line.data(), 1, line.size(), to);
    }
    // Sends the lines on at once even when the stream is a pipe, which is otherwise buffered in
    // blocks.
    std::fflush(to);
}
