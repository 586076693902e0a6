/*
 * Warns about words and colours that go against the style rules. wordIssues is the core: it takes
 * one line of text and returns the offending places, sorted by position. lintText chooses what a
 * line is: for savable pages and help texts it is a line of the file, for other roles a row of the
 * drawn screen, where positions are led back to the file through the trace. Menu pictures also
 * have their key colour checked. lintIssue applies this to the texts walkPlan visits.
 */
#include "tools/checks/style_lint.h"

#include <algorithm>

#include "dos/cp437.h"
#include "tools/base/line_index.h"
#include "tools/draw/screen_trace.h"
#include "tools/issue/plan_walk.h"

namespace {

constexpr char Source[] = "STYLE.md";

// Changes ASCII letters alone and leaves other bytes as they are, whatever the locale. The length
// stays the same, so a position in a lowered string is also right for the original.
char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string lowered(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), lowerCase);
    return s;
}

// The hyphen counts as part of a word, so "door" is not found in "door-game"; a rule for such a
// compound has to name it in full.
bool wordCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// The places of word in line as a whole word; in any case when folded.
std::vector<std::size_t> placesOf(const std::string& line, const std::string& word, bool folded)
{
    std::vector<std::size_t> found;
    if (word.empty())
        return found;
    const std::string hay = folded ? lowered(line) : line;
    const std::string needle = folded ? lowered(word) : word;
    // Searches on from at + 1, so overlapping places are seen too. For "cat" in "concat cat", the
    // hit at 3 is dropped because "n" stands before it, and the one at 7 is kept.
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) {
        const std::size_t end = at + needle.size();
        // A neighbour blocks the match only if the word's own edge is a word character. A phrase
        // that begins with a bracket may therefore follow a letter directly.
        const bool before = at > 0 && wordCharacter(line[at - 1]) && wordCharacter(needle.front());
        const bool after = end < line.size() && wordCharacter(line[end]) && wordCharacter(needle.back());
        if (!before && !after)
            found.push_back(at);
    }
    return found;
}

// A lower-case word of the trade may also stand capitalised or in capitals.
bool acceptedForm(const std::string& seen, const std::string& right)
{
    if (seen == right)
        return true;
    // A right form that contains a capital has just that one spelling; the variants below are for
    // words given entirely in lower case.
    if (lowered(right) != right)
        return false;
    // Capitalised ("Sysop"), in capitals ("SYSOP") or in a title ("Door Game", "Co-Sysop").
    std::string capital = right, capitals = right, title = right;
    capital[0] = upperCase(capital[0]);
    std::transform(capitals.begin(), capitals.end(), capitals.begin(), upperCase);
    for (std::size_t i = 0; i < title.size(); ++i)
        if (i == 0 || title[i - 1] == ' ' || title[i - 1] == '-')
            title[i] = upperCase(title[i]);
    return seen == capital || seen == capitals || seen == title;
}

std::string what(WordRuleKind k)
{
    switch (k) {
    case WordRuleKind::Spelling: return "US spelling";
    case WordRuleKind::Name: return "the name's one form";
    case WordRuleKind::Trade: return "the trade word's one form";
    }
    return {};
}

void warnAt(const PlannedText& t, const LineIndex& lines, std::size_t offset, const std::string& message,
            const std::string& where, Faults& warnings)
{
    const TextPosition p = lines.at(offset);
    warnings.push_back({t.path, p.line, p.column, "warning: " + message + where});
}

std::string onScreen(int row1, int col1)
{
    return " (screen row " + std::to_string(row1) + ", column " + std::to_string(col1) + ")";
}

// A row of the screen as ASCII for the word rules: CP437 letters and signs
// as themselves, every other glyph a blank.
std::string rowText(const Screen& s, int row)
{
    // Holds one character for each cell, so that an index in the result is also the screen column.
    // Box lines and blocks become blanks and thus separate the words beside them.
    std::string out(ScreenCols, ' ');
    for (int x = 0; x < ScreenCols; ++x) {
        const char32_t u = Cp437ToUnicode[s.cells[row][x].ch];
        out[static_cast<std::size_t>(x)] = u > 0x20 && u < 0x7F ? static_cast<char>(u) : ' ';
    }
    return out;
}

// Checks the file line by line. w.at counts from the start of its line, so from is added to get
// the offset in the file.
void lintLines(const PlannedText& t, const StyleRules& rules, Faults& warnings)
{
    const LineIndex lines(t.text);
    std::size_t from = 0;
    while (from <= t.text.size()) {
        // The last line may lack a line feed; find then gives npos, which min brings down to the
        // size. from becomes size + 1 after that, and the loop ends.
        const std::size_t end = std::min(t.text.find('\n', from), t.text.size());
        for (const WordIssue& w : wordIssues(t.text.substr(from, end - from), rules, t.file))
            warnAt(t, lines, from + w.at, w.message, "", warnings);
        from = end + 1;
    }
}

bool letterOrDigit(std::uint8_t ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

// Keys are single letters in the key colour: a word or a number in it reads
// as keys that are none. (Ornaments in it, blocks and bullets, are let be.)
void lintKeyColour(const PlannedText& t, const LineIndex& lines, const ScreenTrace& trace, const StyleRules& rules,
                   Faults& warnings)
{
    const Screen& s = trace.screen;
    for (int y = 0; y < ScreenRows; ++y) {
        int x = 0;
        while (x < ScreenCols) {
            auto keyed = [&](int col) {
                // Cells that are neither a letter nor a digit end a run, so ornaments in the key
                // colour are not told. checkMenuKeys is stricter and takes such glyphs as part of
                // a run.
                const Cell& c = s.cells[y][col];
                return (c.attr & 0x0F) == rules.keyColour && letterOrDigit(c.ch);
            };
            if (!keyed(x)) {
                ++x;
                continue;
            }
            int end = x;
            std::string run;
            while (end < ScreenCols && keyed(end))
                run += static_cast<char>(s.cells[y][end++].ch);
            // A single letter passes whether or not the menu has that key, since this check knows
            // no keys. A digit is told even when it stands alone.
            const bool key = run.size() == 1 && !(run[0] >= '0' && run[0] <= '9');
            if (!key) {
                const std::string message =
                    "\"" + run + "\" is drawn in the key colour, which is kept for the key letters of a menu (" +
                    std::string(Source) + ", Menus)";
                const int by = trace.drawnBy[y][x];
                // Without a byte of the text behind the cell there is no line or column to give,
                // so the warning keeps 0, 0 and relies on the screen position.
                if (by >= 0)
                    warnAt(t, lines, static_cast<std::size_t>(by), message, onScreen(y + 1, x + 1), warnings);
                else
                    warnings.push_back({t.path, 0, 0, "warning: " + message + onScreen(y + 1, x + 1)});
            }
            x = end;
        }
    }
}

// The word rules read the drawn rows, so a word broken up by colour sequences in the file is still
// seen whole. A word that wraps to the next row is seen as two pieces.
void lintScreen(const PlannedText& t, TextRole role, bool menu, const StyleRules& rules, Faults& warnings)
{
    const ScreenTrace trace = traceScreen(t.text, role);
    const LineIndex lines(t.text);
    for (int y = 0; y < ScreenRows; ++y) {
        for (const WordIssue& w : wordIssues(rowText(trace.screen, y), rules, t.file)) {
            const int by = trace.drawnBy[y][w.at];
            // A word that starts on a cell no byte of the text has drawn is not the text's own, so
            // it is left out.
            if (by >= 0)
                warnAt(t, lines, static_cast<std::size_t>(by), w.message, onScreen(y + 1, static_cast<int>(w.at) + 1),
                       warnings);
        }
    }
    // A negative keyColour turns the check off; it would not match an attribute's low four bits in
    // any case.
    if (menu && rules.keyColour >= 0)
        lintKeyColour(t, lines, trace, rules, warnings);
}

}  // namespace

std::vector<WordIssue> wordIssues(const std::string& line, const StyleRules& rules, const std::string& file)
{
    // Marks the characters covered by phrases that are exempt for this file. This has to be
    // complete before the rules run, as add looks it up.
    std::vector<bool> kept(line.size(), false);
    for (const KeptPhrase& k : rules.keep) {
        if (!keptIn(k, file))
            continue;
        for (std::size_t at : placesOf(line, k.phrase, true))
            std::fill(kept.begin() + static_cast<long>(at), kept.begin() + static_cast<long>(at + k.phrase.size()),
                      true);
    }
    std::vector<WordIssue> found;
    // Only the first character of a find is looked up. A word that begins inside a kept phrase is
    // let be, even where it reaches beyond the phrase.
    auto add = [&](std::size_t at, std::size_t length, const std::string& message) {
        if (!kept[at])
            found.push_back({at, length, message});
    };
    for (const WordRule& r : rules.words) {
        // Names are searched in the exact case, so a rule can list a wrong form that differs from
        // the right one in capitals alone. The other kinds match in any case.
        const bool folded = r.kind != WordRuleKind::Name;
        for (const std::string& wrong : r.wrong)
            for (std::size_t at : placesOf(line, wrong, folded))
                add(at, wrong.size(),
                    "\"" + line.substr(at, wrong.size()) + "\": write \"" + r.right + "\" (" + what(r.kind) + ", " +
                        Source + ")");
        // The right form itself is searched for in any case, to catch unusual capitals that the
        // list of wrong forms does not name.
        if (r.kind == WordRuleKind::Trade) {
            for (std::size_t at : placesOf(line, r.right, true)) {
                const std::string seen = line.substr(at, r.right.size());
                if (!acceptedForm(seen, r.right))
                    add(at, seen.size(),
                        "\"" + seen + "\": write \"" + r.right + "\" (" + what(r.kind) + ", " + Source + ")");
            }
        }
    }
    // The finds come rule by rule, so they are put in reading order here. Two at the same position
    // may come out in either order.
    std::sort(found.begin(), found.end(), [](const WordIssue& a, const WordIssue& b) { return a.at < b.at; });
    return found;
}

void lintText(const PlannedText& text, TextRole role, bool menu, const StyleRules& rules, Faults& warnings)
{
    if (role == TextRole::SavablePage || role == TextRole::HelpText)
        lintLines(text, rules, warnings);
    else
        lintScreen(text, role, menu, rules, warnings);
}

void lintIssue(const IssuePlan& issue, const StyleRules& rules, Faults& warnings)
{
    walkPlan(issue,
             [&](const PlannedText& t, const PlanPlace& at) { lintText(t, at.role, at.menu(), rules, warnings); });
}
