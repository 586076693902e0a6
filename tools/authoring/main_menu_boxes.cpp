/*
 * Draws the main menu as a grid of boxes from the manifest's sections, and reads such a picture
 * back to compare it with them. Drawing gathers the boxes, checks their number and the length of
 * their titles, and then places them row by row; the picture is handed over only when the checks
 * have passed. Reading renders the picture to screen cells, finds the letters in the key colour
 * and takes the words around each. The comparison accepts both forms of title that the drawing can
 * give.
 */
#include "tools/authoring/main_menu_boxes.h"

#include <algorithm>
#include <cctype>

#include "tools/base/utf8.h"
#include "tools/checks/menu_keys.h"
#include "tools/draw/unwatched_console.h"

namespace {

constexpr int Cols = 80;
// Three boxes with their gaps take 76 of the 80 columns. Four rows start at 6, 10, 14 and 18, and
// the last one ends on row 20, clear of the line on row 22.
constexpr int BoxWidth = 24, Gap = 2, FirstRow = 6, RowStep = 4, MostRows = 4, MostCols = 3;
constexpr std::size_t TitleRoom = 19;  // after "│ ♦ ", before "│"
constexpr char Diamond = '\x04', Bar = '\xB3', Dot = '\xFA';

std::string at(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }

// The title is kept in CP437 so that its size is also the number of columns it takes.
struct Box {
    char key;
    std::string title;  // CP437
};

// The title with its key letter in the key colour: the first letter that
// is the key, or the key before the title where none is.
std::string keyedTitle(const Box& b, const std::string& frame)
{
    // The key is looked for as given, then in lower case, so a capital wins over an earlier small
    // letter: R in "Our Readers" marks the fifth letter, not the third. With key X, "Poetry" is
    // shown as "X Poetry".
    const std::string text = "\x1b[0;1;37;44m", key = "\x1b[1;33m";
    std::string shown = b.title;
    std::size_t k = shown.find(b.key);
    if (k == std::string::npos)
        k = shown.find(static_cast<char>(std::tolower(b.key)));
    if (k == std::string::npos) {
        shown = std::string(1, b.key) + " " + b.title;
        k = 0;
    }
    // The min keeps the unsigned subtraction from wrapping when the title fills the room or passes
    // it.
    const std::string pad(TitleRoom - std::min(TitleRoom, shown.size()), ' ');
    std::string out;
    if (k > 0)
        out += text + shown.substr(0, k);
    return out + key + shown[k] + text + shown.substr(k + 1) + pad + frame;
}

}  // namespace

bool drawMainMenuGrid(const IssuePlan& issue, std::string& picture, std::string& why)
{
    std::vector<Box> boxes;
    // Sections whose key is not a single character get no box and do not count towards the limit.
    for (const PlannedSection& s : issue.sections)
        if (s.key.size() == 1)
            boxes.push_back({s.key[0], cp437FromUtf8(s.title)});
    std::sort(boxes.begin(), boxes.end(), [](const Box& a, const Box& b) { return a.key < b.key; });
    // Added after the sort, so that it stays last whatever the sections' keys are.
    boxes.push_back({'Q', "Quit"});
    if (boxes.size() > static_cast<std::size_t>(MostRows * MostCols)) {
        why = "the main menu's grid holds at most " + std::to_string(MostRows * MostCols - 1) +
              " sections; the issue has " + std::to_string(boxes.size() - 1);
        return false;
    }
    for (const Box& b : boxes) {
        const bool keyInTitle = b.title.find(b.key) != std::string::npos ||
                                b.title.find(static_cast<char>(std::tolower(b.key))) != std::string::npos;
        // Both limits leave a blank before the right edge: 18 characters of title, or the key, a
        // blank and 16 more, in a room of 19.
        const std::size_t room = keyInTitle ? TitleRoom - 1 : TitleRoom - 3;
        if (b.title.size() > room) {
            why = std::string("the title of section ") + b.key + " \"" + b.title + "\" is " +
                  std::to_string(b.title.size()) + " characters long; a box of the main menu holds " +
                  std::to_string(room);
            return false;
        }
    }
    // Rounded up: 4 boxes stand in one column, 5 in two, 9 in three.
    const int columns = static_cast<int>((boxes.size() + MostRows - 1) / MostRows);
    const Masthead& m = issue.masthead;
    std::string p = "\x1b[2J\x1b[0;44m\x1b[2J\x1b[1;37m";
    if (!m.title.empty())
        p += at(2, 2) + "{{title:^78}}";
    // The line names three fields, so it is left out unless the manifest gives all of them.
    if (!m.volume.empty() && !m.number.empty() && !m.date.empty())
        p += at(3, 2) + "{{^78}}Volume {{volume}}  " + Dot + "  Number {{number}}  " + Dot + "  {{date}}{{/}}";
    const std::string frame = "\x1b[0;37;44m";
    for (std::size_t first = 0, row = FirstRow; first < boxes.size(); first += columns, row += RowStep) {
        // The last row may hold fewer boxes and is placed by its own width. Two boxes are 50 wide
        // and start at columns 15 and 41; one alone starts at 28.
        const std::size_t inRow = std::min<std::size_t>(columns, boxes.size() - first);
        const int width = static_cast<int>(inRow) * BoxWidth + (static_cast<int>(inRow) - 1) * Gap;
        for (std::size_t i = 0; i < inRow; ++i) {
            const int col = (Cols - width) / 2 + static_cast<int>(i) * (BoxWidth + Gap);
            const int r = static_cast<int>(row);
            p += at(r, col) + frame + '\xDA' + std::string(BoxWidth - 2, '\xC4') + '\xBF';
            p += at(r + 1, col) + Bar + " \x1b[1;37m" + Diamond + " " + keyedTitle(boxes[first + i], frame) + Bar;
            p += at(r + 2, col) + '\xC0' + std::string(BoxWidth - 2, '\xC4') + '\xD9';
        }
    }
    const std::string press = "Press a highlighted letter";
    p += "\x1b[0;44m" + at(22, (Cols - static_cast<int>(press.size())) / 2 + 1) + press;
    if (!m.publisher.empty())
        p += at(23, 2) + "{{publisher:^78}}";
    picture = p + at(23, 1) + "\x1b[0m";
    return true;
}

std::vector<MenuBox> mainMenuBoxes(const std::string& picture)
{
    const Screen s = unwatchedScreen(picture, TextRole::Screen);
    std::vector<MenuBox> out;
    for (const PictureKey& k : highlightedKeys(picture)) {
        const Cell* row = s.cells[k.row - 1];
        // The range from 0xB0 to 0xDF holds CP437's shades, line-drawing characters and blocks, so
        // a frame in another style also ends the words.
        const auto stops = [](std::uint8_t c) {
            return c == Diamond || c == Bar || c < 0x20 || (c >= 0xB0 && c <= 0xDF);
        };
        int from = k.col - 1, to = k.col - 1;
        while (from > 0 && !stops(row[from - 1].ch))
            --from;
        // To the right, two blanks in a row end the words too, because the padding after the title
        // begins there; a single blank is taken as one between words.
        while (to + 1 < Cols && !stops(row[to + 1].ch) &&
               !(row[to + 1].ch == ' ' && to + 2 < Cols && row[to + 2].ch == ' '))
            ++to;
        std::string words;
        for (int x = from; x <= to; ++x)
            words += static_cast<char>(row[x].ch);
        const std::size_t a = words.find_first_not_of(' '), b = words.find_last_not_of(' ');
        out.push_back(
            {k.letter, a == std::string::npos ? "" : utf8FromCp437(words.substr(a, b - a + 1)), k.row, k.col});
    }
    return out;
}

Faults mainMenuBoxNotes(const IssuePlan& issue)
{
    Faults notes;
    if (issue.mainMenu.text.empty())
        return notes;
    for (const MenuBox& box : mainMenuBoxes(issue.mainMenu.text)) {
        for (const PlannedSection& s : issue.sections) {
            if (s.key.size() != 1 || s.key[0] != box.key)
                continue;
            // The title goes to CP437 and back, so that it is compared in the form the picture can
            // show and not in a spelling CP437 cannot hold.
            const std::string want = utf8FromCp437(cp437FromUtf8(s.title));
            const auto lower = [](std::string t) {
                std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
                return t;
            };
            // Case is ignored, and the key before the title is accepted, since keyedTitle draws it
            // so when the title lacks the letter. A box without a section of its key, such as
            // Quit, is passed over.
            if (lower(box.title) != lower(want) && lower(box.title) != lower(std::string(1, box.key) + " " + want))
                notes.push_back({issue.mainMenu.path, 0, 0,
                                 "the main menu's box of section " + s.key + " says \"" + box.title + "\" (row " +
                                     std::to_string(box.row) + ", column " + std::to_string(box.col) +
                                     "), the manifest calls the section \"" + s.title +
                                     "\" (brisquell-content menu main draws the boxes from the manifest)",
                                 true});
        }
    }
    return notes;
}
