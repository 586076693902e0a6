/*
 * Reports where a text misbehaves when the console draws it: scrolling, running past the last
 * column, filling the bottom-right cell or leaving a row blank. checkScreenLanding handles one
 * text, first ruling out a picture saved as UTF-8 and then turning the events of a ScreenTrace
 * into faults. checkIssueScreens calls it for the screens of a loaded plan, building a role for
 * each from its place in the plan. It must run after the texts are loaded and checked, because the
 * faults already in the list decide which files are skipped.
 */
#include "tools/checks/screen_rules.h"

#include <set>

#include "dos/cp437.h"
#include "tools/base/line_index.h"
#include "tools/base/utf8.h"
#include "tools/draw/screen_trace.h"
#include "tools/issue/plan_walk.h"

namespace {

// Where an event lies, in the file and on the screen; the reader's own bytes
// after the text lie at its end.
std::string place(const TraceEvent& e, std::size_t textSize)
{
    const std::string screen = "screen row " + std::to_string(e.row) + ", column " + std::to_string(e.column);
    // Offsets from textSize on belong to bytes the reader adds, so there is no place in the file
    // to give for them.
    if (e.offset >= textSize)
        return "after the end of the text, " + screen;
    return "byte offset " + std::to_string(e.offset) + ", " + screen;
}

// The caller makes one LineIndex and passes it in, so that the text is not indexed anew for each
// event.
void add(Faults& faults, const TextPlace& where, const std::string& text, const LineIndex& lines, const TraceEvent& e,
         const std::string& message, bool warning)
{
    const TextPosition p = lines.at(e.offset);
    faults.push_back(
        {where.file, p.line, p.column, message + " (" + place(e, text.size()) + "; " + where.role + ")", warning});
}

std::string scrollMessage(const TraceEvent& e, std::size_t textSize, TextRole role, int count)
{
    // The order of the tests matters. Offset textSize is the added line feed and anything beyond
    // it is the pager prompt; these must be ruled out before the column is asked about, as an
    // added byte may also land in column 80.
    std::string why;
    if (e.offset >= textSize + 1)
        why = "the pager prompt under the page scrolls the screen up";
    else if (e.offset == textSize)
        why = "the text ends on row 25 and the line feed the reader adds after it scrolls the screen up";
    else if (e.column == ScreenCols)
        why = "a glyph drawn in row 25, column 80 scrolls the screen up";
    else
        why = "a line feed on row 25 scrolls the screen up";
    std::string m = "the screen scrolls when it is shown: " + why + ", and its top row" +
                    (count > 1 ? "s are lost (" + std::to_string(count) + " rows)" : " is lost");
    // A text that ends on row 24 lets the added line feed go down to row 25 without scrolling. A
    // picture page has the prompt below it and so must end a row sooner.
    m += role == TextRole::PicturePage ? "; end the page on row 23 or higher" : "; end the screen on row 24 or higher";
    return m;
}

// The first character of a picture saved as UTF-8 that is a CP437 graphic's
// (a box line, a block, a shade): such a file holds it as two or three bytes.
bool savedAsUtf8(const std::string& text, std::size_t& offset, char32_t& shown)
{
    // Sets offset and shown only when it returns true. CP437 line drawing is seldom valid UTF-8,
    // so a failed decoding rules most such files out; equal sizes mean that each character took
    // one byte, which is plain ASCII.
    std::u32string chars;
    if (!decodeUtf8(text, chars) || chars.size() == text.size())
        return false;
    // Counts bytes, not characters, by adding the length UTF-8 needs for each one. In "ab"
    // followed by U+2500, the text has 5 bytes and 3 characters, and the line is found at offset
    // 2.
    std::size_t at = 0;
    for (char32_t u : chars) {
        const int b = unicodeToCp437(u);
        // A character with no CP437 graphic is passed over, so a UTF-8 text holding nothing else
        // is not told as a picture in the wrong encoding.
        if (u >= 0x80 && b >= 0x80) {
            offset = at;
            shown = u;
            return true;
        }
        at += u < 0x80 ? 1 : u < 0x800 ? 2 : u < 0x10000 ? 3 : 4;
    }
    return false;
}

// The files that have faults already: their bytes or sequences are wrong,
// and where they land says nothing more.
using Faulted = std::set<std::string>;

}  // namespace

// Checks one text as it is drawn in the given role. scrollingIsWarning softens the scrolling
// alone; the bottom-right cell and text past column 80 stay faults, and a blank row after a wrap
// is a warning in any case.
void checkScreenLanding(const std::string& text, TextRole role, const TextPlace& where, bool scrollingIsWarning,
                        Faults& faults)
{
    std::size_t offset = 0;
    char32_t shown = 0;
    if (savedAsUtf8(text, offset, shown)) {
        std::string glyph;
        appendUtf8(glyph, shown);
        const int bytes = shown < 0x800 ? 2 : shown < 0x10000 ? 3 : 4;
        const TextPosition p = LineIndex(text).at(offset);
        faults.push_back({where.file, p.line, p.column,
                          "the picture is saved as UTF-8: \"" + glyph + "\" at byte offset " + std::to_string(offset) +
                              " is written as " + std::to_string(bytes) +
                              " bytes, and the console draws every byte as a CP437 glyph of its own; convert the file "
                              "to CP437, for example with: iconv -f UTF-8 -t CP437 FILE > NEW-FILE (" +
                              where.role + ")"});
        return;  // its layout is a jumble of glyphs: nothing more to tell
    }
    const ScreenTrace t = traceScreen(text, role);
    const LineIndex lines(text);  // one for the text, however many faults it has
    // Scrolling is told once however often it happens: the first event gives the place and the
    // reason, and the number of events gives the rows lost. Once the screen has moved, later
    // events mostly follow from the first.
    if (!t.scrolls.empty()) {
        add(faults, where, text, lines, t.scrolls.front(),
            scrollMessage(t.scrolls.front(), text.size(), role, static_cast<int>(t.scrolls.size())),
            scrollingIsWarning);
    }
    for (const TraceEvent& e : t.bottomRight)
        add(faults, where, text, lines, e,
            "a glyph is drawn in the bottom-right cell (row 25, column 80): the console wraps after it and scrolls the "
            "screen up at once; leave that cell empty",
            false);
    for (const TraceEvent& e : t.pastColumn80) {
        // This cell has its own message in the loop before, so it is left out here to avoid
        // telling one glyph twice.
        if (e.row == ScreenRows && e.column == ScreenCols)
            continue;  // told above
        add(faults, where, text, lines, e,
            "the text runs on past column 80: the console wraps it to the next row; break the line before column 80, "
            "or place what follows with a cursor sequence",
            false);
    }
    for (const TraceEvent& e : t.blankAfterWrap)
        add(faults, where, text, lines, e,
            "the line fills all 80 columns and then ends with a line feed: the console wraps after column 80 and the "
            "line feed moves down once more, leaving screen row " +
                std::to_string(e.row) + " blank; end the line at column 79, or leave out its line feed",
            true);
}

void checkIssueScreens(const IssuePlan& issue, Faults& faults)
{
    const bool legacy = issue.legacyScrolling;
    // Filled before the walk, so faults added during it do not cause later texts to be skipped.
    // Warnings do not count, and a file that has only those is still checked. The match depends on
    // loadText naming the file by the same t.path.
    Faulted faulted;
    for (const Fault& f : faults)
        if (!f.warning)
            faulted.insert(f.file);
    // the sections' faults are told after the closing screens'
    Faults ofSections;
    walkPlan(issue, [&](const PlannedText& t, const PlanPlace& at) {
        // An empty text covers the file that could not be read; its fault names the manifest and
        // would not be found under the text's path.
        if (t.text.empty() || faulted.count(t.path))
            return;
        const std::string section = at.section ? "section " + at.section->key + " \"" + at.section->title + "\"" : "";
        std::string role;
        switch (at.use) {
        case PlannedUse::Intro: role = "intro screen " + std::to_string(at.index + 1); break;
        case PlannedUse::MainMenu: role = "the main-menu picture"; break;
        case PlannedUse::Closing: role = "closing screen " + std::to_string(at.index + 1); break;
        case PlannedUse::SectionPage: role = "page " + std::to_string(at.index + 1) + " of " + section; break;
        case PlannedUse::SectionMenu: role = "the menu picture of " + section; break;
        case PlannedUse::ItemScreen:
        case PlannedUse::SubmenuMenu:
            role = section;
            // Each step puts its item in front, so the last one in at.items comes first: a submenu
            // B and then a screen C in section A read "screen C of submenu B of section A".
            for (const PlannedItem* it : at.items)
                role = (it->kind == PlannedItemKind::Submenu ? "submenu " : "screen ") + it->key + " of " + role;
            if (at.use == PlannedUse::SubmenuMenu)
                role = "the menu picture of " + role;
            break;
        case PlannedUse::MenuHelp:
        case PlannedUse::ArticleHelp:
        // Returns from the lambda, which leaves out this text and lets the walk go on.
        case PlannedUse::ItemPage: return;  // no screen of their own: told by the text's own rules
        }
        checkScreenLanding(t.text, at.role, {t.path, role}, legacy, at.section ? ofSections : faults);
    });
    faults.insert(faults.end(), ofSections.begin(), ofSections.end());
}
