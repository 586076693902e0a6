/*
 * Judges screens, savable pages and help texts by their own rules, adding faults to the caller's
 * list and carrying on after each, so one run tells as much as it can. A check joins tests of the
 * whole text with a scan for bad bytes and, for screens and savable pages, a walk through the
 * escape sequences. Those two share the work: the byte tests there let ESC pass, since the walk
 * judges it, while help texts get no walk and their byte test refuses ESC itself. Places are kept
 * as byte offsets and become line and column only when a fault is added.
 */
#include "tools/text_rules.h"

#include <cstdio>
#include <map>

namespace {

const std::string ClearScreen = "\x1b[2J";

struct Position {
    int line, column;
};

Position positionOf(const std::string& text, std::size_t offset)
{
    Position p{1, 1};
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++p.line;
            p.column = 1;
        } else {
            ++p.column;
        }
    }
    return p;
}

void addAt(Faults& faults, const TextPlace& where, const std::string& text, std::size_t offset,
           const std::string& message)
{
    const Position p = positionOf(text, offset);
    faults.push_back({where.file, p.line, p.column, message + " (" + where.role + ")"});
}

// Line and column 0, which positionOf never gives, mark a fault that has no single place in the
// text.
void addWhole(Faults& faults, const TextPlace& where, const std::string& message)
{
    faults.push_back({where.file, 0, 0, message + " (" + where.role + ")"});
}

std::string hex(unsigned char b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", b);
    return buf;
}

std::string byteName(unsigned char b)
{
    switch (b) {
    case 0x00: return "a NUL byte (0x00)";
    case 0x07: return "a bell (BEL, 0x07)";
    case 0x08: return "a backspace (BS, 0x08)";
    case 0x09: return "a TAB (0x09)";
    case 0x0C: return "a form feed (0x0C)";
    case 0x0D: return "a carriage return (CR, 0x0D)";
    case 0x1A: return "a DOS end-of-file byte (0x1A) before the end of the text";
    case 0x7F: return "a DEL byte (0x7F)";
    default: return b < 0x20 ? "the control byte " + hex(b) : "the byte " + hex(b);
    }
}

std::string byteHint(unsigned char b)
{
    switch (b) {
    case 0x09: return "; use spaces";
    case 0x0D: return "; save the file with LF line ends only";
    default: return {};
    }
}

// Bytes a screen may carry: text, CP437 graphics, LF, ESC, and the three
// glyph bytes used as picture characters (heart, diamond, sun).
bool screenByte(unsigned char b)
{
    return (b >= 0x20 && b != 0x7F) || b == '\n' || b == 0x1B || b == 0x03 || b == 0x04 || b == 0x0F;
}

// Every kind of bad byte once, with its count and first place: a file saved
// with CR LF line ends gives one fault, not hundreds.
template <class Bad>
void reportBytes(const std::string& text, std::size_t from, const TextPlace& where, Faults& faults, Bad bad,
                 const char* rule)
{
    struct Seen {
        std::size_t first;
        int count;
    };
    // The map is ordered by byte value, so the faults come out in that order and not in the order
    // of their places.
    std::map<unsigned char, Seen> seen;
    for (std::size_t i = from; i < text.size(); ++i) {
        // Without the cast, CP437 bytes from 0x80 up would be negative where char is signed, and
        // tests such as b < 0x20 would take them for control bytes.
        const auto b = static_cast<unsigned char>(text[i]);
        if (!bad(b))
            continue;
        // try_emplace leaves an entry that is already there alone, so first stays at the earliest
        // offset while count goes on rising.
        auto [it, fresh] = seen.try_emplace(b, Seen{i, 0});
        ++it->second.count;
    }
    for (const auto& [b, s] : seen) {
        std::string msg = byteName(b) + " at byte offset " + std::to_string(s.first) + rule + byteHint(b);
        if (s.count > 1)
            msg += " (" + std::to_string(s.count) + " of them in this file, this is the first)";
        addAt(faults, where, text, s.first, msg);
    }
}

// params is what stands between "ESC[" and the final letter; end lies just past that letter.
struct Sequence {
    std::size_t start, end;  // [start, end) in the text
    std::string params;
    char final;
};

std::string shown(const std::string& text, const Sequence& s)
{
    // The ESC byte is replaced by the word, so the message itself carries no control byte.
    return "ESC" + text.substr(s.start + 1, s.end - s.start - 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Empty parameters are kept, because the callers tell them from missing ones: "" gives none, "5;"
// gives "5" and "", and ";7" gives "" and "7".
std::vector<std::string> splitParams(const std::string& p)
{
    std::vector<std::string> out;
    if (p.empty())
        return out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t semi = p.find(';', from);
        out.push_back(p.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
        if (semi == std::string::npos)
            break;
        from = semi + 1;
    }
    return out;
}

// A parameter's value, or -1 when it is empty; values beyond any sensible
// count are clamped so that they stay out of range.
long valueOf(const std::string& p)
{
    if (p.empty())
        return -1;
    long v = 0;
    for (char c : p) {
        // The scan lets only digits and semicolons into the parameters, so this is a digit from 0
        // to 9. Stopping once v passes 100000 keeps a long run of digits from overflowing.
        v = v * 10 + (c - '0');
        if (v > 100000)
            return 100000;
    }
    return v;
}

bool sgrParam(const std::string& p)
{
    const long v = valueOf(p);
    // -1 is an empty parameter and is allowed, so ESC[;1m passes.
    return v == -1 || v == 0 || v == 1 || v == 5 || (v >= 30 && v <= 37) || (v >= 40 && v <= 47);
}

// What is wrong with a complete sequence of the ESC [ params letter form, or
// an empty string when it belongs to the subset.
std::string sequenceFault(const std::string& text, const Sequence& s)
{
    const std::string name = shown(text, s);
    const std::vector<std::string> ps = splitParams(s.params);
    // This comes before the letter is looked at, so it holds for every sequence: "0" alone passes
    // here, "05" does not.
    for (const std::string& p : ps) {
        if (p.size() > 1 && p[0] == '0')
            return "the escape sequence " + name + " has a number with a leading zero";
    }
    switch (s.final) {
    case 'J':
        // The raw parameters are compared, so ESC[J and ESC[0J are refused as well.
        if (s.params == "2")
            return {};
        return "the escape sequence " + name + " is not allowed: the only erase is ESC[2J (clear the screen)";
    case 'H': {
        // ESC[H, ESC[r H, ESC[r;c H and ESC[;c H
        if (ps.size() > 2 || (ps.size() == 2 && ps[1].empty()) || (ps.size() == 1 && ps[0].empty()))
            return "the cursor position " + name + " is not one of the forms ESC[H, ESC[rowH, ESC[row;colH, ESC[;colH";
        // A missing row or column counts as 1: ESC[;40H is row 1, column 40. An empty column after
        // a semicolon, as in ESC[5;H, has been refused above, so valueOf(ps[1]) is never -1.
        const long r = ps.empty() || ps[0].empty() ? 1 : valueOf(ps[0]);
        const long c = ps.size() < 2 ? 1 : valueOf(ps[1]);
        if (r < 1 || r > 25 || c < 1 || c > 80)
            return "the cursor position " + name + " lies off the 80 x 25 screen (rows 1-25, columns 1-80)";
        return {};
    }
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
        if (ps.size() > 1 || (ps.size() == 1 && ps[0].empty()))
            return "the cursor move " + name + " takes at most one count";
        // ESC[C moves by 1, but a written zero, as in ESC[0C, is out of range.
        const long n = ps.empty() ? 1 : valueOf(ps[0]);
        if (n < 1 || n > 255)
            return "the cursor move " + name + " needs a count from 1 to 255";
        return {};
    }
    case 's':
    case 'u':
        if (ps.empty())
            return {};
        return "the escape sequence " + name + " takes no parameters (ESC[s saves, ESC[u restores the cursor)";
    case 'm':
        if (ps.size() > 4)
            return "the colour sequence " + name + " has more than four parameters";
        for (const std::string& p : ps) {
            if (!sgrParam(p))
                return "the colour sequence " + name + " uses " + p +
                       "; allowed are 0, 1 (bright), 5 (blink), 30-37 (foreground), 40-47 (background)";
        }
        return {};
    default:
        return "the escape sequence " + name +
               " is not one the reader's console knows (allowed: ESC[2J, ESC[...H, ESC[nA/B/C/D, ESC[s, "
               "ESC[u, ESC[...m)";
    }
}

// Walks the escape sequences of a text, reporting broken ones; calls seen()
// for every complete one.
// checkSubset off: only broken sequences are faults here, the caller judges
// the complete ones itself.
template <class Seen>
void scanSequences(const std::string& text, const TextPlace& where, Faults& faults, bool checkSubset, Seen seen)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b')
            continue;
        // This must come before text[i + 1] is read; an ESC as the last byte has nothing after it.
        if (i + 1 == text.size()) {
            addAt(faults, where, text, i, "an escape sequence is cut off by the end of the text");
            break;
        }
        if (text[i + 1] != '[') {
            addAt(faults, where, text, i, "ESC is not followed by '[' (every escape sequence is ESC [ numbers letter)");
            // Only the ESC is passed over, so a second ESC right behind it is still tried as the
            // start of a sequence.
            continue;
        }
        std::size_t j = i + 2;
        while (j < text.size() && (isDigit(text[j]) || text[j] == ';'))
            ++j;
        if (j == text.size()) {
            addAt(faults, where, text, i, "an escape sequence is cut off by the end of the text");
            break;
        }
        if (!isLetter(text[j])) {
            std::string what =
                text[j] == '\n' ? std::string("a line break")
                : static_cast<unsigned char>(text[j]) >= 0x21 && static_cast<unsigned char>(text[j]) <= 0x7E
                    ? "'" + std::string(1, text[j]) + "'"
                    : "the byte " + hex(static_cast<unsigned char>(text[j]));
            addAt(faults, where, text, i, "an escape sequence is broken by " + what + " before its final letter");
            // The loop's ++i then lands on the breaking byte itself. In ESC[1 followed by ESC[2J,
            // j is 3 and i becomes 2, so the second ESC is looked at next and its sequence is not
            // lost.
            i = j - 1;
            continue;
        }
        // For ESC[1;31m at offset 0, j is 6: params is the four bytes "1;31", final is 'm' and end
        // is 7.
        const Sequence s{i, j + 1, text.substr(i + 2, j - i - 2), text[j]};
        if (checkSubset) {
            const std::string fault = sequenceFault(text, s);
            if (!fault.empty())
                addAt(faults, where, text, i, fault);
        }
        // Called even when sequenceFault has just found something wrong: complete means well
        // formed, not allowed.
        seen(s);
        i = j;
    }
}

}  // namespace

void checkScreen(const std::string& text, const TextPlace& where, Faults& faults)
{
    // A text shorter than the sequence compares as different, so an empty text gets this fault
    // too.
    if (text.compare(0, ClearScreen.size(), ClearScreen) != 0)
        addWhole(faults, where, "the text does not begin with the clear-screen sequence ESC[2J");
    reportBytes(
        text, 0, where, faults, [](unsigned char b) { return !screenByte(b); }, " is not allowed in a screen");
    scanSequences(text, where, faults, true, [](const Sequence&) {});
}

void checkSavablePage(const std::string& text, const TextPlace& where, Faults& faults)
{
    const bool cleared = text.compare(0, ClearScreen.size(), ClearScreen) == 0;
    if (!cleared)
        addWhole(faults, where, "the page does not begin with the clear-screen sequence ESC[2J");
    // Without the clear the page is judged from its first byte, so its other faults are still
    // told.
    const std::size_t body = cleared ? ClearScreen.size() : 0;

    // Plain text: printable ASCII and LF, nothing else after the clear.
    reportBytes(
        text, body, where, faults, [](unsigned char b) { return b != 0x1B && b != '\n' && (b < 0x20 || b > 0x7E); },
        " is not plain text; a page of a savable article holds printable ASCII and line feeds only");
    // The walk starts at 0, not at body, so the opening ESC[2J is met too; it starts before body
    // and is let through. A later ESC[2J is refused like any other sequence. checkSubset is off so
    // that a complete sequence gives one fault here, not two.
    scanSequences(text, where, faults, false, [&](const Sequence& s) {
        if (s.start >= body)
            addAt(faults, where, text, s.start,
                  "the escape sequence " + shown(text, s) +
                      " is not allowed here: a page of a savable article is plain text after its ESC[2J");
    });

    int lineFeeds = 0;
    std::size_t lineStart = body;
    // i runs one step past the last byte so that a last line without a line feed is measured too:
    // "ab\ncd" is cut at 2 and at 5.
    for (std::size_t i = body; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n')
            continue;
        const std::size_t length = i - lineStart;
        if (length > static_cast<std::size_t>(PageMaxLineLength)) {
            // The fault points at the first character beyond the limit, not at the start of the
            // line.
            addAt(faults, where, text, lineStart + PageMaxLineLength,
                  "the line is " + std::to_string(length) + " characters long; a page of a savable article allows " +
                      std::to_string(PageMaxLineLength));
        }
        // The end of the text closes a line but is no line feed, so it is not counted.
        if (i < text.size())
            ++lineFeeds;
        lineStart = i + 1;
    }
    if (lineFeeds > PageMaxLineFeeds) {
        addWhole(faults, where,
                 "the page has " + std::to_string(lineFeeds) + " line feeds; a page holds at most " +
                     std::to_string(PageMaxLineFeeds) + " (23 lines), or the page prompt would scroll it");
    }
}

void checkHelpText(const std::string& text, const TextPlace& where, Faults& faults)
{
    // Line breaks count as characters, so a text that fits but is saved with a line feed at its
    // end is one too long and gets the byte fault below as well.
    if (text.size() != HelpTextLength) {
        addWhole(faults, where,
                 "the help text has " + std::to_string(text.size()) + " characters; it must have exactly " +
                     std::to_string(HelpTextLength) + " (17 rows of 49, without line breaks)");
    }
    // Bytes from 0x80 up pass, so CP437 characters may stand in a help text.
    reportBytes(
        text, 0, where, faults, [](unsigned char b) { return b < 0x20 || b == 0x7F; },
        " is not allowed in a help text (no control bytes, no line breaks, no escape sequences)");
}
