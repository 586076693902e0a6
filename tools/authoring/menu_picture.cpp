/*
 * Draws two kinds of menu as ANSI pictures: a list of items for a section, and a column of boxes
 * for the main menu of a new issue. Both check their texts first and return false with the reason
 * in why, leaving picture as it was. They then build the screen from the top down and end at row
 * 23, column 1 with normal colours. Lines made of fields come with the columns they will take,
 * because their own length would centre them wrongly.
 */
#include "tools/authoring/menu_picture.h"

#include <algorithm>

namespace {

constexpr int Cols = 80;
constexpr int FirstItemRow = 7;
constexpr int LastItemRow = 17;
constexpr int KeysRow = 19;
constexpr int FootRow = 21;
// An item's title starts at column 22, after the bullet and the key with its caps, so 56
// characters end at column 77.
constexpr std::size_t MostTitle = 56;
constexpr char Diamond = '\x04', CapLeft = '\xDE', CapRight = '\xDD', LowerHalf = '\xDC', UpperHalf = '\xDF';
constexpr char Dot = '\xFA';

std::string at(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }
std::string colour(const std::string& params) { return "\x1b[" + params + "m"; }
// The leading 0 resets the attributes, so that the brightness of the text before does not carry
// over.
std::string field(int background) { return colour("0;" + std::to_string(40 + background)); }
// The key colour: bright yellow on the field. Nothing else of a menu is
// drawn in it.
std::string key(int background) { return colour("0;1;33;" + std::to_string(40 + background)); }
// The band across the top: yellow, not bright (grey on a yellow field), so
// that it never passes for a key.
std::string band(int background)
{
    return colour("0;" + std::to_string(30 + (background == 3 ? 7 : 3)) + ";" + std::to_string(40 + background));
}
// The bullet before an entry: bright white, so that only the key is yellow.
std::string bullet(int background) { return colour("0;1;37;" + std::to_string(40 + background)); }
std::string text(int background) { return colour("0;1;37;" + std::to_string(40 + background)); }
// Counts from 1: a width of 78 gives column 2. An odd remainder goes to the right, so a width of
// 13 starts at column 34 with 33 free columns before it and 34 after.
int centred(std::size_t width) { return static_cast<int>((Cols - static_cast<int>(width)) / 2 + 1); }
// The columns a line takes: those given for a field, else its characters.
std::size_t columnsOf(const std::string& line, int given)
{
    // A given width of 0 means the line is plain text and is measured itself.
    return given > 0 ? static_cast<std::size_t>(given) : line.size();
}

// Printable ASCII, and the CP437 middle dot that separates the masthead's parts.
bool printable(const std::string& s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return (c >= 0x20 && c <= 0x7E) || c == Dot; });
}

// Writes why only on failure, so the first text that fails is the one told. An empty text passes.
bool fits(const std::string& what, const std::string& s, std::size_t most, std::string& why)
{
    if (!printable(s)) {
        why = what + " \"" + s + "\" holds a character that is not printable ASCII";
        return false;
    }
    if (s.size() > most) {
        why = what + " \"" + s + "\" is " + std::to_string(s.size()) + " characters long; a menu line holds " +
              std::to_string(most);
        return false;
    }
    return true;
}

}  // namespace

bool drawMenuPicture(const MenuDrawing& menu, std::string& picture, std::string& why)
{
    // What R returns to may have 36 characters; the row of keys is then 71 columns wide and still
    // fits.
    if (!fits("the title", menu.title, MostTitle, why) || !fits("the foot", menu.foot, Cols - 2, why) ||
        !fits("what R returns to", menu.backTo, MostTitle - 20, why))
        return false;
    for (const MenuEntry& e : menu.items)
        if (!fits(std::string("the title of item ") + e.key, e.title, MostTitle, why))
            return false;
    const int rows = LastItemRow - FirstItemRow + 1;
    const int count = static_cast<int>(menu.items.size());
    if (count == 0 || count > rows) {
        why = "a menu picture shows 1 to " + std::to_string(rows) + " items; this menu has " + std::to_string(count);
        return false;
    }
    // two rows an item while they fit, one row otherwise
    const int step = count * 2 - 1 <= rows ? 2 : 1;
    // Keeps the colour within 0 to 7, so that the codes made from it stay within 40 to 47.
    const int bg = menu.background & 7;
    std::string p = "\x1b[2J" + field(bg) + "\x1b[2J";
    // The second clear has filled the screen with the field's colour and left the cursor at the
    // top left, so the 80 half blocks make up row 1.
    p += band(bg) + std::string(Cols, LowerHalf);
    p += text(bg) + at(3, centred(menu.title.size())) + menu.title;
    p += at(4, centred(menu.title.size())) + std::string(menu.title.size(), UpperHalf);
    // Six items take every second row from 7 to 17; seven would need 13 of the 11 rows, so they
    // stand on rows 7 to 13 without gaps.
    int row = FirstItemRow;
    for (const MenuEntry& e : menu.items) {
        p += at(row, 16) + bullet(bg) + Diamond + " " + colour("0;30;" + std::to_string(40 + bg)) + CapLeft + key(bg) +
             e.key + colour("0;30;" + std::to_string(40 + bg)) + CapRight + " " + text(bg) + e.title;
        row += step;
    }
    const std::string back = "Return to " + menu.backTo, quit = "Quit the magazine";
    // The width adds up the row's pieces: two for "R ", the first text, four blanks, two for "Q "
    // and the second text. With "the main menu" that is 48, starting at column 17.
    p += at(KeysRow, centred(2 + back.size() + 4 + 2 + quit.size())) + key(bg) + "R " + field(bg) + back + "    " +
         key(bg) + "Q " + field(bg) + quit;
    // The foot has no colour of its own and takes the field colour left by the row of keys.
    if (!menu.foot.empty())
        p += at(FootRow, centred(columnsOf(menu.foot, menu.footColumns))) + menu.foot;
    picture = p + at(23, 1) + "\x1b[0m";
    return true;
}

bool drawMainMenuPicture(const MainMenuDrawing& menu, std::string& picture, std::string& why)
{
    // A box is 22 columns inside: a blank, the bullet, a blank, and 19 for the title, so that at
    // least one blank follows it.
    constexpr std::size_t BoxTitle = 18;
    if (!fits("the title", menu.title, MostTitle, why) || !fits("the masthead", menu.masthead, Cols - 2, why))
        return false;
    std::vector<MenuEntry> boxes = menu.sections;
    boxes.push_back({'Q', "Quit"});
    // Five boxes of three rows, set without gaps from row 6, end on row 20, above the line on row
    // 22.
    if (boxes.size() > 5) {
        why = "the main-menu picture of a new issue holds at most four sections";
        return false;
    }
    for (const MenuEntry& e : boxes) {
        if (!fits(std::string("the title of section ") + e.key, e.title, BoxTitle, why))
            return false;
        // The drawing below colours the title's first letter as the key, so the two must be the
        // same, case included. An empty title has no such letter and is refused.
        if (e.title.empty() || e.title[0] != e.key) {
            why = std::string("the title of section ") + e.key + " must begin with its key, " + e.key;
            return false;
        }
    }
    const int bg = 1;
    std::string p = "\x1b[2J" + field(bg) + "\x1b[2J" + band(bg) + std::string(Cols, LowerHalf);
    p += text(bg) + at(3, centred(columnsOf(menu.title, menu.titleColumns))) + menu.title;
    p += field(bg) + at(4, centred(columnsOf(menu.masthead, menu.mastheadColumns))) + menu.masthead;
    int row = 6;
    for (const MenuEntry& e : boxes) {
        const std::string frame = colour("0;37;" + std::to_string(40 + bg));
        p += at(row, 28) + frame + '\xDA' + std::string(22, '\xC4') + '\xBF';
        // The frame colour is set again before the right edge, which would otherwise be bright
        // like the title.
        p += at(row + 1, 28) + '\xB3' + " " + bullet(bg) + Diamond + " " + key(bg) + e.title[0] + text(bg) +
             e.title.substr(1) + std::string(BoxTitle + 1 - e.title.size(), ' ') + frame + '\xB3';
        p += at(row + 2, 28) + '\xC0' + std::string(22, '\xC4') + '\xD9';
        row += 3;
    }
    const std::string press = "Press a highlighted letter";
    p += field(bg) + at(22, centred(press.size())) + press;
    picture = p + at(23, 1) + "\x1b[0m";
    return true;
}
