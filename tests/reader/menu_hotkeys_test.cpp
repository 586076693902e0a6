// Every menu picture drawn through the emulated console, read back as a
// reader sees it: the letters drawn in bright yellow are the keys the menu
// answers to, and nothing else visible is bright yellow. Each highlighted
// letter stands alone, belongs to a section or item of that menu (or to R and
// Q, which the control logic keeps), and in the main menu sits inside the box
// of its own section.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "content/issue.h"
#include "dos/ansi.h"
#include "dos/screen.h"
#include "support/issue_manifest.h"

namespace {

constexpr std::uint8_t KeyColour = 0x0E;  // bright yellow

struct Key {
    char letter;   // upper case
    int row, col;  // 1-based
};

struct MenuPicture {
    std::string name;
    ScreenText text;
    std::string keys;      // the keys that select something in this menu
    std::string reserved;  // the control logic's keys the picture may show
};

// The text as standard output delivers it: each LF as CR LF.
Screen draw(ScreenText text)
{
    Screen s;
    AnsiState st;
    for (const char* c = text; *c; ++c) {
        const std::uint8_t b = static_cast<std::uint8_t>(*c);
        if (b == '\n') {
            const std::uint8_t cr = '\r';
            ansiFeed(st, s, &cr, 1);
        }
        ansiFeed(st, s, &b, 1);
    }
    return s;
}

bool highlighted(const Cell& c) { return std::isalpha(c.ch) && (c.attr & 0x0F) == KeyColour; }

std::vector<Key> highlightedLetters(const Screen& s)
{
    std::vector<Key> out;
    for (int r = 0; r < ScreenRows; ++r)
        for (int c = 0; c < ScreenCols; ++c)
            if (highlighted(s.cells[r][c]))
                out.push_back({static_cast<char>(std::toupper(s.cells[r][c].ch)), r + 1, c + 1});
    return out;
}

std::string rowText(const Screen& s, int row)
{
    std::string out;
    for (int c = 0; c < ScreenCols; ++c)
        out += static_cast<char>(s.cells[row - 1][c].ch);
    return out;
}

std::string keysOf(const Menu& m)
{
    std::string keys;
    for (int i = 0; i < m.itemCount; ++i)
        keys += m.items[i].key;
    return keys;
}

void collect(const Menu& m, const std::string& name, std::vector<MenuPicture>& out)
{
    out.push_back({name, m.menuScreen, keysOf(m), "RQ"});
    for (int i = 0; i < m.itemCount; ++i)
        if (m.items[i].kind == SubmenuItem)
            collect(*m.items[i].submenu, name + "/" + m.items[i].key, out);
}

std::vector<MenuPicture> everyMenu()
{
    const Issue& issue = theIssue();
    std::string sectionKeys;
    for (int i = 0; i < issue.sectionCount; ++i)
        sectionKeys += issue.sections[i].key;
    std::vector<MenuPicture> out = {{"main menu", issue.mainMenuScreen, sectionKeys, "Q"}};
    for (int i = 0; i < issue.sectionCount; ++i)
        if (issue.sections[i].kind == MenuSection)
            collect(*issue.sections[i].menu, std::string(1, issue.sections[i].key) + " menu", out);
    return out;
}

std::string where(const Key& k)
{
    return std::string(1, k.letter) + " at " + std::to_string(k.row) + "," + std::to_string(k.col);
}

TEST(MenuHotkeys, EveryHighlightedLetterIsAKeyOfItsMenu)
{
    const std::vector<MenuPicture> menus = everyMenu();
    EXPECT_EQ(static_cast<int>(menus.size()), menuCount(issuePlan()));
    for (const MenuPicture& m : menus) {
        SCOPED_TRACE(m.name);
        const Screen s = draw(m.text);
        const std::vector<Key> keys = highlightedLetters(s);
        EXPECT_FALSE(keys.empty());
        std::string problems;
        for (const Key& k : keys) {
            if ((m.keys + m.reserved).find(k.letter) == std::string::npos)
                problems += where(k) + " selects nothing; ";
            // one letter a key: a highlighted word would leave the key to guessing
            else if (k.col > 1 && highlighted(s.cells[k.row - 1][k.col - 2]))
                problems += where(k) + " follows another highlighted letter; ";
        }
        EXPECT_EQ(problems, "");
    }
}

// A glyph that shows its foreground: not a blank (space, NUL, the CP437
// non-breaking space 0xFF).
bool visible(const Cell& c) { return c.ch != ' ' && c.ch != 0 && c.ch != 0xFF; }

// Bright yellow is the keys' colour: a bullet, icon or mark drawn in it would
// pass for a key. Every visible bright yellow cell is a live key's letter.
TEST(MenuHotkeys, NothingButAKeyIsBrightYellow)
{
    for (const MenuPicture& m : everyMenu()) {
        SCOPED_TRACE(m.name);
        const Screen s = draw(m.text);
        std::string problems;
        for (int r = 0; r < ScreenRows; ++r)
            for (int c = 0; c < ScreenCols; ++c) {
                const Cell& cell = s.cells[r][c];
                if (!visible(cell) || (cell.attr & 0x0F) != KeyColour)
                    continue;
                const bool key =
                    highlighted(cell) &&
                    (m.keys + m.reserved).find(static_cast<char>(std::toupper(cell.ch))) != std::string::npos;
                if (!key)
                    problems += "glyph " + std::to_string(cell.ch) + " at " + std::to_string(r + 1) + "," +
                                std::to_string(c + 1) + "; ";
            }
        EXPECT_EQ(problems, "");
    }
}

// A section menu or submenu shows each item key at most once (a picture may
// leave items out), and R and Q once each.
TEST(MenuHotkeys, SectionMenusShowEachKeyOnce)
{
    for (const MenuPicture& m : everyMenu()) {
        if (m.name == "main menu")
            continue;
        SCOPED_TRACE(m.name);
        std::string shown, reserved;
        for (const Key& k : highlightedLetters(draw(m.text)))
            (m.keys.find(k.letter) != std::string::npos ? shown : reserved) += k.letter;
        EXPECT_GE(shown.size(), 2u);
        for (char key : shown)
            EXPECT_EQ(std::count(shown.begin(), shown.end(), key), 1) << key << " in " << shown;
        EXPECT_EQ(reserved, "RQ");
    }
}

// The main menu shows every section's title once; the one highlighted letter
// inside it is that section's key.
TEST(MenuHotkeys, MainMenuHighlightsEachSectionsOwnKeyInItsTitle)
{
    const Issue& issue = theIssue();
    const Screen s = draw(issue.mainMenuScreen);
    const std::vector<Key> keys = highlightedLetters(s);
    struct Title {
        std::string text;
        char key;
    };
    std::vector<Title> titles = {{"Quit", 'Q'}};
    for (int i = 0; i < issue.sectionCount; ++i)
        titles.push_back({issue.sections[i].title, issue.sections[i].key});
    for (const Title& t : titles) {
        SCOPED_TRACE(t.text);
        int found = 0;
        for (int row = 1; row <= ScreenRows; ++row) {
            const std::string text = rowText(s, row);
            for (std::size_t at = text.find(t.text); at != std::string::npos; at = text.find(t.text, at + 1)) {
                ++found;
                std::string inside;
                for (const Key& k : keys)
                    if (k.row == row && k.col > static_cast<int>(at) && k.col <= static_cast<int>(at + t.text.size()))
                        inside += k.letter;
                EXPECT_EQ(inside, std::string(1, t.key)) << "on row " << row;
            }
        }
        EXPECT_EQ(found, 1);
    }
    EXPECT_EQ(keys.size(), titles.size());
}

// The reading itself: a letter counts as highlighted by its colour alone.
TEST(MenuHotkeys, HighlightIsReadFromTheDrawnColour)
{
    const std::string picture = "\x1b[2J\x1b[3;5H\x1b[1;33mA\x1b[0;33mB\x1b[1;33;44mc\n\x1b[0mD";
    const Screen s = draw(picture.c_str());
    const std::vector<Key> keys = highlightedLetters(s);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(where(keys[0]), "A at 3,5");
    EXPECT_EQ(where(keys[1]), "C at 3,7");
    // a bright yellow mark is a visible non-letter; a bright yellow blank shows nothing
    const Screen marks = draw("\x1b[2J\x1b[1;33m\x04 \xFF\xDB");
    EXPECT_TRUE(visible(marks.cells[0][0]) && !highlighted(marks.cells[0][0]));
    EXPECT_FALSE(visible(marks.cells[0][1]));
    EXPECT_FALSE(visible(marks.cells[0][2]));
    EXPECT_TRUE(visible(marks.cells[0][3]));
}

}  // namespace
