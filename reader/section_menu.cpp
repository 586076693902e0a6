/*
 * Runs a section: straight into its article, or through a menu loop that opens items and redraws
 * the menu after each. Submenus recurse through openItem into the same loop, so going back returns
 * one level at a time. Each level holds a PlaceStep, which names the place while it is open.
 */
#include "reader/section_menu.h"

#include "content/screen_stream.h"
#include "dos/console.h"
#include "dos/key_codes.h"
#include "dos/services.h"
#include "reader/extended_keys.h"
#include "reader/key_wait.h"
#include "reader/pager.h"
#include "reader/place_tracking.h"
#include "reader/ways_out.h"

namespace {

void openItem(const MenuItem& item)
{
    // Must be a named local: it keeps the item's key in the place until the article, screen or
    // submenu returns.
    const PlaceStep step{item.key};
    switch (item.kind) {
    case ArticleItem: pageArticle(*item.article); break;
    case ScreenItem:
        showScreen(item.screen);
        readKey();  // any key dismisses it; nothing pending is dropped first
        break;
    case SubmenuItem: runSubmenu(*item.submenu); break;
    }
}

// One loop for every menu; returns when the reader goes back a level.
void runMenu(const Menu& menu)
{
    showScreen(menu.menuScreen);
    for (;;) {
        const int key = waitKey();
        if (key == key::ExtendedKey) {
            readExtendedKey(ArticleHelp);
        } else if (key == key::Esc || key == 'R' || key == 'r') {
            return;
        } else if (key == 'I' || key == 'i') {
            instantQuit();
        } else if (key == 'Q' || key == 'q') {
            runClosing();
            endProcess(WayOut::Quit);
        } else if (const MenuItem* item = findItem(menu, key)) {
            openItem(*item);
            showScreen(menu.menuScreen);
        }
    }
}

}  // namespace

void runSection(const Section& section)
{
    const PlaceStep step{section.key};
    if (section.kind == ArticleSection)
        pageArticle(*section.article);
    else
        runMenu(*section.menu);
}

void runSubmenu(const Menu& menu) { runMenu(menu); }
