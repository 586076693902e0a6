// The key presses that show every section, menu, page and screen of the
// issue once, from the main menu back to it (Q then leaves through the
// closing screens); the same walk as bench/issue_walk writes (it includes this file).
#pragma once
#include <string>

#include "content/issue.h"

inline std::string wholeIssueWalk()
{
    const Issue& issue = theIssue();
    std::string keys;
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        keys += s.key;
        auto pages = [&](const Article& a) { keys.append(static_cast<std::size_t>(a.pageCount), 'D'); };
        if (s.kind == ArticleSection) {
            pages(*s.article);
            continue;
        }
        for (int j = 0; j < s.menu->itemCount; ++j) {
            const MenuItem& item = s.menu->items[j];
            keys += item.key;
            if (item.kind == ArticleItem) {
                pages(*item.article);
            } else if (item.kind == ScreenItem) {
                keys += ' ';
            } else {
                for (int k = 0; k < item.submenu->itemCount; ++k)
                    keys += std::string(1, item.submenu->items[k].key) + " ";
                keys += '\x1b';
            }
        }
        keys += '\x1b';
    }
    return keys;
}
