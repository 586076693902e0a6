// Every screen of the issue once, in reading order, as the stream hands it
// to the console: LF as CR LF, and the LF that showScreen adds.
#pragma once
#include <string>
#include <vector>

#include "content/issue.h"

// Flattens the issue's tree of sections, menus and items into one list, passing each text through
// shownText, which turns the 3 bytes "A\nB" into the 6 bytes "A\r\nB\r\n".
inline std::string shownText(const char* t)
{
    std::string s;
    for (const char* p = t; *p; ++p) {
        if (*p == '\n')
            s += '\r';
        s += *p;
    }
    return s + "\r\n";
}

inline std::vector<std::string> wholeIssue()
{
    std::vector<std::string> all;
    auto add = [&](const char* t) { all.push_back(shownText(t)); };
    auto article = [&](const Article& a) {
        for (int p = 0; p < a.pageCount; ++p)
            add(a.pages[p]);
    };
    const Issue& is = theIssue();
    for (auto t : is.introScreens)
        add(t);
    add(is.mainMenuScreen);
    for (int i = 0; i < is.sectionCount; ++i) {
        const Section& s = is.sections[i];
        // An article section adds its pages and no menu; s.menu is read only for other kinds.
        if (s.kind == ArticleSection) {
            article(*s.article);
            continue;
        }
        add(s.menu->menuScreen);
        for (int j = 0; j < s.menu->itemCount; ++j) {
            const MenuItem& it = s.menu->items[j];
            if (it.kind == ArticleItem) {
                article(*it.article);
            } else if (it.kind == ScreenItem) {
                add(it.screen);
            } else {
                // Any kind but article or screen lands here and needs a submenu, whose items are
                // taken as single screens without a look at their kind.
                add(it.submenu->menuScreen);
                for (int k = 0; k < it.submenu->itemCount; ++k)
                    add(it.submenu->items[k].screen);
            }
        }
    }
    // Order counts: renderTexts feeds the list into one Screen, each text drawing over the last.
    for (auto t : is.closingScreens)
        add(t);
    return all;
}
