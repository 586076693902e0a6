// One walk over every text of the issue planned, in the reader's order: the
// intro screens, the main menu, the help of the main menu, the help of menus
// and articles, each section (a single-article section's pages, or its menu
// picture and then its items: an item's screen, an article's pages, a
// submenu's picture and then its items), and the closing screens. Each text
// comes with what it is to the reader and where it stands.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "tools/draw/unwatched_console.h"
#include "tools/issue/manifest.h"

// What a text is to the reader.
enum class PlannedUse {
    Intro,
    MainMenu,
    MenuHelp,     // the help of the main menu
    ArticleHelp,  // the help of menus and articles
    SectionPage,  // a page of a single-article section
    SectionMenu,  // a section's menu picture
    ItemScreen,   // a single screen of a menu
    ItemPage,     // a page of an article of a menu
    SubmenuMenu,  // a submenu's picture
    Closing,
};

struct PlanPlace {
    PlannedUse use = PlannedUse::Intro;
    TextRole role = TextRole::Screen;  // how the reader draws it
    std::size_t index = 0;             // of the intro, the closing or the page, from 0
    std::size_t count = 0;             // of the intros, the closings or the article's pages
    const PlannedSection* section = nullptr;
    std::vector<const PlannedItem*> items;  // from the section's menu inwards; the last holds the text

    // A menu's picture, whose keys open what its menu holds.
    bool menu() const
    {
        return use == PlannedUse::MainMenu || use == PlannedUse::SectionMenu || use == PlannedUse::SubmenuMenu;
    }
};

// Calls visit for every text of issue, in the reader's order.
void walkPlan(const IssuePlan& issue, const std::function<void(const PlannedText&, const PlanPlace&)>& visit);
