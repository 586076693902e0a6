/*
 * Checks a masthead and builds the files of a new issue in memory, as pairs of path and bytes.
 * mastheadFault has to pass first, since templateIssue copies the values into the manifest without
 * looking at them again. Those values go into the manifest alone; the pictures, menus and article
 * carry {{...}} fields, filled when the issue is built. The helpers make the screens from cursor
 * and colour sequences, and the two menus come from the drawing functions of menu_picture.h.
 */
#include "tools/authoring/issue_template.h"

#include <algorithm>
#include <regex>

#include "tools/authoring/menu_picture.h"
#include "tools/base/utf8.h"
#include "tools/issue/text_fields.h"

// Both texts are used with their sizes, not as zero-terminated strings, so the size must go with
// the array it belongs to.
extern const char StyleSheet[];
extern const unsigned long StyleSheet_size;
extern const char StyleRulesText[];
extern const unsigned long StyleRulesText_size;

namespace {

// The limit holds for the title and for the publisher.
constexpr std::size_t MostTitle = 40;
constexpr int LineRoom = 78;  // a centred line's room: the row but its two edge columns

// The fields the template's texts show the masthead with, centred lines in
// rooms of LineRoom columns.
constexpr char TitleField[] = "{{title:^78}}";
constexpr char MastheadField[] = "{{masthead:^78}}";
constexpr char EditionFields[] = "Volume {{volume}}, Number {{number}}, {{date}}";
// Opens a room that lasts until {{/}}, so that a line of several fields and words is centred as
// one piece.
constexpr char OpenRoom[] = "{{^78}}";

// Row and column count from 1, as the ANSI cursor sequence has them.
std::string at(int row, int col) { return "\x1b[" + std::to_string(row) + ";" + std::to_string(col) + "H"; }
std::string centredAt(int row, const std::string& text)
{
    // "Strike a key" has 12 characters and starts at column 35, with 34 free columns on each side.
    // The subtraction is unsigned, so the text must not be longer than 80. Its bytes are taken as
    // columns, which holds for CP437 but not for a text with fields.
    return at(row, static_cast<int>((80 - text.size()) / 2 + 1)) + text;
}

// A line with fields, centred in the row's room.
std::string centredFieldsAt(int row, const std::string& fields) { return at(row, 2) + OpenRoom + fields + "{{/}}"; }

// A picture of centred lines on a coloured field, from row 5 down, two rows
// apart, ending at row 23, column 1 with the colours normal. A line with
// fields is centred in its room when the issue is built.
std::string linesPicture(const std::vector<std::string>& lines, int background)
{
    // The second clear comes after the colours are set, so that the whole screen takes the
    // background. background is the ANSI colour digit (0 black, 1 red, 2 green, 4 blue), not the
    // DOS attribute's number.
    std::string p = "\x1b[2J\x1b[0;1;37;" + std::to_string(40 + background) + "m\x1b[2J";
    int row = 5;
    for (const std::string& l : lines) {
        // A field's own length says nothing of what it will show: {{title}} is 9 characters and
        // may stand for 40. Such a line is therefore left to its room. An empty line draws nothing
        // but still uses up its two rows.
        p += l.find("{{") != std::string::npos ? centredFieldsAt(row, l) : centredAt(row, l);
        row += 2;
    }
    return p + at(23, 1) + "\x1b[0m";
}

// A help text: 17 rows of 49 in a double frame, the title in its top edge.
std::string helpText(const std::string& title, const std::vector<std::string>& rows)
{
    // The text has no line ends: the rows follow one another by width alone, so each must come to
    // exactly 49 characters (a blank, the frame, 45 inside, the frame, a blank). One wrong row
    // would shift the rows after it.
    std::string t(49, ' ');
    // An odd remainder goes to the right: " Help " is 6 long and gets 19 bars before it and 20
    // after. Title and rows must be at most 45 long, or the unsigned counts wrap.
    const std::size_t bar = (45 - title.size()) / 2;
    t += " \xC9" + std::string(bar, '\xCD') + title + std::string(45 - bar - title.size(), '\xCD') + "\xBB ";
    // Missing rows are filled with blanks, and rows past the thirteenth are not shown.
    for (std::size_t i = 0; i < 13; ++i) {
        const std::string r = i < rows.size() ? rows[i] : "";
        const std::size_t left = (45 - r.size()) / 2;
        t += " \xBA" + std::string(left, ' ') + r + std::string(45 - left - r.size(), ' ') + "\xBA ";
    }
    t += " \xC8" + std::string(45, '\xCD') + "\xBC " + std::string(49, ' ');
    return t;
}

// A page of a savable article: plain text lines after the clear.
std::string page(const std::vector<std::string>& lines)
{
    std::string p = "\x1b[2J";
    for (const std::string& l : lines)
        p += l + "\n";
    return p;
}

}  // namespace

std::string mastheadFault(const Masthead& m)
{
    // The first thing wrong is the one told. Bytes from 0x80 up fail whether char is signed or
    // not, being negative in one case and above 0x7E in the other.
    auto printable = [](const std::string& s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7E; });
    };
    // A double quote is refused because the manifest writes the title between double quotes.
    if (m.title.empty() || !printable(m.title) || m.title.size() > MostTitle || m.title.find('"') != std::string::npos)
        return "the title \"" + printableText(m.title) + "\" must be 1 to " + std::to_string(MostTitle) +
               " printable ASCII characters, without double quotes";
    // The whole string must match, so "0", "07" and "1000" are refused.
    static const std::regex count("[1-9][0-9]{0,2}");
    if (!std::regex_match(m.volume, count))
        return "the volume \"" + printableText(m.volume) + "\" must be a number from 1 to 999";
    if (!std::regex_match(m.number, count))
        return "the number \"" + printableText(m.number) + "\" must be a number from 1 to 999";
    static const std::regex date(
        "(January|February|March|April|May|June|July|August|September|October|November|December) [0-9]{4}");
    if (!std::regex_match(m.date, date))
        return "the date \"" + printableText(m.date) + "\" must be a month and a year, as \"August 1993\"";
    // An empty publisher passes here; templateIssue then leaves its line out of the manifest.
    if (!printable(m.publisher) || m.publisher.size() > MostTitle || m.publisher.find('"') != std::string::npos)
        return "the publisher \"" + printableText(m.publisher) + "\" must be at most " + std::to_string(MostTitle) +
               " printable ASCII characters, without double quotes";
    // A title within its own limit can still make the whole line too long, so the line is built
    // and measured. It is measured in CP437, one byte a column, and made UTF-8 just for the
    // message.
    const std::string foot = mastheadLine(m.title, m.volume, m.number, m.date);
    if (foot.size() > 78)
        return "the title \"" + m.title + "\" is too long for the masthead at the foot of the menus (\"" +
               utf8FromCp437(foot) + "\" is " + std::to_string(foot.size()) + " characters; a row holds 78)";
    return {};
}

std::vector<TemplateFile> templateIssue(const Masthead& m)
{
    const std::string edition = "Volume " + m.volume + ", Number " + m.number + ", " + m.date;
    std::string masthead = "title     \"" + m.title + "\"\nvolume    " + m.volume + "\nnumber    " + m.number +
                           "\ndate      \"" + m.date + "\"\n";
    if (!m.publisher.empty())
        masthead += "publisher \"" + m.publisher + "\"\n";
    std::vector<TemplateFile> files;
    files.push_back({"issue.manifest", "# " + m.title + ", " + edition +
                                           ".\n"
                                           "#\n"
                                           "# Every text of the issue and where it sits. Paths are relative to this\n"
                                           "# directory. Check it with:  brisquell-content check issue.manifest\n"
                                           "# (docs/editing.md tells the rules; STYLE.md is the house style.)\n"
                                           "\n"
                                           "# The masthead: the texts show it through fields, {{title}},\n"
                                           "# {{volume}}, {{number}}, {{date}}, {{masthead}}.\n" +
                                           masthead +
                                           "\n"
                                           "intro        issue/intro-1.ans\n"
                                           "intro        issue/intro-2.ans\n"
                                           "main-menu    issue/main-menu.ans\n"
                                           "menu-help    issue/help-menu.txt\n"
                                           "article-help issue/help-article.txt\n"
                                           "closing      issue/closing-1.ans\n"
                                           "closing      issue/closing-2.ans\n"
                                           "closing      issue/closing-3.ans\n"
                                           "\n"
                                           "section E \"Editor's Desk\" menu e-editors-desk/menu.ans\n"
                                           "  article A \"A Word from the Editor\" e-editors-desk/a-word 1\n"
                                           "  screen B \"Your Board Here\"        e-editors-desk/b.ans\n"});

    // the first intro screen ends with five line feeds on row 24
    std::string intro1 = "\x1b[2J\x1b[0;1;37;44m\x1b[2J" + at(9, 2) + TitleField + "\x1b[0;44m" +
                         centredFieldsAt(11, EditionFields) + centredAt(15, "Strike a key") + at(19, 1) +
                         std::string(5, '\n');
    files.push_back({"issue/intro-1.ans", intro1});
    // The empty third entry leaves row 9 blank between the edition and the editor's line.
    files.push_back({"issue/intro-2.ans", linesPicture({"{{title}}", EditionFields, "", "Editor: your name here",
                                                        "Send us your articles, stories and reviews"},
                                                       1)});
    std::string mainMenu, why;
    MainMenuDrawing front{
        TitleField, OpenRoom + std::string(EditionFields) + "{{/}}", LineRoom, LineRoom, {{'E', "Editor's Desk"}}};
    // The result is not looked at, because the drawing is made of constants that pass its checks.
    // These measure the raw text with its fields, here 58 characters for the masthead line where
    // 78 are allowed. A change to these texts must keep within those limits.
    drawMainMenuPicture(front, mainMenu, why);
    files.push_back({"issue/main-menu.ans", mainMenu});
    files.push_back(
        {"issue/help-menu.txt",
         helpText(" Welcome ", {"", "Press a highlighted letter and you", "will be taken to that part of",
                                "the magazine. F1 brings help from", "every menu and every article.", "",
                                "While on this page you may press", "[Q] to QUIT", "[I] for INSTANT QUIT"})});
    files.push_back({"issue/help-article.txt",
                     helpText(" Help ", {"", "While reading an article:", "PgUp, [U] = Page Up",
                                         "PgDn, [D] = Page Down", "HOME, [B] = First Page", "END, [L] = Last Page",
                                         "[ESC] = Quit Article", "[F2] = Save the article", "",
                                         "From any menu: [R] = Back", "[Q] = Quit, [I] = Instant Quit"})});
    files.push_back({"issue/closing-1.ans", linesPicture({"\"A quotation to part on.\"", "- its author"}, 0)});
    files.push_back(
        {"issue/closing-2.ans", linesPicture({"{{title}}", "was made by its readers and writers", EditionFields}, 1)});
    files.push_back({"issue/closing-3.ans", linesPicture({"Thank you for reading {{title}}",
                                                          "\x04 Strike a key to return to the operating system \x04"},
                                                         0)});

    // The letters and titles here repeat those of section E in the manifest text above, so a
    // change to one has to be made in the other.
    std::string sectionMenu;
    MenuDrawing desk{"Editor's Desk",
                     "the main menu",
                     MastheadField,
                     LineRoom,
                     {{'A', "A Word from the Editor"}, {'B', "Your Board Here"}},
                     4};
    drawMenuPicture(desk, sectionMenu, why);
    files.push_back({"e-editors-desk/menu.ans", sectionMenu});
    // These lines start at the left edge, so the fields stand in the sentence without a room
    // around them.
    files.push_back(
        {"e-editors-desk/a-word/page-01.txt",
         page({"A Word from the Editor", "by The Editor", "", "Welcome to " + std::string(EditionFields) + ".", "",
               "Replace this page with the first article: paginate a text into an", "article's folder with", "",
               "  brisquell-content paginate --key C --title \"A Title\" TEXT e-editors-desk/c", "",
               "and paste the line it prints under the section in issue.manifest."})});
    files.push_back({"e-editors-desk/b.ans",
                     linesPicture({"Your Board Here", "An advertisement of one screen", "(555) 010-0000, 2400 baud",
                                   "Draw it in an ANSI editor and save it as CP437"},
                                  2)});
    files.push_back({"STYLE.md", std::string(StyleSheet, StyleSheet_size)});
    files.push_back({"style-rules.txt", std::string(StyleRulesText, StyleRulesText_size)});
    return files;
}
