// Writes a key recording that shows every screen of the issue exactly once:
// the intro screens, every menu, every page of every article, every single
// screen, and the closing screens.   issue_walk [/0] > walk.keys
#include <cstdio>
#include <cstring>
#include <string>

#include "content/issue.h"

namespace {

void pages(std::string& keys, const Article& a) { keys.append(static_cast<std::size_t>(a.pageCount), 'D'); }

}  // namespace

int main(int argc, char** argv)
{
    const bool plain = argc > 1 && std::strcmp(argv[1], "/0") == 0;
    const Issue& issue = theIssue();
    std::string keys = plain ? "" : "  ";
    for (int i = 0; i < issue.sectionCount; ++i) {
        const Section& s = issue.sections[i];
        keys += s.key;
        if (s.kind == ArticleSection) {
            pages(keys, *s.article);
            continue;
        }
        for (int j = 0; j < s.menu->itemCount; ++j) {
            const MenuItem& item = s.menu->items[j];
            keys += item.key;
            if (item.kind == ArticleItem) {
                pages(keys, *item.article);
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
    keys += plain ? "Q " : "Q   ";
    std::fwrite(keys.data(), 1, keys.size(), stdout);
}
