// Every screen of the issue fed through the emulated console as the reader's
// stream delivers it (each LF as CR LF, one LF added by showScreen, and for
// article pages the leading LF of the pager prompt): nothing is drawn in the
// bottom-right cell, no screen scrolls (nor does the pager prompt under a
// page), and the
// screens that hand over to a key wait leave the cursor where the reader
// expects it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/issue.h"
#include "dos/ansi.h"
#include "dos/screen.h"
#include "support/issue_manifest.h"

namespace {

enum class Role { Intro1, Closing, Menu, Ad, Recipe, SavablePage, SectionPage };

struct Shown {
    std::string name;
    ScreenText text;
    Role role;
    bool lastPage = false;
};

void collect(const Menu& m, const std::string& name, bool submenu, std::vector<Shown>& out)
{
    out.push_back({name + " menu", m.menuScreen, Role::Menu});
    for (int i = 0; i < m.itemCount; ++i) {
        const MenuItem& it = m.items[i];
        const std::string n = name + "/" + it.key;
        if (it.kind == ScreenItem)
            out.push_back({n, it.screen, submenu ? Role::Recipe : Role::Ad});
        if (it.kind == SubmenuItem)
            collect(*it.submenu, n, true, out);
        for (int p = 0; it.kind == ArticleItem && p < it.article->pageCount; ++p)
            out.push_back({n + " page " + std::to_string(p + 1), it.article->pages[p], Role::SavablePage,
                           p + 1 == it.article->pageCount});
    }
}

std::vector<Shown> everyScreen()
{
    const Issue& issue = theIssue();
    std::vector<Shown> out = {{"intro 1", issue.introScreens[0], Role::Intro1},
                              {"intro 2", issue.introScreens[1], Role::Closing},
                              {"main menu", issue.mainMenuScreen, Role::Menu}};
    for (int i = 0; i < 3; ++i)
        out.push_back({"closing " + std::to_string(i + 1), issue.closingScreens[i], Role::Closing});
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        const std::string name(1, s.key);
        if (s.kind == MenuSection)
            collect(*s.menu, name, false, out);
        for (int p = 0; s.kind == ArticleSection && p < s.article->pageCount; ++p)
            out.push_back({name + " page " + std::to_string(p + 1), s.article->pages[p], Role::SectionPage,
                           p + 1 == s.article->pageCount});
    }
    return out;
}

struct Walk {
    Screen screen;
    int endRow = 0, endCol = 0;  // 1-based, where the text itself leaves the cursor
    std::uint8_t endAttr = 0;
    int cornerDraws = 0;    // glyphs drawn in row 25, column 80
    int shownScrolls = 0;   // of the text and showScreen's line feed
    int scrolls = 0;        // of the text and every line feed after it
    int wrapDependent = 0;  // relative moves or saves right after a glyph in column 80
};

// Feeds one byte, keeping count of what the walk looks for.
void feed(Walk& w, AnsiState& st, std::uint8_t b, bool& afterWrap)
{
    Screen& s = w.screen;
    const bool ground = st.mode == AnsiState::Mode::Ground;
    const bool inSequence = st.mode == AnsiState::Mode::Csi;
    const bool glyph = ground && b != 0x1B && b != '\r' && b != '\n';
    const bool lastRow = s.row == ScreenRows - 1;
    if (glyph && lastRow && s.col == ScreenCols - 1)
        ++w.cornerDraws;
    if (ground && b == '\n' && lastRow)
        ++w.scrolls;
    if (glyph && lastRow && s.col == ScreenCols - 1)
        ++w.scrolls;
    const bool wraps = glyph && s.col == ScreenCols - 1;
    ansiFeed(st, s, &b, 1);
    if (wraps) {
        afterWrap = true;
    } else if (glyph || (ground && b == '\n')) {
        afterWrap = false;
    } else if (inSequence && st.mode == AnsiState::Mode::Ground) {
        // a sequence ended with b
        if (afterWrap && (b == 'A' || b == 'B' || b == 'C' || b == 'D' || b == 's'))
            ++w.wrapDependent;
        if (b != 'm')
            afterWrap = false;
    }
}

Walk walk(const Shown& shown)
{
    Walk w;
    AnsiState st;
    bool afterWrap = false;
    const std::string text = shown.text;
    for (unsigned char b : text) {
        if (b == '\n')
            feed(w, st, '\r', afterWrap);
        feed(w, st, b, afterWrap);
    }
    w.endRow = w.screen.row + 1;
    w.endCol = w.screen.col + 1;
    w.endAttr = w.screen.attr;
    // showScreen's LF, and for a page the pager prompt's leading LF (the
    // prompt's text is shorter than a row and adds no scroll of its own)
    const int after = shown.role == Role::SavablePage || shown.role == Role::SectionPage ? 2 : 1;
    for (int i = 0; i < after; ++i) {
        feed(w, st, '\r', afterWrap);
        feed(w, st, '\n', afterWrap);
        if (i == 0)
            w.shownScrolls = w.scrolls;
    }
    return w;
}

TEST(ContentWalk, NoScreenDrawsInTheBottomRightCell)
{
    const std::vector<Shown> all = everyScreen();
    EXPECT_EQ(static_cast<int>(all.size()), screenCount(issuePlan()));
    for (const Shown& s : all)
        EXPECT_EQ(walk(s).cornerDraws, 0) << s.name;
}

// A screen that scrolls loses its top row and shows a blank band at its foot:
// none does, pictures included, when showScreen has written it with its LF.
TEST(ContentWalk, NoScreenScrollsWhenShown)
{
    int pictures = 0;
    for (const Shown& s : everyScreen()) {
        const Walk w = walk(s);
        if (s.role != Role::SavablePage)
            ++pictures;
        EXPECT_EQ(w.shownScrolls, 0) << s.name << " ends on row " << w.endRow;
    }
    EXPECT_GT(pictures, 0);
}

// The pager prompt after a page scrolls none of the shipped issue's pages:
// the last Tallowick News page ends on row 23 like the others.
TEST(ShippedIssueWalk, NoPageScrollsUnderThePrompt)
{
    for (const Shown& s : everyScreen()) {
        const Walk w = walk(s);
        SCOPED_TRACE(s.name);
        EXPECT_EQ(w.scrolls, 0);
        if (s.name == "N page 4") {
            EXPECT_EQ(w.endRow, 23);
        }
    }
}

TEST(ContentWalk, KeyWaitsFindTheCursorWhereTheReaderExpectsIt)
{
    int menus = 0, closings = 0;
    for (const Shown& s : everyScreen()) {
        const Walk w = walk(s);
        SCOPED_TRACE(s.name);
        switch (s.role) {
        case Role::Menu:
        case Role::Closing:
            (s.role == Role::Menu ? menus : closings)++;
            EXPECT_EQ(w.endRow, 23);
            EXPECT_EQ(w.endCol, 1);
            EXPECT_EQ(w.endAttr, NormalAttr);
            break;
        case Role::Intro1:
            EXPECT_EQ(w.endRow, 24);
            EXPECT_EQ(w.endCol, 1);
            break;
        case Role::SectionPage:
            EXPECT_GE(w.endRow, 22);
            EXPECT_LE(w.endRow, 24);
            break;
        case Role::SavablePage:
            EXPECT_LE(w.endRow, 23);
            EXPECT_EQ(w.endCol, 1);
            break;
        case Role::Ad:
        case Role::Recipe: break;
        }
    }
    EXPECT_EQ(menus, menuCount(issuePlan()));
    EXPECT_EQ(closings, 4);  // the second intro and the three closing screens
}

TEST(ShippedIssueWalk, OneAdDrawsRightOnlyWithWrapAtColumn80)
{
    int dependent = 0;
    for (const Shown& s : everyScreen()) {
        if (s.role == Role::Ad && walk(s).wrapDependent > 0)
            ++dependent;
    }
    EXPECT_EQ(dependent, 1);
}

// The walk itself: a glyph in column 80 of the last row is counted, and the
// wrap it causes scrolls; a relative move right after a wrap is seen.
TEST(ContentWalk, WalkSeesCornerDrawsScrollsAndWrapDependence)
{
    const std::string corner = "\x1b[2J\x1b[25;80HX";
    Walk w = walk({"corner", corner.c_str(), Role::Recipe});
    EXPECT_EQ(w.cornerDraws, 1);
    EXPECT_EQ(w.scrolls, 2);  // the wrap, then showScreen's LF on row 25
    EXPECT_EQ(w.shownScrolls, 2);

    // ending on row 25 scrolls with showScreen's LF; a page on row 24 only with the prompt's
    const std::string low = "\x1b[2J\x1b[24;1HX\x1b[25;1H";
    w = walk({"low", low.c_str(), Role::Ad});
    EXPECT_EQ(w.shownScrolls, 1);
    const std::string page = "\x1b[2J\x1b[24;1HX";
    w = walk({"page", page.c_str(), Role::SectionPage});
    EXPECT_EQ(w.shownScrolls, 0);
    EXPECT_EQ(w.scrolls, 1);

    const std::string dependent = "\x1b[2J\x1b[3;80HX\x1b[1;33m\x1b[5CY";
    w = walk({"dependent", dependent.c_str(), Role::Ad});
    EXPECT_EQ(w.wrapDependent, 1);
    EXPECT_EQ(w.endRow, 4);
    EXPECT_EQ(w.endCol, 7);

    const std::string absolute = "\x1b[2J\x1b[3;80HX\x1b[5;1HY\n";
    w = walk({"absolute", absolute.c_str(), Role::Ad});
    EXPECT_EQ(w.wrapDependent, 0);
    EXPECT_EQ(w.cornerDraws, 0);
    EXPECT_EQ(w.scrolls, 0);
}

}  // namespace
