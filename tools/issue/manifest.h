// The manifest of an issue: which file holds which screen, how the sections,
// menus and items are keyed, and how many pages each article has.
//
// One entry a line, words separated by blanks, titles in double quotes,
// '#' starts a comment. Paths are relative to the manifest's directory.
//
//   intro        issue/intro-1.ans           (two of them, in order)
//   main-menu    issue/main-menu.ans
//   menu-help    issue/help-menu.txt         (help text of the main menu)
//   article-help issue/help-article.txt      (help text of menus and pages)
//   closing      issue/closing-1.ans         (three of them, in order)
//   section A "Announcements" article a-announcements 5
//   section F "Fillers" menu f-fillers/menu.ans
//     submenu A "The Brisquell Kitchen" f-fillers/a-cooking/menu.ans
//       screen A "Midnight Modem Chili" f-fillers/a-cooking/a.ans
//     end
//     article B "Lists from the Net" f-fillers/b-lists 34
//   legacy scrolling-screens                 (an issue made before the checker knew that a
//                                              screen scrolls: told as warnings, not faults)
//
// The masthead, each entry at most once and each optional; the texts show
// them through fields (tools/text_fields.h), and a field whose entry the
// manifest does not give is a fault where the field stands:
//
//   title     "Brisquell Magazine"           {{title}}
//   volume    3                              {{volume}}   (a number, 1 to 99999)
//   number    7                              {{number}}   (a number, 1 to 99999)
//   date      "July 1993"                    {{date}}
//   publisher "Brisquell Press, Tallowick"   {{publisher}}
//
// and {{masthead}}, made of the first four: "Brisquell Magazine  ·  Volume 3,
// Number 7  ·  July 1993". Titles are UTF-8 or CP437; the texts get CP437.
//
// An article names a directory holding page-1, page-2, ... (any number of
// leading zeros, extension .txt or .ans) and its page count. Items follow
// their section; a submenu's screens follow it up to "end".
#pragma once
#include <string>
#include <vector>

#include "tools/base/fault.h"

struct PlannedText {
    std::string file;  // as written in the manifest
    int line = 0;      // manifest line; 0 when the entry is missing
    std::string path;  // where the file is: the manifest's directory joined with file
    std::string text;  // the text once loaded
    int column = 0;    // where the manifest's entry names the file on its line
};

struct PlannedArticle {
    std::string dir;
    std::string path;
    int pageCount = 0;  // as the manifest gives it
    int line = 0;
    int column = 0;                  // where the entry names the directory
    std::vector<PlannedText> pages;  // the page files found, in page order, once loaded
};

enum class PlannedItemKind { Screen, Article, Submenu };

struct PlannedItem {
    std::string key;  // as written; checked to be one allowed letter
    std::string title;
    PlannedItemKind kind = PlannedItemKind::Screen;
    int line = 0;
    int keyColumn = 0;               // where the key stands on its manifest line
    PlannedText screen;              // Screen: its text; Submenu: its menu picture
    PlannedArticle article;          // Article
    std::vector<PlannedItem> items;  // Submenu: its screens
};

struct PlannedSection {
    std::string key;
    std::string title;
    bool isArticle = false;
    int line = 0;
    int keyColumn = 0;               // where the key stands on its manifest line
    PlannedText menuPicture;         // menu section
    std::vector<PlannedItem> items;  // menu section
    PlannedArticle article;          // article section
};

// The issue's masthead as the manifest gives it; an empty entry is not given.
struct Masthead {
    std::string title;      // "Brisquell Magazine"
    std::string volume;     // "3"
    std::string number;     // "7"
    std::string date;       // "July 1993"
    std::string publisher;  // "Brisquell Press, Tallowick"
};

struct IssuePlan {
    std::string manifest;  // path of the manifest as given
    Masthead masthead;
    std::vector<PlannedText> intros;
    PlannedText mainMenu;
    PlannedText menuHelp;
    PlannedText articleHelp;
    std::vector<PlannedText> closings;
    std::vector<PlannedSection> sections;
    bool legacyScrolling = false;  // "legacy scrolling-screens": screens that scroll are warnings
};

// Reads the manifest; every line it cannot understand is a fault. The
// entries it could read are in issue either way.
bool parseManifest(const std::string& manifestPath, IssuePlan& issue, Faults& faults);
