/*
 * Compares the letters a menu picture highlights with the keys its menu answers to. The issue plan
 * is first turned into a flat list of menus; each picture is then played onto an emulated screen
 * and its letters are picked out by colour. One check reports highlighted letters that open
 * nothing, the other reports live keys that are not highlighted. Both read the text of the
 * pictures, so the files must be loaded beforehand; a menu whose text is empty is skipped.
 */
#include "tools/menu_keys.h"

#include <cctype>
#include <cstdint>

#include "dos/ansi.h"
#include "dos/screen.h"

namespace {

constexpr std::uint8_t KeyColour = 0x0E;  // bright yellow, whatever the background

std::string where(const PictureKey& k) { return "row " + std::to_string(k.row) + ", column " + std::to_string(k.col); }

// The picture pointer refers into the IssuePlan, which must outlive the list. The same letters
// stand in keys, for searching, and in live, for the messages.
struct MenuPlace {
    const TextSpec* picture;
    std::string name;                                // for messages
    std::string keys;                                // what opens something
    std::string reserved;                            // the reader's own keys the picture may show
    std::vector<std::pair<char, std::string>> live;  // key and what it opens
};

// The main menu comes first, then each menu section followed by its submenus. An article section
// adds a key to the main menu but has no menu of its own.
std::vector<MenuPlace> menusOf(const IssuePlan& issue)
{
    std::vector<MenuPlace> out;
    MenuPlace main{&issue.mainMenu, "the main menu", "", "IQ", {}};
    for (const SectionSpec& s : issue.sections) {
        if (s.key.size() != 1)
            continue;
        main.keys += s.key;
        main.live.emplace_back(s.key[0], "section " + s.key + " \"" + s.title + "\"");
    }
    out.push_back(main);
    auto add = [&](const TextSpec& picture, const std::string& name, const std::vector<ItemSpec>& items) {
        MenuPlace m{&picture, name, "", "IQR", {}};
        for (const ItemSpec& it : items) {
            if (it.key.size() != 1)
                continue;
            m.keys += it.key;
            m.live.emplace_back(it.key[0], "item " + it.key + " \"" + it.title + "\"");
        }
        out.push_back(m);
    };
    for (const SectionSpec& s : issue.sections) {
        if (s.isArticle)
            continue;
        add(s.menuPicture, "the menu of section " + s.key + " \"" + s.title + "\"", s.items);
        // Goes one level down only: a submenu's own items are not searched for further submenus.
        for (const ItemSpec& it : s.items)
            if (it.kind == ItemSpecKind::Submenu)
                add(it.screen, "the submenu " + s.key + "/" + it.key + " \"" + it.title + "\"", it.items);
    }
    return out;
}

}  // namespace

// The screen is read after the last byte, so a letter that a later part of the picture overwrites
// is not counted. A letter highlighted in two places is returned twice.
std::vector<PictureKey> highlightedKeys(const std::string& picture)
{
    Screen s;
    AnsiState st;
    for (const char c : picture) {
        const std::uint8_t b = static_cast<std::uint8_t>(c);
        // A carriage return goes in before each line feed, so that a picture with bare line feeds
        // still starts its next line at the left edge.
        if (b == '\n') {
            const std::uint8_t cr = '\r';
            ansiFeed(st, s, &cr, 1);
        }
        ansiFeed(st, s, &b, 1);
    }
    std::vector<PictureKey> keys;
    for (int r = 0; r < ScreenRows; ++r)
        for (int c = 0; c < ScreenCols; ++c) {
            const Cell& cell = s.cells[r][c];
            // The mask drops the background half of the attribute: 0x1E and 0x4E both give 0x0E.
            // Lower-case letters count as their capitals, and cell 0,0 is told as row 1, column 1.
            if (std::isalpha(cell.ch) && (cell.attr & 0x0F) == KeyColour)
                keys.push_back({static_cast<char>(std::toupper(cell.ch)), r + 1, c + 1});
        }
    return keys;
}

void checkMenuKeys(const IssuePlan& issue, Faults& faults)
{
    for (const MenuPlace& m : menusOf(issue)) {
        if (m.picture->text.empty())
            continue;
        for (const PictureKey& k : highlightedKeys(m.picture->text)) {
            if ((m.keys + m.reserved).find(k.letter) != std::string::npos)
                continue;
            faults.push_back({m.picture->path, 0, 0,
                              std::string("the letter ") + k.letter + " at " + where(k) +
                                  " is drawn in the key colour (bright yellow) but opens nothing in " + m.name +
                                  "; draw it in another colour, or give the menu an item with that key"});
        }
    }
}

Faults menuKeyNotes(const IssuePlan& issue)
{
    Faults notes;
    for (const MenuPlace& m : menusOf(issue)) {
        if (m.picture->text.empty())
            continue;
        std::string shown;
        for (const PictureKey& k : highlightedKeys(m.picture->text))
            shown += k.letter;
        // Walks the live entries only, so a picture that leaves out a reserved key gets no note
        // for it.
        for (const auto& [key, what] : m.live)
            if (shown.find(key) == std::string::npos)
                notes.push_back({m.picture->path, 0, 0,
                                 "note: " + what + " is live, but " + m.name +
                                     " does not show its key (allowed: the key works all the same)"});
    }
    return notes;
}
