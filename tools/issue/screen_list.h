// Every screen the reader shows for an issue, in the reader's order: the
// intro screens, the main menu, the two help texts, each section's menu and
// what its items open (screens, submenus, every page of every article) or a
// single-article section's pages, and the closing screens. Each is drawn as
// the reader draws it, and knows where its keys lead. Every output of the
// whole issue (the static site, the PNG and .ans pictures, the proof sheet,
// the pack) writes these.
//
// Stems, which each output names its file by: intro-1, intro-2, main-menu,
// help-menu, help-article, closing-1 to closing-3; a section menu f, its
// items f-a, a submenu's screens f-a-b, an article's pages f-b-01, a
// single-article section's pages a-01 (two digits, more when an article has
// more than 99 pages).
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"
#include "tools/draw/unwatched_console.h"
#include "tools/issue/manifest.h"

// Where a key of a screen leads: the stem of the screen it opens, or empty
// when it leaves the screens of the issue (the last closing screen's key).
struct ScreenLead {
    std::string to;
    std::string label;  // UTF-8: the key and where it leads, "[D] Next page"
};

struct IssueScreen {
    std::string stem;
    std::string name;  // what the screen is: "main menu", "Fillers: Lists from the Net, page 3 of 34"
    Screen screen;
    const PlannedText* source = nullptr;  // the text shown, in the issue planned
    TextRole role = TextRole::Screen;
    std::vector<ScreenLead> leads;  // in the order the help names the keys
};

// Every screen of issue in the reader's order; their sources point into issue.
std::vector<IssueScreen> issueScreens(const IssuePlan& issue);

// The stem of a section's own screen (its menu), "f".
std::string sectionStem(const PlannedSection& s);
// The stem of the screen a section opens on (its menu, or its first page),
// and of the screen an item opens on, whose stem of its own is base.
std::string sectionEntry(const PlannedSection& s);
std::string itemEntry(const std::string& base, const PlannedItem& it);
// The stem of an item of the menu whose stem is menu.
std::string itemStem(const std::string& menu, const PlannedItem& it);
// An item's title, or "item K" when it has none.
std::string itemTitle(const PlannedItem& it);
// "[K] Title"
std::string keyed(const std::string& key, const std::string& title);
