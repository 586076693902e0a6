// The masthead in one place: the manifest gives the title, volume, number,
// date and publisher, and the texts show them through fields, filled when a
// text is read. A room keeps the columns after it, centred text its centre;
// a field that cannot be filled is a fault at its line and column; and a
// changed masthead in a copy of the small issue shows in every text that
// shows it, in the checker, show, the built units and the outline.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/content_tool.h"
#include "support/issue_copy.h"
#include "tools/base/utf8.h"
#include "tools/base/write_file.h"
#include "tools/draw/unwatched_console.h"
#include "tools/issue/manifest.h"
#include "tools/issue/text_fields.h"

namespace fs = std::filesystem;

namespace {

const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";

// The columns UTF-8 text takes: its characters.
std::size_t utf8Columns(const std::string& s)
{
    std::size_t n = 0;
    for (const unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

Masthead courier() { return {"The Small Courier", "1", "2", "March 1994", "Courier Press, Dunmere"}; }

std::string filled(const std::string& text, const Masthead& m = courier(), bool picture = true)
{
    Faults faults;
    const std::string out = fillFields(text, m, picture, "t.ans", faults);
    EXPECT_TRUE(faults.empty()) << text << ": " << formatFault(faults.at(0));
    return out;
}

TEST(TextFields, EachFormFillsAsItSays)
{
    struct Case {
        const char* name;
        std::string text;
        bool picture;
        std::string want;
    };
    const std::string dot = "\xFA";
    const Case cases[] = {
        {"PlainValue", "Volume {{volume}}, Number {{number}}.", true, "Volume 1, Number 2."},
        {"EveryEntry", "{{title}}/{{date}}/{{publisher}}", true, "The Small Courier/March 1994/Courier Press, Dunmere"},
        {"Masthead", "{{masthead}}", true,
         "The Small Courier  " + dot + "  Volume 1, Number 2  " + dot + "  March 1994"},
        {"Braces", "a{{braces}}b", true, "a{{b"},
        {"RoomExact", "[{{date:10}}]", true, "[March 1994]"},
        {"RoomPadsAfter", "[{{volume:4}}]", true, "[1   ]"},
        {"CentredPadsBothOddAfter", "[{{volume:^4}}]", true, "[ 1  ]"},
        {"CentredExact", "[{{date:^10}}]", true, "[March 1994]"},
        // wider than the room in a picture: back to the room's end when more follows
        {"WiderMovesBack", "[{{date:6}}]", true, "[March 1994\x1b[4D]"},
        {"WiderAtLineEnd", "[{{date:6}}\nx", true, "[March 1994\nx"},
        {"CentredWiderSpillsBothSides", "[{{date:^6}}]", true, "[\x1b[2DMarch 1994\x1b[2D]"},
        {"CentredWiderOddSpillsBefore", "[{{date:^7}}]", true, "[\x1b[2DMarch 1994\x1b[1D]"},
        // plain text holds no escape sequences: a wider value pushes what follows
        {"WiderInPlainText", "[{{date:^6}}]", false, "[March 1994]"},
        {"SpanCentresTextAndColours", "[{{^28}}\x1b[1mNo. {{number}}\x1b[0m of {{title}}{{/}}]", true,
         "[ \x1b[1mNo. 2\x1b[0m of The Small Courier ]"},
        {"SpanPadsTheOddOneAfter", "[{{^10}}No. {{number}}{{/}}]", true, "[  No. 2   ]"},
        {"NoFieldNoChange", "\x1b[2J{ a } {b}} }}", true, "\x1b[2J{ a } {b}} }}"},
        {"LinesAreCountedPerLine", "{{volume}}\n{{number:3}}|", true, "1\n2  |"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filled(c.text, courier(), c.picture), c.want) << c.name;
}

// The columns where a picture's later bytes land, whatever the value: a room
// in a picture keeps them, and centred text keeps its centre.
TEST(TextFields, AFieldInAPictureKeepsTheColumnsAfterIt)
{
    const std::string picture = "\x1b[2J\x1b[4;3H\x1b[36m{{date:10}}\x1b[18Cnews\x1b[6;13H{{masthead:^55}}\x1b[7;1H"
                                "\x1b[22C{{^36}}Volume {{volume}}  \xFA  Number {{number}}  \xFA  {{date}}{{/}}|";
    for (const std::string date : {"March 1994", "May 1994", "September 1994", "May"}) {
        SCOPED_TRACE(date);
        Masthead m = courier();
        m.date = date;
        const Screen s = unwatchedScreen(filled(picture, m), TextRole::Screen);
        const std::string row4 = rowUtf8(s, 4), row6 = rowUtf8(s, 6), row7 = rowUtf8(s, 7);
        // "news" after the room of ten, at column 3 + 10 + 18
        EXPECT_EQ(row4.find("news"), 30u) << row4;
        EXPECT_EQ(row4.find(date), 2u) << row4;
        // the masthead keeps the centre of its room, columns 13 to 67, give or take half a column
        const std::string mast = utf8FromCp437(mastheadLine(m.title, m.volume, m.number, m.date));
        const std::size_t at = row6.find(mast);
        ASSERT_NE(at, std::string::npos) << row6;
        EXPECT_EQ(utf8Columns(row6), at + utf8Columns(mast)) << row6;
        const int ends = static_cast<int>(2 * at + utf8Columns(mast)) - 1;  // first and last column, from 0
        EXPECT_LE(std::abs(ends - (12 + 66)), 1) << row6;
        // the "|" after the centred span stays at column 23 + 36
        EXPECT_EQ(utf8Columns(row7.substr(0, row7.find('|'))), 58u) << row7;
    }
}

TEST(TextFields, AFieldThatCannotBeFilledIsAFaultWhereItStands)
{
    struct Case {
        const char* name;
        std::string text;
        Masthead masthead;
        int line, column;
        const char* told;
    };
    Masthead noDate = courier();
    noDate.date.clear();
    Masthead noPublisher = courier();
    noPublisher.publisher.clear();
    Masthead accented = courier();
    accented.date = "Ao\xc3\xbbt 1994";  // the manifest faults it at its own line
    const Case cases[] = {
        {"UnknownName", "\x1b[2J\nVolume {{volum}}", courier(), 2, 8, "\"{{volum}}\" is not a field: the fields are"},
        {"UnknownNameInARoom", "ab{{Title:9}}", courier(), 1, 3, "\"{{Title}}\" is not a field"},
        {"EntryNotGiven", "x\ny\n  {{date:^9}}", noDate, 3, 3,
         "the field {{date}} shows the manifest's \"date\" entry, which the manifest does not give"},
        {"PublisherNotGiven", "{{publisher}}", noPublisher, 1, 1,
         "\"publisher\" entry, which the manifest does not give"},
        {"MastheadWithoutItsParts", "..{{masthead}}", Masthead{}, 1, 3,
         "made of the manifest's title, volume, number and date; it does not give title, volume, number, date"},
        {"MastheadWithoutADate", "{{masthead}}", noDate, 1, 1, "it does not give date"},
        {"EntryNotAscii", "\x1b[2J\nOn {{date}}", accented, 2, 4,
         "the field {{date}} shows the manifest's \"date\" entry, \"Ao\xc3\xbbt 1994\", which is not printable ASCII"},
        {"MastheadNotAscii", "{{masthead:^78}}", accented, 1, 1, "it does not give a printable ASCII date"},
        {"NotClosedOnItsLine", "a {{title\n}}", courier(), 1, 3, "a field opened with {{ is not closed with }}"},
        {"NotClosedAfterFilledOnes", "{{date}} {{date}}\n{{date}} {{date\n}} {{date}}", courier(), 2, 10,
         "a field opened with {{ is not closed with }}"},
        {"RoomOfNoColumns", "{{date:0}}", courier(), 1, 1, "is not a number of columns"},
        {"RoomTooWide", "{{date:^81}}", courier(), 1, 1, "a room is 1 to 80 columns"},
        {"SpanOfNoRoom", "{{^x}}a", courier(), 1, 1, "{{^x}} is no room"},
        {"SpanNotClosed", "\n {{^20}}{{title}}\n", courier(), 2, 2, "not closed with {{/}} on its line"},
        {"CloseWithoutSpan", "ab{{/}}", courier(), 1, 3, "{{/}} closes a centred text, but none is open"},
        {"SpanInSpan", "{{^20}}{{^10}}{{/}}", courier(), 1, 8, "a centred text is open already"},
        {"RoomInSpan", "{{^20}}a{{date:9}}{{/}}", courier(), 1, 9, "takes no room of its own"},
        {"CursorMoveInSpan", "xx{{^20}}a\x1b[3Cb{{/}}", courier(), 1, 3, "a cursor move in it would leave its room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Faults faults;
        const std::string out = fillFields(c.text, c.masthead, true, "dir/t.ans", faults);
        ASSERT_EQ(faults.size(), 1u) << out << "\n" << formatFault(faults.at(0)) << "\n" << formatFault(faults.back());
        EXPECT_EQ(faults[0].file, "dir/t.ans");
        EXPECT_EQ(faults[0].line, c.line);
        EXPECT_EQ(faults[0].column, c.column);
        EXPECT_FALSE(faults[0].warning);
        EXPECT_NE(faults[0].message.find(c.told), std::string::npos) << faults[0].message;
        // the field that cannot be filled stays as written
        EXPECT_NE(out.find("{{"), std::string::npos) << out;
    }
}

TEST(TextFields, TheManifestGivesTheMastheadOnceEach)
{
    TempDir dir;
    const std::string manifest = dir.file("issue.manifest");
    ASSERT_TRUE(writeWholeFile(manifest, "title \"The Small Courier\"\nvolume 1\nnumber 12\ndate \"March 1994\"\n"
                                         "publisher \"Courier Press\"  # the press\n"));
    IssuePlan plan;
    Faults faults;
    parseManifest(manifest, plan, faults);
    EXPECT_EQ(plan.masthead.title, "The Small Courier");
    EXPECT_EQ(plan.masthead.volume, "1");
    EXPECT_EQ(plan.masthead.number, "12");
    EXPECT_EQ(plan.masthead.date, "March 1994");
    EXPECT_EQ(plan.masthead.publisher, "Courier Press");
    for (const Fault& f : faults)
        EXPECT_NE(f.message.find("intro"), std::string::npos) << "only the texts are missing: " << formatFault(f);

    struct Case {
        const char* name;
        const char* manifest;
        int line;
        const char* told;
    };
    const Case cases[] = {
        {"Twice", "volume 1\nvolume 2\n", 2, "\"volume\" is given twice (first on line 1)"},
        {"NumberInQuotes", "number \"7\"\n", 1, "\"number\" takes a number, e.g. number 7"},
        {"TitleWithoutQuotes", "title Courier\n", 1, "\"title\" takes its words in double quotes"},
        {"NoValue", "date\n", 1, "\"date\" takes its words in double quotes"},
        {"NotANumber", "volume III\n", 1, "the volume \"III\" is not a number from 1 to 99999"},
        {"Zero", "number 0\n", 1, "the number \"0\" is not a number"},
        {"LeadingZero", "number 07\n", 1, "the number \"07\" is not a number"},
        {"EmptyTitle", "title \"\"\n", 1, "the title is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(writeWholeFile(manifest, c.manifest));
        Faults told;
        parseManifest(manifest, plan, told);
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told[0].line, c.line);
        EXPECT_NE(told[0].message.find(c.told), std::string::npos) << told[0].message;
    }
}

// The texts of the small issue that show the masthead, and what they show of it.
struct Shows {
    const char* file;
    bool masthead, title, edition;  // the masthead line, the title, "Volume V  ·  Number N  ·  Date"
};
const Shows MastheadTexts[] = {
    {"issue/main-menu.ans", false, true, true},      {"issue/intro-2.ans", false, true, false},
    {"issue/closing-3.ans", false, true, false},     {"issue/help-menu.txt", false, true, false},
    {"k-kitchen-table/menu.ans", true, true, false}, {"k-kitchen-table/a-pantry/menu.ans", true, true, false},
    {"r-reading-room/menu.ans", true, true, false},
};

TEST(TextFields, AChangedMastheadShowsInEveryTextThatShowsIt)
{
    IssueCopy issue(SmallIssue);
    issue.editManifest("title     \"The Small Courier\"", "title     \"The Dunmere Post\"");
    issue.editManifest("volume    1", "volume    2");
    issue.editManifest("number    2", "number    11");
    issue.editManifest("date      \"March 1994\"", "date      \"November 1995\"");
    const std::string title = "The Dunmere Post";
    const std::string mast = title + "  ·  Volume 2, Number 11  ·  November 1995";
    const std::string edition = "Volume 2  ·  Number 11  ·  November 1995";

    const ToolRun check = runTool({"check", issue.manifest()});
    EXPECT_EQ(check.status, 0) << check.err;

    for (const Shows& t : MastheadTexts) {
        SCOPED_TRACE(t.file);
        const ToolRun shown = runTool({"show", "--text", issue.root + "/" + t.file});
        EXPECT_EQ(shown.status, 0) << shown.err;
        const std::string& rows = shown.out;
        EXPECT_EQ(rows.find("{{"), std::string::npos) << rows;
        EXPECT_EQ(rows.find("Small Courier"), std::string::npos) << rows;
        EXPECT_EQ(rows.find("March 1994"), std::string::npos) << rows;
        EXPECT_EQ(rows.find(title) != std::string::npos, t.title) << rows;
        EXPECT_EQ(rows.find(mast) != std::string::npos, t.masthead) << rows;
        EXPECT_EQ(rows.find(edition) != std::string::npos, t.edition) << rows;
        // centred lines stay centred on the row, give or take a column: the
        // masthead of a menu and the main menu's edition line
        for (const std::string& line : {mast, edition}) {
            const std::size_t at = rows.find(line);
            if (at == std::string::npos)
                continue;
            const std::size_t lineStart = rows.rfind('\n', at) + 1;
            const int first = static_cast<int>(utf8Columns(rows.substr(lineStart, at - lineStart)));
            const int ends = 2 * first + static_cast<int>(utf8Columns(line)) - 1;  // first and last column, from 0
            EXPECT_LE(std::abs(ends - 79), 2) << line << " starts at column " << first + 1;
        }
    }

    // the reader's units hold the new masthead, in CP437, and nothing of the old one
    ASSERT_TRUE(fs::create_directory(issue.dir.file("units")));
    const ToolRun built = runTool({"build", issue.manifest(), issue.dir.file("units")});
    ASSERT_EQ(built.status, 0) << built.err;
    std::string units;
    for (const auto& f : fs::directory_iterator(issue.dir.file("units")))
        units += readFile(f.path().string());
    EXPECT_NE(units.find("The Dunmere Post  \\372  Volume 2, Number 11  \\372  November 1995"), std::string::npos);
    EXPECT_EQ(units.find("March 1994"), std::string::npos);
    EXPECT_EQ(units.find("{{"), std::string::npos);

    // the web edition's outline names the issue
    const std::string json = issue.dir.file("issue.json");
    const ToolRun outline = runTool({"outline", "--manifest", issue.manifest(), json});
    ASSERT_EQ(outline.status, 0) << outline.err;
    EXPECT_EQ(readFile(json).find("{\"title\":\"" + title + "\",\"masthead\":\"" + mast + "\",\"intros\":2"), 0u)
        << readFile(json);
}

TEST(TextFields, AMastheadEntryTakenAwayIsAFaultInEveryTextThatShowsIt)
{
    IssueCopy issue(SmallIssue);
    issue.editManifest("date      \"March 1994\"\n", "");
    const ToolRun check = runTool({"check", issue.manifest()});
    EXPECT_EQ(check.status, 1);
    // the main menu's edition line, and the masthead of every menu
    for (const char* place : {"issue/main-menu.ans:1:", "k-kitchen-table/menu.ans:1:",
                              "k-kitchen-table/a-pantry/menu.ans:1:", "r-reading-room/menu.ans:1:"}) {
        EXPECT_NE(check.err.find(place), std::string::npos) << place << "\n" << check.err;
    }
    EXPECT_NE(check.err.find("the field {{date}} shows the manifest's \"date\" entry"), std::string::npos) << check.err;
    EXPECT_NE(check.err.find("the field {{masthead}} is made of"), std::string::npos) << check.err;
    // a text that does not show the date is fine
    EXPECT_EQ(check.err.find("intro-2.ans"), std::string::npos) << check.err;
}

}  // namespace
