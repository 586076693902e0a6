// The whole issue as a static site: one page for every screen the reader
// shows, drawn as show --html draws it, its links leading where the reader's
// keys lead (a menu's items to what they open, an article's pages to the
// first, previous, next and last page, F1 to the help text, Q to the closing
// screens), and an index of everything. No page has a script or fetches
// anything: the folder works from disk or from any web server.
//
// Names: index.html, intro-1.html, intro-2.html, main-menu.html,
// help-menu.html, help-article.html, closing-1.html to closing-3.html; a
// section menu f.html, its items f-a.html, a submenu's screens f-a-b.html,
// an article's pages f-b-01.html, a single-article section's pages a-01.html
// (two digits, more when an article has more than 99 pages); the VGA's font
// beside them, vga.ttf.
#pragma once
#include <string>
#include <vector>

#include "dos/screen.h"
#include "tools/base/fault.h"
#include "tools/draw/screen_html.h"
#include "tools/draw/text_screen.h"
#include "tools/issue/manifest.h"

constexpr char SiteFont[] = "vga.ttf";

struct SitePage {
    std::string file;
    std::string name;  // what the screen is: "main menu", "Fillers: Lists from the Net, page 3 of 34"
    HtmlPage page;
    Screen screen;
    const PlannedText* source = nullptr;  // the text shown, in the issue planned
    TextRole role = TextRole::Screen;
};

// Every screen page of the site, in the reader's order (without the index);
// their sources point into issue.
std::vector<SitePage> planSite(const IssuePlan& issue);

// The index page for those pages.
std::string siteIndex(const IssuePlan& issue);

// Writes index.html and every page into dir (made when missing); the names
// written go to written.
bool writeIssueSite(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written, Faults& faults);
