// The built issue against its layout: keys, titles, kinds, page counts,
// savability, the size of every text and section, and the form of pages and
// pictures that the reader's screens depend on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "content/issue.h"
#include "support/issue_walk_keys.h"
#include "support/run_reader.h"

namespace {

// Counts up to the first zero byte, so every size expected in these tests leaves out the
// terminator but includes the escape sequences.
std::size_t len(ScreenText t) { return std::strlen(t); }

// Adds up the raw page texts, the clear at the head of each page included. The four pages of
// section N give 968 + 1669 + 2870 + 1021 = 6528, the size in its Sections row.
std::size_t articleSize(const Article& a)
{
    std::size_t n = 0;
    for (int i = 0; i < a.pageCount; ++i)
        n += len(a.pages[i]);
    return n;
}

// The menu picture plus everything reachable below it, submenus by recursion. Submenu F/A comes to
// 1085 + 737 + 734 + 1124 + 672 + 520 = 4872, and that sum enters the total of section F once
// more, hence the 51321 + 4872 in the Sections table.
std::size_t menuSize(const Menu& m)
{
    std::size_t n = len(m.menuScreen);
    for (int i = 0; i < m.itemCount; ++i) {
        const MenuItem& it = m.items[i];
        if (it.kind == ArticleItem)
            n += articleSize(*it.article);
        if (it.kind == ScreenItem)
            n += len(it.screen);
        if (it.kind == SubmenuItem)
            n += menuSize(*it.submenu);
    }
    return n;
}

// Counts matches that do not overlap, since the search resumes behind the last match: two line
// feeds are found once in a run of three. The searched text must not be empty, or the position
// would never advance.
std::size_t count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The length test has to come first: with a tail longer than the text the unsigned subtraction
// would wrap and compare() would throw for a position past the end.
bool endsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Cursor to row 23, column 1, then colours back to normal. The order matters to endsWith(), which
// compares the bytes and not their effect.
const std::string MenuEnd = "\x1b[23;1H\x1b[0m";

// Looks a section up by key, so that tests do not depend on its index. ADD_FAILURE() records the
// failure without leaving the function, so a reference still has to be returned, and the first
// section serves for that.
const Section& section(char key)
{
    const Issue& issue = theIssue();
    for (int i = 0; i < issue.sectionCount; ++i) {
        if (issue.sections[i].key == key)
            return issue.sections[i];
    }
    ADD_FAILURE() << "no section " << key;
    return issue.sections[0];
}

// Same lookup within one menu. It does not descend into submenus: a recipe is reached by calling
// it again on the submenu.
const MenuItem& item(const Menu& m, char key)
{
    for (int i = 0; i < m.itemCount; ++i) {
        if (m.items[i].key == key)
            return m.items[i];
    }
    ADD_FAILURE() << "no item " << key;
    return m.items[0];
}

// Every text of the issue that goes to the screen, with a name for messages.
struct Named {
    std::string name;
    // The issue's own pointer, not a copy of the text. IdenticalTextsAreNotShared compares these
    // addresses.
    ScreenText text;
};

// Builds each name from the path of keys: section F gives "F menu", its submenu "F/A menu", a
// recipe there "F/A/B", and an article page "F/B page 1". PictureGlyphsStandWhereTheIssuePutsThem
// matches on exactly these names, so a change of the form has to be made there too.
void collect(const Menu& m, const std::string& name, std::vector<Named>& out)
{
    out.push_back({name + " menu", m.menuScreen});
    for (int i = 0; i < m.itemCount; ++i) {
        const MenuItem& it = m.items[i];
        const std::string n = name + "/" + it.key;
        if (it.kind == ScreenItem)
            out.push_back({n, it.screen});
        if (it.kind == SubmenuItem)
            collect(*it.submenu, n, out);
        if (it.kind == ArticleItem) {
            for (int p = 0; p < it.article->pageCount; ++p)
                out.push_back({n + " page " + std::to_string(p + 1), it.article->pages[p]});
        }
    }
}

// The two help texts are left out on purpose. They are popup cells without a leading clear, so
// EveryScreenBeginsWithAClear would fail on them, and the byte total adds them separately.
std::vector<Named> allScreens()
{
    const Issue& issue = theIssue();
    std::vector<Named> out = {{"intro 1", issue.introScreens[0]},     {"intro 2", issue.introScreens[1]},
                              {"main menu", issue.mainMenuScreen},    {"closing 1", issue.closingScreens[0]},
                              {"closing 2", issue.closingScreens[1]}, {"closing 3", issue.closingScreens[2]}};
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        const std::string name(1, s.key);
        if (s.kind == MenuSection)
            collect(*s.menu, name, out);
        // The kind is tested before the page count because a menu section has a null article
        // pointer. For such a section the loop ends before that pointer is followed.
        for (int p = 0; s.kind == ArticleSection && p < s.article->pageCount; ++p)
            out.push_back({name + " page " + std::to_string(p + 1), s.article->pages[p]});
    }
    return out;
}

TEST(IssueShape, IssueWideTextsHaveTheirSizes)
{
    const Issue& issue = theIssue();
    EXPECT_EQ(len(issue.introScreens[0]), 15194u);
    EXPECT_EQ(len(issue.introScreens[1]), 1654u);
    EXPECT_EQ(len(issue.mainMenuScreen), 2124u);
    EXPECT_EQ(len(issue.menuHelpText), 833u);
    EXPECT_EQ(len(issue.articleHelpText), 833u);
    EXPECT_EQ(len(issue.closingScreens[0]), 567u);
    EXPECT_EQ(len(issue.closingScreens[1]), 1763u);
    EXPECT_EQ(len(issue.closingScreens[2]), 961u);
}

// One expected section. The size of a menu section is what menuSize() returns, that of an article
// section what articleSize() returns.
struct SectionRow {
    char key;
    const char* title;
    SectionKind kind;
    std::size_t menuPicture;  // 0 for an article section
    int items;
    std::size_t size;  // menu picture and every text of its items
};

// The rows must stay in the order of the issue's sections, as the test below pairs them by index.
// Their sizes add up to the 262705 that WholeIssueHoldsItsBytesAndTexts expects.
const SectionRow Sections[] = {
    {'A', "Announcements", ArticleSection, 0, 0, 8881},   {'B', "BBS Tallowick Ads", MenuSection, 1471, 10, 31959},
    {'E', "Editor's Corner", MenuSection, 797, 2, 14924}, {'F', "Fillers", MenuSection, 1231, 5, 51321 + 4872},
    {'H', "Humor and Fun", MenuSection, 936, 3, 49871},   {'N', "Tallowick News", ArticleSection, 0, 0, 6528},
    {'R', "Roundabout!", MenuSection, 924, 4, 56564},     {'S', "Some Reviews", MenuSection, 675, 6, 4684},
    {'V', "Views and News", MenuSection, 856, 3, 11894},  {'W', "Writer's Block", MenuSection, 971, 3, 21207},
};

TEST(IssueShape, SectionsInKeyOrderWithTitlesKindsAndSizes)
{
    const Issue& issue = theIssue();
    // Fatal on purpose: the loop below indexes ten sections and ten rows, so a different count
    // must stop the test first.
    ASSERT_EQ(issue.sectionCount, 10);
    for (int i = 0; i < 10; ++i) {
        const SectionRow& row = Sections[i];
        const Section& s = issue.sections[i];
        SCOPED_TRACE(row.title);
        EXPECT_EQ(s.key, row.key);
        EXPECT_STREQ(s.title, row.title);
        // Also fatal, since the kind decides which of the two pointers may be followed. The other
        // one has to be null.
        ASSERT_EQ(s.kind, row.kind);
        if (s.kind == MenuSection) {
            ASSERT_NE(s.menu, nullptr);
            EXPECT_EQ(s.article, nullptr);
            EXPECT_EQ(len(s.menu->menuScreen), row.menuPicture);
            EXPECT_EQ(s.menu->itemCount, row.items);
            EXPECT_EQ(menuSize(*s.menu), row.size);
        } else {
            ASSERT_NE(s.article, nullptr);
            EXPECT_EQ(s.menu, nullptr);
            // Articles that are sections of their own cannot be saved, while
            // ItemsWithKeysKindsPageCountsAndSizes requires every article inside a menu to be
            // savable.
            EXPECT_FALSE(s.article->savable);
            EXPECT_EQ(articleSize(*s.article), row.size);
        }
    }
}

// One expected menu item, found by its section key and item key together. For a submenu the size
// covers its picture and all its screens.
struct ItemRow {
    char section, key;
    ItemKind kind;
    int pages;  // 0 for a screen or submenu
    std::size_t size;
};

const ItemRow Items[] = {
    {'B', 'A', ScreenItem, 0, 4054},    {'B', 'B', ScreenItem, 0, 1938},    {'B', 'C', ScreenItem, 0, 2034},
    {'B', 'D', ScreenItem, 0, 1976},    {'B', 'E', ScreenItem, 0, 9209},    {'B', 'F', ScreenItem, 0, 1973},
    {'B', 'G', ScreenItem, 0, 3257},    {'B', 'H', ScreenItem, 0, 1319},    {'B', 'J', ScreenItem, 0, 2306},
    {'B', 'K', ScreenItem, 0, 2422},    {'E', 'A', ArticleItem, 8, 9236},   {'E', 'B', ArticleItem, 5, 4891},
    {'F', 'A', SubmenuItem, 0, 4872},   {'F', 'B', ArticleItem, 34, 30315}, {'F', 'C', ArticleItem, 3, 1725},
    {'F', 'D', ArticleItem, 7, 6131},   {'F', 'E', ArticleItem, 14, 11919}, {'H', 'A', ArticleItem, 21, 27444},
    {'H', 'B', ArticleItem, 6, 4392},   {'H', 'C', ArticleItem, 14, 17099}, {'R', 'A', ArticleItem, 15, 17028},
    {'R', 'B', ArticleItem, 12, 13400}, {'R', 'C', ArticleItem, 28, 25136}, {'R', 'D', ArticleItem, 1, 76},
    {'S', 'A', ArticleItem, 3, 3417},   {'S', 'B', ArticleItem, 1, 70},     {'S', 'C', ArticleItem, 1, 70},
    {'S', 'D', ArticleItem, 1, 70},     {'S', 'E', ArticleItem, 1, 70},     {'S', 'F', ArticleItem, 1, 312},
    {'V', 'A', ArticleItem, 2, 1074},   {'V', 'B', ArticleItem, 4, 3127},   {'V', 'C', ArticleItem, 8, 6837},
    {'W', 'A', ArticleItem, 12, 13470}, {'W', 'B', ArticleItem, 5, 3864},   {'W', 'C', ArticleItem, 4, 2902},
};

TEST(IssueShape, ItemsWithKeysKindsPageCountsAndSizes)
{
    int seen = 0;
    for (const ItemRow& row : Items) {
        SCOPED_TRACE(std::string(1, row.section) + "/" + row.key);
        // Only menu sections may appear in the Items table, since the menu pointer of an article
        // section is null.
        const Menu& m = *section(row.section).menu;
        const MenuItem& it = item(m, row.key);
        ASSERT_EQ(it.kind, row.kind);
        if (row.kind == ArticleItem) {
            ASSERT_NE(it.article, nullptr);
            EXPECT_EQ(it.article->pageCount, row.pages);
            EXPECT_TRUE(it.article->savable);
            EXPECT_EQ(articleSize(*it.article), row.size);
            EXPECT_EQ(it.screen, nullptr);
            EXPECT_EQ(it.submenu, nullptr);
        } else if (row.kind == ScreenItem) {
            ASSERT_NE(it.screen, nullptr);
            EXPECT_EQ(len(it.screen), row.size);
            EXPECT_EQ(it.article, nullptr);
        } else {
            ASSERT_NE(it.submenu, nullptr);
            EXPECT_EQ(menuSize(*it.submenu), row.size);
        }
        // Counts the rows that got through the fatal checks, to be compared with the number of
        // items the menus really hold.
        ++seen;
    }
    // Nothing beyond the table: every menu's items are exactly its rows, in key order.
    int items = 0;
    for (const SectionRow& s : Sections) {
        if (s.kind != MenuSection)
            continue;
        const Menu& m = *section(s.key).menu;
        items += m.itemCount;
        // Strictly rising keys also rule out a key used twice in one menu. With 36 different rows
        // each found by key and 36 items in the menus, no item can be left without a row.
        for (int i = 1; i < m.itemCount; ++i)
            EXPECT_LT(m.items[i - 1].key, m.items[i].key);
    }
    EXPECT_EQ(items, seen);
}

TEST(IssueShape, CookingSubmenuHoldsFiveRecipeScreens)
{
    // The only submenu in the Items table. Its screens have no rows there, so their single sizes
    // are checked here.
    const Menu& sub = *item(*section('F').menu, 'A').submenu;
    EXPECT_EQ(len(sub.menuScreen), 1085u);
    const std::size_t sizes[] = {737, 734, 1124, 672, 520};
    ASSERT_EQ(sub.itemCount, 5);
    for (int i = 0; i < 5; ++i) {
        // The keys run from A to E without a gap; the char is promoted to int for the comparison
        // with 'A' + i.
        EXPECT_EQ(sub.items[i].key, 'A' + i);
        ASSERT_EQ(sub.items[i].kind, ScreenItem);
        EXPECT_EQ(len(sub.items[i].screen), sizes[i]);
    }
}

TEST(IssueShape, ArticleSectionPagesHaveTheirSizes)
{
    const std::vector<std::size_t> a = {2131, 3567, 1372, 744, 1067};
    const std::vector<std::size_t> n = {968, 1669, 2870, 1021};
    // Comparing the page count with the length of the size list is fatal, because the loop then
    // uses one index for both.
    for (auto [key, sizes] : {std::pair{'A', a}, std::pair{'N', n}}) {
        const Article& art = *section(key).article;
        ASSERT_EQ(art.pageCount, static_cast<int>(sizes.size()));
        for (int i = 0; i < art.pageCount; ++i)
            EXPECT_EQ(len(art.pages[i]), sizes[i]) << key << " page " << i + 1;
    }
}

TEST(IssueShape, WholeIssueHoldsItsBytesAndTexts)
{
    const Issue& issue = theIssue();
    std::size_t sections = 0;
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        // The conditional follows only the pointer that belongs to the kind; the other one is
        // null.
        sections += s.kind == MenuSection ? menuSize(*s.menu) : articleSize(*s.article);
    }
    EXPECT_EQ(sections, 262705u);
    std::size_t all = 0;
    for (const Named& t : allScreens())
        all += len(t.text);
    // Cross-check with the other totals: the sections hold 262705 bytes, the two intros, the main
    // menu and the three closings 22263, and the help texts twice 833, together 286634.
    EXPECT_EQ(all + len(issue.menuHelpText) + len(issue.articleHelpText), 286634u);
    // The 250 texts are 6 issue-wide screens, 9 pages of the article sections, 9 menu pictures
    // with the submenu's, 10 screens of section B, 5 recipes and 211 pages of savable articles.
    EXPECT_EQ(allScreens().size(), 250u);
}

// Four articles in section S have the same single page of 70 bytes. Each must still have its own
// Article and its own text, so contents are compared as strings and identity by address.
TEST(IssueShape, IdenticalTextsAreNotShared)
{
    const Menu& s = *section('S').menu;
    // Pointers to void make the sets tell entries apart by address, whatever the bytes behind
    // them.
    std::set<const void*> tables, texts;
    const std::string first = item(s, 'B').article->pages[0];
    for (char key : {'B', 'C', 'D', 'E'}) {
        const Article* a = item(s, key).article;
        EXPECT_EQ(std::string(a->pages[0]), first) << key;
        tables.insert(a);
        texts.insert(a->pages[0]);
    }
    EXPECT_EQ(tables.size(), 4u);
    EXPECT_EQ(texts.size(), 4u);
    std::set<const void*> every;
    for (const Named& t : allScreens())
        every.insert(t.text);
    // As many different addresses as there are texts, so no two screens in the whole issue use the
    // same storage.
    EXPECT_EQ(every.size(), 250u);
}

// Pages of savable articles: plain text after the clear, 22 line feeds on
// every page but the last, 3 to 20 on the last, lines of at most 78, and the
// longest page exactly 1,506 bytes (one in Humor and Fun A).
TEST(IssueShape, SavablePagesKeepThePageForm)
{
    std::size_t longest = 0;
    int pages = 0, articles = 0, atLongest = 0;
    const Article* longestIn = nullptr;
    const Issue& issue = theIssue();
    std::vector<const Article*> savable;
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        if (s.kind != MenuSection)
            continue;
        for (int k = 0; k < s.menu->itemCount; ++k) {
            // Articles are picked by item kind, not by their savable flag, which
            // ItemsWithKeysKindsPageCountsAndSizes checks. Submenus are not searched; the one
            // there is holds only screens.
            if (s.menu->items[k].kind == ArticleItem)
                savable.push_back(s.menu->items[k].article);
        }
    }
    for (const Article* a : savable) {
        ++articles;
        for (int p = 0; p < a->pageCount; ++p) {
            ++pages;
            const std::string page = a->pages[p];
            SCOPED_TRACE(page.substr(0, 60));
            // Fatal, because the body below is taken by cutting off these four bytes.
            ASSERT_EQ(page.compare(0, 4, "\x1b[2J"), 0);
            const std::string body = page.substr(4);
            // The unsigned type keeps bytes from 0x80 up from turning negative. The range admits
            // no carriage return, tab or escape, so after the clear a page moves the cursor only
            // by printing and by line feeds.
            for (unsigned char c : body)
                EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << int(c);
            EXPECT_TRUE(endsWith(page, "\n"));
            const std::size_t lf = count(body, "\n");
            // The clear puts the cursor on row 1, so 22 line feeds leave it on row 23, the row
            // where MenuEnd also puts it. This holds only while no line wraps, which the limit of
            // 78 characters below ensures on an 80-column screen.
            if (p + 1 < a->pageCount)
                EXPECT_EQ(lf, 22u) << "page " << p + 1;
            else
                EXPECT_TRUE(lf >= 3 && lf <= 20) << "last page has " << lf << " line feeds";
            std::size_t start = 0;
            // The length of a line is the distance from its start to its line feed: in "ab\ncd\n"
            // the feeds at 2 and 5 with starts 0 and 3 give 2 and 2. Nothing is missed after the
            // last feed, because a page ends with one.
            for (std::size_t at = body.find('\n'); at != std::string::npos; at = body.find('\n', start)) {
                EXPECT_LE(at - start, 78u);
                start = at + 1;
            }
            // A new longest page sets the counter to zero and the test after it then counts that
            // same page. Lengths 900, 1506, 1506 would end with atLongest at 2, so the expected 1
            // means that the longest page has no equal.
            if (page.size() > longest) {
                longest = page.size();
                atLongest = 0;
                longestIn = a;
            }
            if (page.size() == longest)
                ++atLongest;
        }
    }
    // The 36 rows of the Items table less 10 screens and one submenu.
    EXPECT_EQ(articles, 25);
    EXPECT_EQ(pages, 211);
    EXPECT_EQ(longest, 1506u);
    EXPECT_EQ(atLongest, 1);
    EXPECT_EQ(longestIn, item(*section('H').menu, 'A').article);
}

TEST(IssueShape, EveryScreenBeginsWithAClear)
{
    for (const Named& t : allScreens())
        EXPECT_EQ(std::string(t.text).compare(0, 4, "\x1b[2J"), 0) << t.name;
}

TEST(IssueShape, MenusIntroAndClosingsEndAtRow23WithNormalColours)
{
    const Issue& issue = theIssue();
    // The first intro is missing here because it ends in line feeds, as
    // FirstIntroIsDrawnOneCellAtATime checks.
    std::vector<Named> ending = {
        {"intro 2", issue.introScreens[1]},     {"main menu", issue.mainMenuScreen},
        {"closing 1", issue.closingScreens[0]}, {"closing 2", issue.closingScreens[1]},
        {"closing 3", issue.closingScreens[2]}, {"cooking", item(*section('F').menu, 'A').submenu->menuScreen}};
    for (const SectionRow& s : Sections) {
        if (s.kind == MenuSection)
            ending.push_back({s.title, section(s.key).menu->menuScreen});
    }
    // Six fixed entries and the eight menu sections; guards against a loop that silently adds too
    // few.
    EXPECT_EQ(ending.size(), 14u);
    for (const Named& t : ending)
        EXPECT_TRUE(endsWith(t.text, MenuEnd)) << t.name;
}

TEST(IssueShape, FirstIntroIsDrawnOneCellAtATime)
{
    const std::string intro = theIssue().introScreens[0];
    EXPECT_EQ(intro.compare(0, 8, "\x1b[2J\x1b[2J"), 0);
    EXPECT_EQ(count(intro, "\x1b[s"), 2423u);
    EXPECT_EQ(count(intro, "\x1b[;"), 74u);
    // Together with the next check this means exactly five line feeds at the end, since endsWith()
    // alone would accept more.
    EXPECT_TRUE(endsWith(intro, "\n\n\n\n\n"));
    EXPECT_FALSE(endsWith(intro, "\n\n\n\n\n\n"));
    // Every ESC[s stands in a run right after a drawn character: none ahead of the first cursor step.
    EXPECT_LT(intro.find("H"), intro.find("\x1b[s"));
}

TEST(IssueShape, ArticleSectionPagesEndAsThePagerNeeds)
{
    int escapeEnd = 0, menuEnd = 0, lineFeedEnd = 0;
    for (char key : {'A', 'N'}) {
        const Article& a = *section(key).article;
        for (int p = 0; p < a.pageCount; ++p) {
            const std::string page = a.pages[p];
            if (endsWith(page, "\n"))
                ++lineFeedEnd;
            // The page ends in an escape sequence if the first command letter after its last ESC
            // is also its last byte. A page ending in "\x1b[0m\n" does not count: its m is
            // followed by a line feed.
            const std::size_t esc = page.rfind('\x1b');
            if (esc != std::string::npos && page.find_first_of("ABCDHJmsu", esc) == page.size() - 1)
                ++escapeEnd;
            if (endsWith(page, MenuEnd))
                ++menuEnd;
        }
    }
    // The nine pages split into seven that end in an escape sequence and two that end in a line
    // feed. The five with MenuEnd are among the seven, as MenuEnd itself closes with such a
    // sequence.
    EXPECT_EQ(escapeEnd, 7);
    EXPECT_EQ(menuEnd, 5);
    EXPECT_EQ(lineFeedEnd, 2);
}

// The picture glyphs 0x04 (diamond), 0x0F (sun) and 0x03 (heart) stand only
// where the issue puts them.
TEST(IssueShape, PictureGlyphsStandWhereTheIssuePutsThem)
{
    std::set<std::string> withDiamond;
    std::size_t suns = 0, hearts = 0;
    for (const Named& t : allScreens()) {
        const std::string s = t.text;
        const std::size_t d = count(s, "\x04"), sun = count(s, "\x0f"), heart = count(s, "\x03");
        if (d)
            withDiamond.insert(t.name);
        // The name is checked only where the glyph occurs. The total after the loop then makes
        // sure that it occurs at all, and the right number of times.
        if (sun) {
            EXPECT_EQ(t.name, "N page 1");
        }
        if (heart) {
            EXPECT_EQ(t.name, "B/H");
        }
        suns += sun;
        hearts += heart;
    }
    EXPECT_EQ(suns, 2u);
    EXPECT_EQ(hearts, 1u);
    const std::set<std::string> menus = {"main menu", "B menu", "E menu", "F menu", "F/A menu",
                                         "H menu",    "R menu", "S menu", "V menu", "W menu"};
    for (const std::string& m : menus)
        EXPECT_TRUE(withDiamond.count(m)) << m;
    EXPECT_TRUE(withDiamond.count("closing 3"));
    int aPages = 0, nPages = 0;
    // What remains after the menus and the last closing screen may only be pages of sections A and
    // N, one of each. rfind() with position 0 tests only the start of the name.
    for (const std::string& name : withDiamond) {
        if (menus.count(name) || name == "closing 3")
            continue;
        if (name.rfind("A page", 0) == 0)
            ++aPages;
        else if (name.rfind("N page", 0) == 0)
            ++nPages;
        else
            ADD_FAILURE() << "diamond in " << name;
    }
    EXPECT_EQ(aPages, 1);
    EXPECT_EQ(nPages, 1);
}

// The help text's 17 rows as the popup lays them out.
struct Row {
    int spaces;
    const char* text;
};

// One row of 49 cells: a space, the border, 45 cells of text, the border, a space. Fifteen spaces
// and the 11 characters of "[Q] to QUIT" make 26, so 19 more are added. Spaces and text must not
// exceed 45 together, or the unsigned subtraction wraps.
std::string frameRow(int spaces, const std::string& text)
{
    std::string inner = std::string(spaces, ' ') + text;
    inner += std::string(45 - inner.size(), ' ');
    return " \xBA" + inner + "\xBA ";
}

// A blank row, the top border, the given rows, the bottom border and a blank row, joined without
// line feeds because the popup breaks the text by width alone. Thirteen rows make 17 in all, 17 *
// 49 = 833. The title and both bars must fill 45 cells: 31 + 2 * 7 for the menu help, 17 + 2 * 14
// for the article help.
std::string helpLayout(const std::string& title, int bar, const std::vector<Row>& rows)
{
    std::string t = std::string(49, ' ');
    t += " \xC9" + std::string(bar, '\xCD') + title + std::string(bar, '\xCD') + "\xBB ";
    for (const Row& r : rows)
        t += frameRow(r.spaces, r.text);
    t += " \xC8" + std::string(45, '\xCD') + "\xBC ";
    t += std::string(49, ' ');
    return t;
}

const std::string MenuHelpLayout = helpLayout(" Welcome To Brisquell Magazine ", 7,
                                              {{45, ""},
                                               {3, "From Page One just hit any key that is"},
                                               {4, "highlighted and you will be taken to"},
                                               {4, "that area of our magazine.  Simple !"},
                                               {3, "You will then be presented with another"},
                                               {4, "menu and several more choices.  F1 will"},
                                               {4, "bring you a help screen from there and"},
                                               {14, "from any article."},
                                               {45, ""},
                                               {5, "While on this page you may press"},
                                               {15, "[Q] to QUIT"},
                                               {11, "[I] for INSTANT QUIT"},
                                               {45, ""}});

const std::string ArticleHelpLayout = helpLayout(" Brisquell Help! ", 14,
                                                 {{45, ""},
                                                  {1, "While reading an article;"},
                                                  {10, "PgUp, [U] = Page Up"},
                                                  {10, "PgDn, [D] = Page Down"},
                                                  {10, "HOME, [B] = First Page"},
                                                  {11, "END, [L] = Last Page"},
                                                  {15, "[ESC]= Quit Article"},
                                                  {15, "[F2] = Save the present"},
                                                  {22, "article being viewed:"},
                                                  {22, "Press F2 from any page"},
                                                  {1, "From Any Menu; [R] = Go to PageOne"},
                                                  {11, "ESC, [Q] = Quit"},
                                                  {16, "[I] = Instant Quit"}});

TEST(IssueShape, HelpTextsAreLaidOutForTheFortyNineColumnPopup)
{
    // The sizes of the expected layouts come first, so a slip in the row tables is reported as
    // such and not as a difference in the issue's text.
    ASSERT_EQ(MenuHelpLayout.size(), 833u);
    ASSERT_EQ(ArticleHelpLayout.size(), 833u);
    EXPECT_EQ(std::string(theIssue().menuHelpText), MenuHelpLayout);
    EXPECT_EQ(std::string(theIssue().articleHelpText), ArticleHelpLayout);
}

// The 64-bit FNV-1a hash: XOR with the byte first, then multiply, with the overflow dropped by
// unsigned arithmetic. The bytes are read as unsigned so that those from 0x80 up are not
// sign-extended into the upper bits.
std::uint64_t fnv1a(const std::string& bytes)
{
    std::uint64_t h = 0xcbf29ce484222325;
    for (unsigned char b : bytes)
        h = (h ^ b) * 0x100000001b3;
    return h;
}

// The walk through the whole issue writes the bytes recorded for this
// issue's texts (a change of the texts records them anew).
TEST(IssueShape, WholeIssueWalkWritesTheRecordedBytes)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string keys;
        std::size_t size;
        std::uint64_t digest;
    };
    const std::string walk = wholeIssueWalk();
    // The first run needs two keys for the intro screens and three after Q for the closing
    // screens. With /0 the reader starts at the main menu and shows only the last closing screen,
    // so one key after Q is enough.
    const Case cases[] = {
        {"with the intro", {}, "  " + walk + "Q   ", 372736, 0x791c1e4980d16ffe},
        {"plain", {"/0"}, walk + "Q ", 353492, 0xd10fc6066becd247},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RunResult built = runReader(c.args, c.keys);
        EXPECT_EQ(built.status, 0);
        // The size is compared besides the digest because it tells lost or added bytes from
        // changed ones, which the digest alone cannot.
        EXPECT_EQ(built.out.size(), c.size);
        EXPECT_EQ(fnv1a(built.out), c.digest);
    }
}

}  // namespace
