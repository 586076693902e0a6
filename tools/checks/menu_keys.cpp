/*
 * Compares the letters a menu picture shows in the key colour with the keys that open something in
 * that menu. menusOf turns the plan into a flat list of menus, and both checks go through that
 * list. checkMenuKeys looks from the picture to the menu and adds a fault for a highlight that
 * opens nothing; menuKeyNotes looks from the menu to the picture and returns a note for a key that
 * is not shown. Both work on the drawn screen rather than on the bytes, so cursor movements and
 * overdrawing are taken into account.
 */
#include "tools/checks/menu_keys.h"

#include <cctype>
#include <cstdint>

#include "dos/ansi.h"
#include "dos/screen.h"
#include "tools/base/line_index.h"
#include "tools/base/utf8.h"
#include "tools/draw/screen_trace.h"

namespace {

// Compared with the low four bits of a cell's attribute, which hold the foreground: 0x0E on black
// and 0x1E on blue both match.
constexpr std::uint8_t KeyColour = 0x0E;  // bright yellow, whatever the background

// A glyph that shows, in the key colour.
bool inKeyColour(const Cell& c) { return c.ch != ' ' && c.ch != 0 && c.ch != 0xFF && (c.attr & 0x0F) == KeyColour; }

// One menu with its picture and keys. picture points into the IssuePlan, so the plan must outlive
// the place and its sections and items must not be sorted or resized meanwhile.
struct MenuPlace {
    const PlannedText* picture;
    std::string name;      // for messages
    std::string keys;      // what opens something
    std::string reserved;  // the reader's own keys the picture may show
    struct Live {
        char key;
        std::string what;  // what it opens
        int line, column;  // where the manifest gives it
    };
    std::vector<Live> live;
};

// Lists the main menu first, then each section that is a menu, followed by the submenus directly
// under it. Article sections have no menu picture, so they appear just as keys of the main menu.
std::vector<MenuPlace> menusOf(const IssuePlan& issue)
{
    std::vector<MenuPlace> out;
    MenuPlace main{&issue.mainMenu, "the main menu", "", "IQ", {}};
    for (const PlannedSection& s : issue.sections) {
        // A key that is not one character cannot match a single cell, so it is left out; checkKey
        // tells it as a fault of its own.
        if (s.key.size() != 1)
            continue;
        main.keys += s.key;
        main.live.push_back({s.key[0], "section " + s.key + " \"" + s.title + "\"", s.line, s.keyColumn});
    }
    out.push_back(main);
    auto add = [&](const PlannedText& picture, const std::string& name, const std::vector<PlannedItem>& items) {
        MenuPlace m{&picture, name, "", "IQR", {}};
        for (const PlannedItem& it : items) {
            if (it.key.size() != 1)
                continue;
            m.keys += it.key;
            m.live.push_back({it.key[0], "item " + it.key + " \"" + it.title + "\"", it.line, it.keyColumn});
        }
        out.push_back(m);
    };
    for (const PlannedSection& s : issue.sections) {
        if (s.isArticle)
            continue;
        add(s.menuPicture, "the menu of section " + s.key + " \"" + s.title + "\"", s.items);
        for (const PlannedItem& it : s.items)
            if (it.kind == PlannedItemKind::Submenu)
                add(it.screen, "the submenu " + s.key + "/" + it.key + " \"" + it.title + "\"", it.items);
    }
    return out;
}

}  // namespace

// Draws the picture and reads the letters back off the screen, so what was overdrawn or scrolled
// away is not found. Letters are taken cell by cell: a yellow word "AB" gives both A and B here,
// whereas checkMenuKeys treats it as one run.
std::vector<PictureKey> highlightedKeys(const std::string& picture)
{
    Screen s;
    AnsiState st;
    for (const char c : picture) {
        const std::uint8_t b = static_cast<std::uint8_t>(c);
        // A carriage return goes in before each line feed, so that the next line starts at the
        // left edge and does not carry on below the end of the last one. A file that already has
        // both just returns twice.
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
            if (std::isalpha(cell.ch) && (cell.attr & 0x0F) == KeyColour)
                keys.push_back({static_cast<char>(std::toupper(cell.ch)), r + 1, c + 1});
        }
    return keys;
}

// Goes through the pictures row by row. A menu whose text is empty is skipped, as there is nothing
// drawn to compare.
void checkMenuKeys(const IssuePlan& issue, Faults& faults)
{
    for (const MenuPlace& m : menusOf(issue)) {
        if (m.picture->text.empty())
            continue;
        // Every visible cell in the key colour is a key's letter: a run of
        // them that is not one key (a word, a band, a mark) is one fault,
        // told where the text draws its first cell.
        const ScreenTrace trace = traceScreen(m.picture->text, TextRole::Screen);
        const LineIndex lines(m.picture->text);
        for (int y = 0; y < ScreenRows; ++y) {
            int x = 0;
            while (x < ScreenCols) {
                if (!inKeyColour(trace.screen.cells[y][x])) {
                    ++x;
                    continue;
                }
                // Gathers neighbouring cells in the key colour into one run. The first cell is
                // known to match, so run has at least one character and end moves past x, which
                // keeps the outer loop going forward.
                int end = x;
                std::string run;
                while (end < ScreenCols && inKeyColour(trace.screen.cells[y][end]))
                    run += static_cast<char>(trace.screen.cells[y][end++].ch);
                const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(run[0])));
                // Two letters side by side make a run of two and are a fault even if both are keys
                // of the menu; a cell in another colour or a blank has to separate them.
                const bool key = run.size() == 1 && std::isalpha(static_cast<unsigned char>(run[0]));
                if (!key || (m.keys + m.reserved).find(letter) == std::string::npos) {
                    // A negative drawnBy means that no byte of the text is known for the cell. It
                    // must not reach lines.at, where the cast would make it a huge offset, so the
                    // position becomes 0, 0.
                    const TextPosition p = trace.drawnBy[y][x] >= 0
                                               ? lines.at(static_cast<std::size_t>(trace.drawnBy[y][x]))
                                               : TextPosition{0, 0};
                    const std::string at = "row " + std::to_string(y + 1) + ", column " + std::to_string(x + 1);
                    faults.push_back({m.picture->path, p.line, p.column,
                                      key ? std::string("the letter ") + letter + " at " + at +
                                                " is drawn in the key colour (bright yellow) but opens nothing in " +
                                                m.name +
                                                "; draw it in another colour, or give the menu an item with that key"
                                          : "\"" + utf8FromCp437(run) + "\" at " + at +
                                                " is drawn in the key colour (bright yellow), which is kept for the "
                                                "key letters of " +
                                                m.name + "; draw it in another colour"});
                }
                x = end;
            }
        }
    }
}

// The notes go into a list of their own, so they have no influence on the result of loadIssue.
Faults menuKeyNotes(const IssuePlan& issue)
{
    Faults notes;
    for (const MenuPlace& m : menusOf(issue)) {
        if (m.picture->text.empty())
            continue;
        // The letters are upper case while l.key is compared as written, so a key given in lower
        // case counts as not shown.
        std::string shown;
        for (const PictureKey& k : highlightedKeys(m.picture->text))
            shown += k.letter;
        // told where the manifest gives the key, naming the picture
        for (const MenuPlace::Live& l : m.live)
            if (shown.find(l.key) == std::string::npos)
                notes.push_back({issue.manifest, l.line, l.column,
                                 "note: " + l.what + " is live, but " + m.name + " (" + m.picture->path +
                                     ") does not show its key (allowed: the key works all the same)"});
    }
    return notes;
}
