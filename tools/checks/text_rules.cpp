#include "tools/checks/text_rules.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include "dos/ansi_parser.h"
#include "tools/base/line_index.h"
#include "tools/base/utf8.h"

namespace {

const std::string ClearScreen = "\x1b[2J";

// The faults of one text as its checks find them. Each is placed by line
// and column from one index of the text's line starts, built once. A rule
// broken again and again is listed at its first few places only, then once
// more, at the next place, as "and N more like it": a file of 200,000 stray
// ESC bytes gives four lines, not 200,000.
constexpr int ShownAlike = 3;

struct TextFaults {
    struct Found {
        Fault fault;
        std::size_t kind;  // into kinds; NoKind for a fault about the whole text
    };
    struct Kind {
        int count = 0;
        std::size_t lastShown = 0;    // into found
        std::size_t firstHidden = 0;  // offset in the text
    };
    static constexpr std::size_t NoKind = static_cast<std::size_t>(-1);

    TextFaults(const std::string& checked, const TextPlace& place) : text(checked), where(place), lines(checked) {}

    const std::string& text;
    const TextPlace& where;
    LineIndex lines;
    std::vector<Found> found;
    std::vector<Kind> kinds;
    std::map<std::string, std::size_t> kindOfRule;
};

// Line and column (from 1) of a byte offset; an offset past the end is the end.
void placeOf(const TextFaults& t, std::size_t offset, int& line, int& column)
{
    const TextPosition p = t.lines.at(offset);
    line = p.line;
    column = p.column;
}

// A fault at offset; rule names what is broken, the same for every place a
// rule is broken whatever the message says of the place.
void addAt(TextFaults& t, const std::string& rule, std::size_t offset, const std::string& message)
{
    const auto [entry, fresh] = t.kindOfRule.try_emplace(rule, t.kinds.size());
    if (fresh)
        t.kinds.emplace_back();
    TextFaults::Kind& kind = t.kinds[entry->second];
    if (++kind.count > ShownAlike) {
        if (kind.count == ShownAlike + 1)
            kind.firstHidden = offset;
        return;
    }
    int line = 0, column = 0;
    placeOf(t, offset, line, column);
    kind.lastShown = t.found.size();
    t.found.push_back({{t.where.file, line, column, message + " (" + t.where.role + ")"}, entry->second});
}

void addWhole(TextFaults& t, const std::string& message)
{
    t.found.push_back({{t.where.file, 0, 0, message + " (" + t.where.role + ")"}, TextFaults::NoKind});
}

// The faults found, in the order found, each summary after the last place
// listed of its rule.
void report(const TextFaults& t, Faults& faults)
{
    for (std::size_t i = 0; i < t.found.size(); ++i) {
        faults.push_back(t.found[i].fault);
        if (t.found[i].kind == TextFaults::NoKind)
            continue;
        const TextFaults::Kind& kind = t.kinds[t.found[i].kind];
        if (kind.lastShown != i || kind.count <= ShownAlike)
            continue;
        int line = 0, column = 0;
        placeOf(t, kind.firstHidden, line, column);
        faults.push_back({t.where.file, line, column,
                          "and " + std::to_string(kind.count - ShownAlike) + " more like it (" + t.where.role + ")",
                          false, kind.count - ShownAlike - 1});
    }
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
template <class Bad> void reportBytes(TextFaults& t, std::size_t from, Bad bad, const char* rule)
{
    const std::string& text = t.text;
    struct Seen {
        std::size_t first;
        int count;
    };
    std::map<unsigned char, Seen> seen;
    for (std::size_t i = from; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (!bad(b))
            continue;
        auto [it, fresh] = seen.try_emplace(b, Seen{i, 0});
        ++it->second.count;
    }
    for (const auto& [b, s] : seen) {
        std::string msg = byteName(b) + " at byte offset " + std::to_string(s.first) + rule + byteHint(b);
        if (s.count > 1)
            msg += " (" + std::to_string(s.count) + " of them in this file, this is the first)";
        addAt(t, "byte " + hex(b), s.first, msg);
    }
}

struct Sequence {
    std::size_t start, end;  // [start, end) in the text
    std::string params;
    char final;
};

std::string shown(const std::string& text, const Sequence& s)
{
    return "ESC" + text.substr(s.start + 1, s.end - s.start - 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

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
        v = v * 10 + (c - '0');
        if (v > 100000)
            return 100000;
    }
    return v;
}

bool sgrParam(const std::string& p)
{
    const long v = valueOf(p);
    return v == -1 || v == 0 || v == 1 || v == 5 || (v >= 30 && v <= 37) || (v >= 40 && v <= 47);
}

struct SequenceFault {
    const char* rule;     // what is broken, whatever the sequence
    std::string message;  // empty when nothing is
};

// What is wrong with a complete sequence of the ESC [ params letter form, or
// an empty message when it belongs to the subset.
SequenceFault sequenceFault(const std::string& text, const Sequence& s)
{
    const std::string name = shown(text, s);
    const std::vector<std::string> ps = splitParams(s.params);
    for (const std::string& p : ps) {
        if (p.size() > 1 && p[0] == '0')
            return {"leading zero", "the escape sequence " + name + " has a number with a leading zero"};
    }
    switch (s.final) {
    case 'J':
        if (s.params == "2")
            return {"", {}};
        return {"erase",
                "the escape sequence " + name + " is not allowed: the only erase is ESC[2J (clear the screen)"};
    case 'H': {
        // ESC[H, ESC[r H, ESC[r;c H and ESC[;c H
        if (ps.size() > 2 || (ps.size() == 2 && ps[1].empty()) || (ps.size() == 1 && ps[0].empty()))
            return {"cursor position form", "the cursor position " + name +
                                                " is not one of the forms ESC[H, ESC[rowH, ESC[row;colH, ESC[;colH"};
        const long r = ps.empty() || ps[0].empty() ? 1 : valueOf(ps[0]);
        const long c = ps.size() < 2 ? 1 : valueOf(ps[1]);
        if (r < 1 || r > 25 || c < 1 || c > 80)
            return {"cursor position range",
                    "the cursor position " + name + " lies off the 80 x 25 screen (rows 1-25, columns 1-80)"};
        return {"", {}};
    }
    case 'A':
    case 'B':
    case 'C':
    case 'D': {
        if (ps.size() > 1 || (ps.size() == 1 && ps[0].empty()))
            return {"cursor move form", "the cursor move " + name + " takes at most one count"};
        const long n = ps.empty() ? 1 : valueOf(ps[0]);
        if (n < 1 || n > 255)
            return {"cursor move count", "the cursor move " + name + " needs a count from 1 to 255"};
        return {"", {}};
    }
    case 's':
    case 'u':
        if (ps.empty())
            return {"", {}};
        return {"save and restore",
                "the escape sequence " + name + " takes no parameters (ESC[s saves, ESC[u restores the cursor)"};
    case 'm':
        if (ps.size() > 4)
            return {"colour count", "the colour sequence " + name + " has more than four parameters"};
        for (const std::string& p : ps) {
            if (!sgrParam(p))
                return {"colour value",
                        "the colour sequence " + name + " uses " + p +
                            "; allowed are 0, 1 (bright), 5 (blink), 30-37 (foreground), 40-47 (background)"};
        }
        return {"", {}};
    default:
        return {"unknown sequence",
                "the escape sequence " + name +
                    " is not one the reader's console knows (allowed: ESC[2J, ESC[...H, ESC[nA/B/C/D, ESC[s, "
                    "ESC[u, ESC[...m)"};
    }
}

// Judges the escape sequence whose ESC is at offset at, as the text has it:
// broken ones are faults; seen() is called for a complete one (checkSubset:
// after it is held to the subset).
template <class Seen> void judgeSequence(TextFaults& t, std::size_t at, bool checkSubset, Seen& seen)
{
    const std::string& text = t.text;
    if (at + 1 == text.size()) {
        addAt(t, "cut off", at, "an escape sequence is cut off by the end of the text");
        return;
    }
    if (text[at + 1] != '[') {
        addAt(t, "no bracket", at, "ESC is not followed by '[' (every escape sequence is ESC [ numbers letter)");
        return;
    }
    std::size_t j = at + 2;
    while (j < text.size() && (isDigit(text[j]) || text[j] == ';'))
        ++j;
    if (j == text.size()) {
        addAt(t, "cut off", at, "an escape sequence is cut off by the end of the text");
        return;
    }
    if (!isLetter(text[j])) {
        std::string what = text[j] == '\n' ? std::string("a line break")
                           : static_cast<unsigned char>(text[j]) >= 0x21 && static_cast<unsigned char>(text[j]) <= 0x7E
                               ? "'" + std::string(1, text[j]) + "'"
                               : "the byte " + hex(static_cast<unsigned char>(text[j]));
        addAt(t, "broken", at, "an escape sequence is broken by " + what + " before its final letter");
        return;
    }
    const Sequence s{at, j + 1, text.substr(at + 2, j - at - 2), text[j]};
    if (checkSubset) {
        const SequenceFault fault = sequenceFault(text, s);
        if (!fault.message.empty())
            addAt(t, fault.rule, at, fault.message);
    }
    seen(s);
}

// Listens to the console's own parser (dos/ansi_parser.h) over a text: each
// sequence it begins is judged when it ends, or, when it never ends (broken
// off, cut off, not a sequence of the ESC [ form), when the next begins or the
// text ends. The messages quote the sequence as the text has it.
template <class Seen> struct SequenceListener {
    static constexpr bool SeesText = false;
    static constexpr bool SeesWhere = true;
    static constexpr std::size_t None = static_cast<std::size_t>(-1);

    TextFaults& t;
    bool checkSubset;
    Seen& seen;
    std::size_t begun = None;  // the ESC of the sequence not judged yet

    void judgeBegun()
    {
        if (begun != None)
            judgeSequence(t, begun, checkSubset, seen);
        begun = None;
    }
    void escapeAt(std::size_t offset)
    {
        judgeBegun();
        begun = offset;
    }
    void sequence(const AnsiState&, std::uint8_t) { judgeBegun(); }
};

// Walks the escape sequences of a text, reporting broken ones; calls seen()
// for every complete one.
// checkSubset off: only broken sequences are faults here, the caller judges
// the complete ones itself.
template <class Seen> void scanSequences(TextFaults& t, bool checkSubset, Seen seen)
{
    SequenceListener<Seen> listener{t, checkSubset, seen};
    AnsiState st;
    ansiParse(st, reinterpret_cast<const std::uint8_t*>(t.text.data()), t.text.size(), listener);
    listener.judgeBegun();
}

// The encoding a text was saved in when it is one the console cannot show
// (each byte is a CP437 glyph there): a byte-order mark or UTF-16. Empty for
// one byte a character.
std::string unreadableEncoding(const std::string& text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return "UTF-8 with a byte-order mark (the bytes EF BB BF at its start)";
    if (text.compare(0, 2, "\xFF\xFE") == 0)
        return "UTF-16, little-endian (the byte-order mark FF FE at its start)";
    if (text.compare(0, 2, "\xFE\xFF") == 0)
        return "UTF-16, big-endian (the byte-order mark FE FF at its start)";
    const auto nuls = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\0'));
    if (text.size() >= 4 && nuls * 4 >= text.size())
        return "UTF-16 (every other byte a NUL)";
    return {};
}

// A whole text in an encoding the console cannot show: one fault for it,
// which says so; true when told.
bool toldUnreadable(TextFaults& t, const char* saveAs)
{
    const std::string encoding = unreadableEncoding(t.text);
    if (encoding.empty())
        return false;
    addWhole(t, "the file is saved as " + encoding + ", and the console shows every byte as a CP437 glyph of its " +
                    "own; save it as " + saveAs);
    return true;
}

}  // namespace

void checkScreen(const std::string& text, const TextPlace& where, Faults& faults)
{
    TextFaults t(text, where);
    if (toldUnreadable(t, "CP437")) {
        report(t, faults);
        return;
    }
    if (text.compare(0, ClearScreen.size(), ClearScreen) != 0)
        addWhole(t, "the text does not begin with the clear-screen sequence ESC[2J");
    else if (text.find_first_not_of(" \n", ClearScreen.size()) == std::string::npos)
        addWhole(t, "the screen shows nothing: it holds the clear-screen sequence ESC[2J and no text");
    reportBytes(
        t, 0, [](unsigned char b) { return !screenByte(b); }, " is not allowed in a screen");
    scanSequences(t, true, [](const Sequence&) {});
    report(t, faults);
}

void checkSavablePage(const std::string& text, const TextPlace& where, Faults& faults)
{
    TextFaults t(text, where);
    if (toldUnreadable(t, "plain ASCII")) {
        report(t, faults);
        return;
    }
    const bool cleared = text.compare(0, ClearScreen.size(), ClearScreen) == 0;
    if (!cleared)
        addWhole(t, "the page does not begin with the clear-screen sequence ESC[2J");
    const std::size_t body = cleared ? ClearScreen.size() : 0;

    // A page saved as UTF-8 is told so once, at its first character beyond
    // ASCII, and its other bytes beyond ASCII are not told again.
    std::u32string chars;
    const std::size_t wide =
        std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }) -
        text.begin();
    const bool utf8 = wide < text.size() && decodeUtf8(text, chars);
    if (utf8) {
        std::size_t n = 1;
        while (wide + n < text.size() && (static_cast<unsigned char>(text[wide + n]) & 0xC0) == 0x80)
            ++n;
        addAt(t, "saved as UTF-8", wide,
              "the page is saved as UTF-8: \"" + text.substr(wide, n) + "\" at byte offset " + std::to_string(wide) +
                  " is no ASCII character; a page of a savable article holds printable ASCII only (brisquell-content "
                  "paginate writes a text as such pages)");
    }

    // Plain text: printable ASCII and LF, nothing else after the clear.
    reportBytes(
        t, body,
        [utf8](unsigned char b) { return b != 0x1B && b != '\n' && (b < 0x20 || b == 0x7F || (b > 0x7F && !utf8)); },
        " is not plain text; a page of a savable article holds printable ASCII and line feeds only");
    scanSequences(t, false, [&](const Sequence& s) {
        if (s.start >= body)
            addAt(t, "sequence in a page", s.start,
                  "the escape sequence " + shown(text, s) +
                      " is not allowed here: a page of a savable article is plain text after its ESC[2J");
    });

    int lineFeeds = 0;
    std::size_t lineStart = body;
    for (std::size_t i = body; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n')
            continue;
        const std::size_t length = i - lineStart;
        if (length > static_cast<std::size_t>(PageMaxLineLength)) {
            addAt(t, "line length", lineStart + PageMaxLineLength,
                  "the line is " + std::to_string(length) + " characters long; a page of a savable article allows " +
                      std::to_string(PageMaxLineLength));
        }
        if (i < text.size())
            ++lineFeeds;
        lineStart = i + 1;
    }
    if (cleared && text.find_first_not_of(" \n", body) == std::string::npos)
        addWhole(t, "the page shows nothing: it holds the clear-screen sequence ESC[2J and no text");
    if (lineFeeds > PageMaxLineFeeds) {
        addWhole(t, "the page has " + std::to_string(lineFeeds) + " line feeds; a page holds at most " +
                        std::to_string(PageMaxLineFeeds) + " (23 lines), or the page prompt would scroll it");
    }
    report(t, faults);
}

void checkHelpText(const std::string& text, const TextPlace& where, Faults& faults)
{
    TextFaults t(text, where);
    if (text.size() != HelpTextLength) {
        addWhole(t, "the help text has " + std::to_string(text.size()) + " characters; it must have exactly " +
                        std::to_string(HelpTextLength) + " (17 rows of 49, without line breaks)");
    }
    reportBytes(
        t, 0, [](unsigned char b) { return b < 0x20 || b == 0x7F; },
        " is not allowed in a help text (no control bytes, no line breaks, no escape sequences)");
    report(t, faults);
}
