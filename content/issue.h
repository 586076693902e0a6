// The issue as the reader sees it: plain structures over static, read-only
// data. Nothing here is copied, allocated or changed at run time.
#pragma once
#include <cstdint>

// One screen's bytes: CP437 with the escape-sequence subset, NUL-terminated,
// a non-owning reference to static storage.
using ScreenText = const char*;

struct Article {
    const ScreenText* pages;
    std::int16_t pageCount;  // entries of pages, at least 1
    bool savable;
};

enum ItemKind : std::uint8_t { ArticleItem, ScreenItem, SubmenuItem };

struct Menu;

struct MenuItem {
    char key;  // an upper-case letter; its lower case selects the same item
    ItemKind kind;
    const Article* article;  // ArticleItem
    ScreenText screen;       // ScreenItem
    const Menu* submenu;     // SubmenuItem
};

struct Menu {
    ScreenText menuScreen;
    const MenuItem* items;  // in key order
    int itemCount;
};

enum SectionKind : std::uint8_t { MenuSection, ArticleSection };

struct Section {
    char key;
    const char* title;
    SectionKind kind;
    const Menu* menu;        // MenuSection
    const Article* article;  // ArticleSection, not savable
};

struct Issue {
    ScreenText introScreens[2];
    ScreenText mainMenuScreen;
    const Section* sections;
    int sectionCount;
    const char* menuHelpText;     // 833 characters, laid out by the popup window
    const char* articleHelpText;  // 833 characters
    ScreenText closingScreens[3];
};

// The issue built into the program.
const Issue& theIssue();

// A key byte matches a letter when it is that letter or its lower case;
// nothing else matches, bytes 0x80-0xFF included.
bool keyMatches(char letter, int key);
const Section* findSection(const Issue& issue, int key);
const MenuItem* findItem(const Menu& menu, int key);
