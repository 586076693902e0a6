// What the issue's screens look like on standard output, and key presses as
// a recording holds them: the terms the whole-reader tests speak in.
#pragma once
#include <string>

#include "content/issue.h"
#include "support/run_reader.h"

inline const Issue& issue() { return theIssue(); }
inline const Section& section(char key) { return *findSection(theIssue(), key); }
inline const MenuItem& item(const Menu& m, char key) { return *findItem(m, key); }
inline std::string mainMenu() { return shown(theIssue().mainMenuScreen); }
inline std::string menuOf(char key) { return shown(section(key).menu->menuScreen); }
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
