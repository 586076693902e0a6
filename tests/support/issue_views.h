// What the issue's screens look like on standard output, and key presses as
// a recording holds them: the terms the whole-reader tests speak in.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "content/issue.h"
#include "support/run_reader.h"

[[noreturn]] inline void issueLacks(const char* what);
inline const Issue& issue() { return theIssue(); }
inline const Section& section(char key)
{
    const Section* s = findSection(theIssue(), key);
    if (!s)
        issueLacks("section of that key");
    return *s;
}
inline const MenuItem& item(const Menu& m, char key)
{
    const MenuItem* i = findItem(m, key);
    if (!i)
        issueLacks("item of that key");
    return *i;
}
inline std::string mainMenu() { return shown(theIssue().mainMenuScreen); }
inline std::string menuOf(char key)
{
    if (section(key).kind != MenuSection)
        issueLacks("section menu of that key");
    return shown(section(key).menu->menuScreen);
}
// An extended key in a recording: 0, then its scan code.
inline std::string ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
// The pager prompt as standard output carries it.
inline const std::string Prompt = dos("\n   <D>Pgdown  <U>PgUp  <B>Begin  <L>Last Page   <ESC>Quit this article");

// Calls f(section, item) for every article item of every section menu.
template <typename F> void forEachArticleItem(F f)
{
    for (int i = 0; i < theIssue().sectionCount; ++i) {
        const Section& s = theIssue().sections[i];
        if (s.kind != MenuSection)
            continue;
        for (int j = 0; j < s.menu->itemCount; ++j)
            if (s.menu->items[j].kind == ArticleItem)
                f(s, s.menu->items[j]);
    }
}

// An item of a section menu and the section it sits in.
struct Place {
    const Section* section = nullptr;
    const MenuItem* item = nullptr;
    const Menu& menu() const { return *section->menu; }
    std::string keys() const { return std::string(1, section->key) + item->key; }  // from the main menu
};

// A test that needs the issue to hold something it does not hold is skipped
// here, saying what it needed: the skip is recorded and the test body left
// the way a failed assertion leaves it. Outside a test (while the tests are
// listed) nothing may ask, and the program stops saying so.
[[noreturn]] inline void issueLacks(const char* what)
{
    const std::string why = std::string("the issue built in has no ") + what + ", which this test needs";
    if (!::testing::UnitTest::GetInstance()->current_test_info()) {
        std::fprintf(stderr, "%s (asked outside a test)\n", why.c_str());
        std::abort();
    }
    GTEST_MESSAGE_AT_(__FILE__, __LINE__, why.c_str(), ::testing::TestPartResult::kSkip);
    throw ::testing::AssertionException(
        ::testing::TestPartResult(::testing::TestPartResult::kSkip, __FILE__, __LINE__, why.c_str()));
}

// Calls f(place) for every item of every section menu, submenus not entered.
template <typename F> void forEachItem(F f)
{
    for (int i = 0; i < theIssue().sectionCount; ++i) {
        const Section& s = theIssue().sections[i];
        if (s.kind == MenuSection)
            for (int j = 0; j < s.menu->itemCount; ++j)
                f(Place{&s, &s.menu->items[j]});
    }
}

// The first item of this kind in key order (an article with at least
// minPages pages): what a test opens as "an article", "a screen", "a submenu".
inline Place firstItem(ItemKind kind, int minPages = 0)
{
    Place found;
    forEachItem([&](const Place& p) {
        if (!found.item && p.item->kind == kind && (kind != ArticleItem || p.item->article->pageCount >= minPages))
            found = p;
    });
    if (!found.item)
        issueLacks(kind == ArticleItem  ? "article of that many pages"
                   : kind == ScreenItem ? "single screen"
                                        : "submenu");
    return found;
}

// The first savable article of at least minPages pages, in key order.
inline Place savableArticle(int minPages = 1)
{
    Place found;
    forEachItem([&](const Place& p) {
        if (!found.item && p.item->kind == ArticleItem && p.item->article->savable &&
            p.item->article->pageCount >= minPages)
            found = p;
    });
    if (!found.item)
        issueLacks("savable article of that many pages");
    return found;
}

// The savable article with the most pages (the first of them in key order),
// which must have at least minPages.
inline Place longestArticle(int minPages = 1)
{
    Place found;
    forEachItem([&](const Place& p) {
        if (p.item->kind == ArticleItem && (!found.item || p.item->article->pageCount > found.item->article->pageCount))
            found = p;
    });
    if (!found.item || found.item->article->pageCount < minPages)
        issueLacks("savable article of that many pages");
    return found;
}

// A savable article of a single page.
inline Place onePageArticle()
{
    Place found;
    forEachItem([&](const Place& p) {
        if (!found.item && p.item->kind == ArticleItem && p.item->article->pageCount == 1)
            found = p;
    });
    if (!found.item)
        issueLacks("one-page article");
    return found;
}

// The first section that is a single article, in key order.
inline const Section& firstArticleSection()
{
    for (int i = 0; i < theIssue().sectionCount; ++i)
        if (theIssue().sections[i].kind == ArticleSection)
            return theIssue().sections[i];
    issueLacks("article section");
}

// The first section with a menu, in key order.
inline const Section& firstMenuSection()
{
    for (int i = 0; i < theIssue().sectionCount; ++i)
        if (theIssue().sections[i].kind == MenuSection)
            return theIssue().sections[i];
    issueLacks("section menu");
}

// The upper-case letters that open nothing in the main menu (I and Q, its
// own keys, left out) or in this menu (R, I and Q left out).
inline std::string idleLetters()
{
    std::string out;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (c != 'I' && c != 'Q' && !findSection(theIssue(), c))
            out += c;
    return out;
}
inline std::string idleLetters(const Menu& m)
{
    std::string out;
    for (char c = 'A'; c <= 'Z'; ++c)
        if (c != 'R' && c != 'I' && c != 'Q' && !findItem(m, c))
            out += c;
    return out;
}
// These letters in both cases.
inline std::string bothCases(const std::string& upper)
{
    std::string out;
    for (char c : upper)
        out += std::string(1, c) + static_cast<char>(c + 0x20);
    return out;
}

// The notice that heads every saved file, its line ends stored as CR LF.
inline const std::string SavedHeader =
    "\r\n       \xCC\xCD\xCD\xCD\xCDThis article is Copyrighted (c) Brisquell Magazine"
    "\xCD\xCD\xCD\xCD\xB9\r\n\r\n";

// An article as its saved file holds it. The issue's savable pages are plain
// text of short lines: each page loses its leading clear, and every line end
// is stored as CR CR LF.
inline std::string savedArticle(const Article& a)
{
    std::string out = SavedHeader;
    for (int i = 0; i < a.pageCount; ++i)
        for (const char* c = a.pages[i] + 4; *c; ++c)
            out += *c == '\n' ? std::string("\r\r\n") : std::string(1, *c);
    return out;
}
