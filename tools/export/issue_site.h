// The whole issue as a static site: one page for every screen the reader
// shows, drawn as show --html draws it, its links leading where the reader's
// keys lead (a menu's items to what they open, an article's pages to the
// first, previous, next and last page, F1 to the help text, Q to the closing
// screens), and an index of everything. No page has a script or fetches
// anything: the folder works from disk or from any web server.
//
// Names: index.html, and each screen's stem (tools/issue/screen_list.h) with
// .html: intro-1.html, main-menu.html, f-b-01.html; the VGA's font beside
// them, vga.ttf.
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"
#include "tools/draw/screen_html.h"
#include "tools/issue/manifest.h"

constexpr char SiteFont[] = "vga.ttf";

// The index page of the site.
std::string siteIndex(const IssuePlan& issue);

// Writes index.html and every page into dir (made when missing); the names
// written go to written.
bool writeIssueSite(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written, Faults& faults);
