// The content tool's checks: every rule on a small bad fixture, each giving
// its own message at its place; editor trailers accepted; the real issue
// passing and built in byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>

#include "content/issue.h"
#include "support/issue_copy.h"
#include "support/issue_manifest.h"
#include "support/run_reader.h"
#include "tools/base/text_file.h"
#include "tools/checks/checked_issue.h"

namespace fs = std::filesystem;

namespace {

const std::string Fixtures = BRISQUELL_SOURCE_DIR "/tests/fixtures/content";

// A copy of the good fixture issue that a case may spoil, with the bad
// fixtures at hand.
struct GoodIssueCopy : IssueCopy {
    GoodIssueCopy() : IssueCopy(Fixtures + "/good") {}
    // The target already exists in the copied issue, and copy_file throws on an existing target
    // unless it may overwrite it. badFixture is a bare file name under the bad directory, while
    // rel is a path inside the issue, such as m/ad.ans.
    void put(const std::string& rel, const std::string& badFixture) const
    {
        fs::copy_file(Fixtures + "/bad/" + badFixture, path(rel), fs::copy_options::overwrite_existing);
    }
};

// Runs the whole check on a manifest and hands back every fault found. Each call also tests that
// the return value agrees with the list: true exactly when no fault was added. A case that goes
// through here need not look at the return value itself.
Faults check(const std::string& manifest)
{
    IssuePlan issue;
    Faults faults;
    const bool fine = loadCheckedIssue(manifest, issue, faults);
    EXPECT_EQ(fine, faults.empty());
    return faults;
}

// Puts one formatted fault on each line, so no faults give an empty string. It serves both as text
// to search for a message and as the explanation printed when an expectation fails.
std::string listed(const Faults& faults)
{
    std::string s;
    for (const Fault& f : faults)
        s += formatFault(f) + "\n";
    return s;
}

TEST(ContentChecker, GoodFixtureHasNoFaults)
{
    GoodIssueCopy issue;
    EXPECT_EQ(listed(check(issue.manifest())), "");
}

// One bad text in place of a good one: exactly one fault (or the given
// count), in that file, at that line and column, saying what is wrong.
struct TextCase {
    const char* fixture;
    const char* replaces;  // file of the good issue it stands in for
    // Both count from 1. A pair of 0, 0 means the fault concerns the file as a whole, such as a
    // wrong length or a missing clear-screen at the start.
    int line, column;
    const char* message;
    // The number of entries in the fault list, not of bad bytes. The fixture control-bytes.ans
    // gives 2: one for its TAB and one for its carriage returns, although it holds two of the
    // latter. It has one row for each of the two messages, and both rows expect the same total.
    int faults = 1;
};

const TextCase TextCases[] = {
    {"nul-byte.ans", "m/ad.ans", 1, 6, "a NUL byte (0x00) at byte offset 5 is not allowed in a screen"},
    {"control-bytes.ans", "m/ad.ans", 1, 8, "a TAB (0x09) at byte offset 7 is not allowed in a screen; use spaces", 2},
    {"control-bytes.ans", "m/ad.ans", 1, 12,
     "a carriage return (CR, 0x0D) at byte offset 11 is not allowed in a screen; save the file with LF line ends "
     "only (2 of them in this file, this is the first)",
     2},
    {"erase-line.ans", "issue/closing-2.ans", 2, 1, "the escape sequence ESC[2K is not one the reader's console knows"},
    {"private-marker.ans", "m/kitchen/a.ans", 1, 5, "an escape sequence is broken by '?' before its final letter"},
    {"bad-colour.ans", "notices/page-1.ans", 1, 5, "the colour sequence ESC[1;38m uses 38"},
    {"five-colours.ans", "issue/intro-2.ans", 1, 5,
     "the colour sequence ESC[0;1;5;37;44m has more than four parameters"},
    {"off-screen.ans", "issue/main-menu.ans", 3, 1, "the cursor position ESC[26;1H lies off the 80 x 25 screen"},
    {"leading-zero.ans", "m/menu.ans", 1, 5, "the escape sequence ESC[05;1H has a number with a leading zero"},
    {"move-zero.ans", "m/menu.ans", 1, 5, "the cursor move ESC[0C needs a count from 1 to 255"},
    {"save-with-number.ans", "m/menu.ans", 1, 5, "the escape sequence ESC[1s takes no parameters"},
    {"cut-off.ans", "issue/closing-3.ans", 1, 9, "an escape sequence is cut off by the end of the text"},
    {"broken-by-lf.ans", "issue/closing-1.ans", 1, 5,
     "an escape sequence is broken by a line break before its final letter"},
    {"no-bracket.ans", "m/kitchen/menu.ans", 1, 5, "ESC is not followed by '['"},
    {"no-clear.ans", "issue/intro-1.ans", 0, 0, "the text does not begin with the clear-screen sequence ESC[2J"},
    {"eof-in-middle.ans", "m/ad.ans", 1, 7, "a DOS end-of-file byte (0x1A) before the end of the text"},
    {"page-colour.txt", "m/story/page-02.txt", 2, 1,
     "the escape sequence ESC[1m is not allowed here: a page of a savable article is plain text after its ESC[2J"},
    {"page-graphics.txt", "m/story/page-01.txt", 1, 5, "the byte 0xC4 at byte offset 4 is not plain text"},
    {"page-glyph.txt", "m/story/page-01.txt", 1, 7, "the control byte 0x04 at byte offset 6 is not plain text"},
    {"page-23-line-feeds.txt", "m/story/page-01.txt", 0, 0,
     "the page has 23 line feeds; a page holds at most 22 (23 lines)"},
    {"page-long-line.txt", "m/story/page-02.txt", 3, 79,
     "the line is 79 characters long; a page of a savable article allows 78"},
    {"help-832.txt", "issue/help-menu.txt", 0, 0, "the help text has 832 characters; it must have exactly 833"},
    {"help-line-feed.txt", "issue/help-article.txt", 1, 101,
     "the control byte 0x0A at byte offset 100 is not allowed in a help text"},
};

TEST(ContentChecker, EachBrokenRuleOfATextGivesItsMessageAtItsPlace)
{
    for (const TextCase& c : TextCases) {
        SCOPED_TRACE(c.fixture);
        // A fresh copy for each row keeps the damage of one row out of the next, so the expected
        // counts hold in whatever order the rows stand.
        GoodIssueCopy issue;
        issue.put(c.replaces, c.fixture);
        const Faults faults = check(issue.manifest());
        // The exact count shows that a bad text does not set off further faults elsewhere in the
        // issue. As an ASSERT it ends the test at the first row with a wrong count, so later rows
        // are then not tried.
        ASSERT_EQ(static_cast<int>(faults.size()), c.faults) << listed(faults);
        bool found = false;
        for (const Fault& f : faults) {
            // The place is compared only for faults that carry the expected message. The flag is
            // needed because, without a match, none of the expectations in this block would run
            // and the row would pass unnoticed.
            if (f.message.find(c.message) != std::string::npos) {
                found = true;
                EXPECT_EQ(f.file, issue.path(c.replaces));
                EXPECT_EQ(f.line, c.line);
                EXPECT_EQ(f.column, c.column);
            }
        }
        EXPECT_TRUE(found) << listed(faults);
    }
}

// A text in an encoding the console cannot show is told once, by the
// encoding's name: a page saved as UTF-8 at its first character beyond
// ASCII, a byte-order mark or UTF-16 for the whole file.
TEST(ContentChecker, ATextSavedInAnotherEncodingIsToldByItsName)
{
    // Builds UTF-16 by hand: the two-byte mark, then each character's low byte followed by a zero
    // byte, 2 + 9 * 2 = 20 bytes here. The zero is added as a char because a C string literal
    // appended in its place would end at the zero and add nothing.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("\x1b[2JHello"))
        utf16 += std::string(1, c) + '\0';
    const struct {
        const char* file;
        std::string bytes;
        int line, column;
        const char* message;
    } cases[] = {
        {"m/story/page-02.txt", "\x1b[2JTonight\nCaf\xc3\xa9 and na\xc3\xafve\n", 2, 4,
         "the page is saved as UTF-8: \"\xc3\xa9\" at byte offset 15 is no ASCII character"},
        {"m/ad.ans", utf16, 0, 0, "the file is saved as UTF-16, little-endian"},
        {"m/story/page-02.txt", utf16, 0, 0, "the file is saved as UTF-16, little-endian"},
        {"m/ad.ans", "\xEF\xBB\xBF\x1b[2JHello", 0, 0, "the file is saved as UTF-8 with a byte-order mark"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        GoodIssueCopy issue;
        issue.write(c.file, c.bytes);
        const Faults faults = check(issue.manifest());
        // One fault only, although the UTF-8 page has a second accented character further on and
        // the UTF-16 text is full of NUL bytes, each of which would break a rule of its own in a
        // screen.
        ASSERT_EQ(faults.size(), 1u) << listed(faults);
        EXPECT_EQ(faults[0].file, issue.path(c.file));
        EXPECT_EQ(faults[0].line, c.line);
        EXPECT_EQ(faults[0].column, c.column);
        EXPECT_NE(faults[0].message.find(c.message), std::string::npos) << faults[0].message;
    }
}

TEST(ContentChecker, MessagesSayWhichTextOfTheIssueItIs)
{
    GoodIssueCopy issue;
    issue.put("m/story/page-02.txt", "page-long-line.txt");
    issue.put("m/kitchen/b.ans", "nul-byte.ans");
    issue.put("notices/page-2.ans", "erase-line.ans");
    // The three spoiled texts sit at different depths: a page of an article inside a section, a
    // screen inside a submenu, and a page of a section that is itself an article. The description
    // in brackets names each level from the text outwards, with its key and title.
    const std::string out = listed(check(issue.manifest()));
    EXPECT_NE(out.find(issue.path("m/story/page-02.txt") +
                       ":3:79: the line is 79 characters long; a page of a savable article allows 78 (page 2 of 2 "
                       "of article B \"A Story\" of section M \"Miscellany\")"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("(screen B \"Bread\" of submenu A \"Kitchen\" of section M \"Miscellany\")"), std::string::npos)
        << out;
    EXPECT_NE(out.find("(page 2 of 2 of section A \"Notices\")"), std::string::npos) << out;
}

TEST(ContentChecker, ReportsEveryFaultNotOnlyTheFirst)
{
    GoodIssueCopy issue;
    issue.put("m/ad.ans", "nul-byte.ans");
    issue.put("issue/closing-1.ans", "cut-off.ans");
    issue.put("m/story/page-01.txt", "page-23-line-feeds.txt");
    issue.put("issue/help-menu.txt", "help-832.txt");
    // This spoils the entry of the very screen whose file was given a NUL byte above. Both faults
    // must be told, so a bad manifest line must not keep the text it names from being checked.
    issue.editManifest("screen C", "screen Q");
    fs::remove(issue.path("m/kitchen/a.ans"));
    const Faults faults = check(issue.manifest());
    // One fault for each change: the NUL byte, the cut-off sequence, the 23 line feeds, the short
    // help text, the reserved key Q and the missing file.
    EXPECT_EQ(faults.size(), 6u) << listed(faults);
}

// A rule broken again and again in one text is listed at its first three
// places, then once, at the fourth, as "and N more like it", after the last
// place listed; each rule is counted apart, whatever its messages say of
// each place.
TEST(ContentChecker, ARuleBrokenAgainAndAgainIsListedAtItsFirstPlacesThenCounted)
{
    const std::string ad = " (screen C \"An Advertisement\" of section M \"Miscellany\")";
    const std::string page = " (page 2 of 2 of article B \"A Story\" of section M \"Miscellany\")";
    const std::string noBracket = "ESC is not followed by '[' (every escape sequence is ESC [ numbers letter)";
    auto erase = [](int col) { return ":1:" + std::to_string(col) + ": the escape sequence ESC[3J is not allowed"; };
    // Each round adds 4 bytes of erase sequence and 5 of cursor move, so a rule's places lie 9
    // columns apart: the erases at 5, 14, 23 and 32, the cursor moves at 9, 18, 27 and 36.
    std::string mixed = "\x1b[2J";
    for (int i = 0; i < 10; ++i)
        mixed += "\x1b[3J\x1b[26H";
    // Ten lines of 79 to 88 characters, each too long and each with a different length in its
    // message. They still count as one rule, so grouping cannot go by the message text.
    std::string longLines = "\x1b[2J";
    for (int i = 0; i < 10; ++i)
        longLines += std::string(79 + static_cast<std::size_t>(i), 'x') + "\n";
    struct Case {
        const char* name;
        const char* rel;
        std::string text;
        std::vector<std::string> lines;  // each after the file's path
        std::size_t all;                 // the faults the lines stand for
    };
    // The sum in each case is three places listed plus the rest: 3 + 997 = 1000 for the stray ESC
    // bytes, and 3 + 7 for each rule in the other two. In the mixed text the erase summary, at
    // column 32, comes before the cursor fault at column 27, because a summary follows the last
    // listed place of its own rule, column 23. In the long lines the first is told at column 83
    // and not 79, because the 4 bytes of the clear-screen shift the column but do not count
    // towards the length.
    const Case cases[] = {
        {"StrayEscBytes",
         "m/ad.ans",
         "\x1b[2J" + std::string(1000, '\x1b') + "\n",
         {":1:5: " + noBracket + ad, ":1:6: " + noBracket + ad, ":1:7: " + noBracket + ad,
          ":1:8: and 997 more like it" + ad},
         1000},
        {"TwoRulesInTurn",
         "m/ad.ans",
         mixed,
         {erase(5), ":1:9: the cursor position ESC[26H", erase(14), ":1:18: the cursor position ESC[26H", erase(23),
          ":1:32: and 7 more like it" + ad, ":1:27: the cursor position ESC[26H", ":1:36: and 7 more like it" + ad},
         20},
        {"LinesOfManyLengths",
         "m/story/page-02.txt",
         longLines,
         {":1:83: the line is 79 characters long", ":2:79: the line is 80 characters long",
          ":3:79: the line is 81 characters long", ":4:79: and 7 more like it" + page},
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GoodIssueCopy issue;
        issue.write(c.rel, c.text);
        const Faults faults = check(issue.manifest());
        ASSERT_EQ(faults.size(), c.lines.size()) << listed(faults);
        // The list is shortened but the total is not: a summary entry must count for all the
        // faults it stands for, so 4 entries can make 1000.
        EXPECT_EQ(faultCount(faults), c.all);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. An expected line may therefore leave out the end of a long message, but not
        // its path, line or column.
        for (std::size_t i = 0; i < faults.size(); ++i)
            EXPECT_EQ(formatFault(faults[i]).rfind(issue.path(c.rel) + c.lines[i], 0), 0u) << "line " << i + 1 << ":\n"
                                                                                           << listed(faults);
    }
}

// One change to the manifest or to the article directories: one fault, on
// the manifest line (or naming the directory), saying what is wrong.
struct ManifestCase {
    const char* from;
    const char* to;
    // A 0 also marks rows about an entry the manifest lacks, such as a third closing screen. For
    // such rows the test compares the message alone, neither file nor line.
    int line;  // in the manifest; 0 for a fault about a file or directory
    const char* message;
};

const ManifestCase ManifestCases[] = {
    {"section M", "section Q", 13, "the key Q of section Q \"Miscellany\" is reserved: Q quits the reader"},
    {"section A", "section i", 11,
     "the key i of section i \"Notices\" is reserved: I quits the reader at once (in either case)"},
    {"screen C", "screen R", 19,
     "the key R of screen R \"An Advertisement\" of section M \"Miscellany\" is reserved: R goes back"},
    {"screen B \"Bread\"", "screen q \"Bread\"", 16,
     "the key q of screen q \"Bread\" of submenu A \"Kitchen\" of section M \"Miscellany\" is reserved"},
    {"screen C", "screen c", 19,
     "the key c of screen c \"An Advertisement\" of section M \"Miscellany\" must be written as an upper-case letter "
     "(C)"},
    {"screen C", "screen 7", 19,
     "the key \"7\" of screen 7 \"An Advertisement\" of section M \"Miscellany\" is not a letter A to Z"},
    {"screen C", "screen AB", 19, "the key \"AB\" of screen AB"},
    {"screen C", "screen B", 19,
     "the key B of screen B \"An Advertisement\" of section M \"Miscellany\" is already used on line 18"},
    {"section M", "section A", 13, "the key A of section A \"Miscellany\" is already used on line 11"},
    {"m/story 2", "m/story 3", 18,
     "the manifest gives 3 pages for article B \"A Story\" of section M \"Miscellany\", but "},
    {"notices 2", "notices 1", 11, "the manifest gives 1 pages for section A \"Notices\", but "},
    // a missing file is told at the manifest's line that names it
    {"m/ad.ans", "m/advert.ans", 19,
     "m/advert.ans is missing or cannot be read (screen C \"An Advertisement\" of section M \"Miscellany\")"},
    {"m/story 2", "m/tale 2", 18, "m/tale is missing (article B \"A Story\" of section M \"Miscellany\")"},
    {"closing      issue/closing-3.ans\n", "", 0, "the manifest names 2 closing screens; an issue has 3"},
    {"menu-help    issue/help-menu.txt\n", "", 0, "the manifest has no \"menu-help\" entry"},
    {"  end\n", "", 14, "the submenu opened here is not closed with \"end\""},
    {"  end\n", "  end\n  end\n", 18, "\"end\" closes a submenu, but none is open"},
    {"  end\n", "    article C \"Pie\" m/story 2\n  end\n", 17, "a submenu holds screens only"},
    {"  article B", "  artikel B", 18, "\"artikel\" is not an entry of the manifest"},
    {"\"A Story\" m/story 2", "\"A Story\" m/story", 18, "an article takes a directory and a page count"},
    {"\"A Story\" m/story 2", "\"A Story\" m/story 0", 18, "the page count \"0\" is not a number from 1 to 32767"},
    {"section M \"Miscellany\"", "section M \"Miscellany", 13, "a title's closing double quote is missing"},
};

TEST(ContentChecker, EachBrokenRuleOfTheManifestGivesItsMessage)
{
    for (const ManifestCase& c : ManifestCases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        GoodIssueCopy issue;
        issue.editManifest(c.from, c.to);
        const Faults faults = check(issue.manifest());
        bool found = false;
        // Unlike the text cases, the number of faults is not compared. One wrong manifest entry
        // may bring others with it, and the row passes as long as the expected message is among
        // them at the right line.
        for (const Fault& f : faults) {
            if (f.message.find(c.message) == std::string::npos)
                continue;
            found = true;
            if (c.line > 0) {
                EXPECT_EQ(f.file, issue.manifest());
                EXPECT_EQ(f.line, c.line);
            }
        }
        EXPECT_TRUE(found) << listed(faults);
    }
}

// Titles and masthead entries are printable ASCII: anything else is a fault
// at the manifest's line and the column of the character, told without
// printing a control byte or a byte that is not UTF-8.
TEST(ContentChecker, TitlesHoldPrintableAsciiOnly)
{
    struct Case {
        const char* from;
        const char* to;
        int line, column;
        const char* message;
    };
    const Case cases[] = {
        {"section M \"Miscellany\"", "section M \"Caf\xC3\xA9 Corner\"", 13, 15,
         "the title \"Caf\xC3\xA9 Corner\" holds \"\xC3\xA9\", which is not ASCII"},
        {"\"An Advertisement\"", "\"An \x1b[2JAd\"", 19, 16, "the title \"An \\x1B[2JAd\" holds the control byte 0x1B"},
        {"\"A Story\"", "\"A Story\x07\"", 18, 21, "the title \"A Story\\x07\" holds the control byte 0x07"},
        {"\"A Story\"", "\"A \xFFStory\"", 18, 16,
         "the title \"A \\xFFStory\" holds the byte 0xFF, which is not UTF-8"},
        {"section A", "date \"Ao\xC3\xBBt 1993\"\nsection A", 11, 9,
         "the date \"Ao\xC3\xBBt 1993\" holds \"\xC3\xBB\", which is not ASCII"},
        {"section A", "title \"The \x1b[5mCourier\"\nsection A", 11, 12, "the title \"The \\x1B[5mCourier\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        GoodIssueCopy issue;
        issue.editManifest(c.from, c.to);
        const Faults faults = check(issue.manifest());
        bool found = false;
        for (const Fault& f : faults) {
            if (f.message.find(c.message) == std::string::npos)
                continue;
            found = true;
            EXPECT_EQ(f.file, issue.manifest());
            EXPECT_EQ(f.line, c.line);
            EXPECT_EQ(f.column, c.column);
        }
        EXPECT_TRUE(found) << listed(faults);
        // Looks at every fault, not only the expected one, as any of them may quote the title.
        // Bytes from 0x80 up are allowed because a valid accented character is shown as it is;
        // 0xFF never occurs in UTF-8. The loop variable must be unsigned: where char is signed,
        // those bytes would be negative and fail the comparison with 0x20.
        for (const Fault& f : faults)
            for (unsigned char b : f.message)
                EXPECT_TRUE(b >= 0x20 && b != 0x7F && b != 0xFF) << f.message;
    }
}

TEST(ContentChecker, PageFilesMustBeNumberedWithoutGapsOrDoubles)
{
    GoodIssueCopy gap;
    // Two files remain, which still agrees with the count of 2 in the manifest, so only the
    // numbers in the names can give the gap away.
    fs::rename(gap.path("m/story/page-02.txt"), gap.path("m/story/page-03.txt"));
    std::string out = listed(check(gap.manifest()));
    EXPECT_NE(out.find(gap.path("m/story") + ": page 2 is missing: page files are numbered page-1, page-2, ... "
                                             "without gaps"),
              std::string::npos)
        << out;

    GoodIssueCopy twice;
    // The number in the name is compared as a value, so 01 and 1 are the same page. The two files
    // having equal contents does not excuse them.
    fs::copy_file(twice.path("m/story/page-01.txt"), twice.path("m/story/page-1.txt"));
    out = listed(check(twice.manifest()));
    EXPECT_NE(out.find("the files page-01.txt and page-1.txt are both page 1"), std::string::npos) << out;
}

TEST(ContentChecker, EditorTrailersAreAcceptedAndLeftOut)
{
    GoodIssueCopy issue;
    issue.put("m/ad.ans", "sauce.ans");
    issue.put("m/kitchen/a.ans", "end-of-file.ans");
    IssuePlan plan;
    Faults faults;
    ASSERT_TRUE(loadCheckedIssue(issue.manifest(), plan, faults)) << listed(faults);
    const std::string saved = readTextFile(issue.path("m/ad.ans")).bytes;
    // The file's length accounts for every byte left out: the end-of-file byte, the 5-byte comment
    // mark, two comment lines of 64 bytes and the 128-byte record, 262 in all.
    EXPECT_EQ(saved.size() + 1 + 5 + 2 * 64 + 128, fs::file_size(issue.path("m/ad.ans")));
    // The length alone would not show where the cut fell. These last 11 bytes, a cursor move of 7
    // and a colour reset of 4, show that the picture is kept up to its final sequence.
    EXPECT_EQ(saved.substr(saved.size() - 11), "\x1b[23;1H\x1b[0m");
    EXPECT_EQ(readTextFile(issue.path("m/kitchen/a.ans")).bytes.size() + 1,
              fs::file_size(issue.path("m/kitchen/a.ans")));
}

TEST(ContentChecker, TrailerStrippingKeepsEverythingElse)
{
    // A SAUCE record is 128 bytes long and starts with its mark and version. Byte 104 holds the
    // number of comment lines, so it must be set to 0 here: the filling space would otherwise read
    // as 32 of them.
    std::string sauce(128, ' ');
    sauce.replace(0, 7, "SAUCE00");
    sauce[104] = 0;
    std::string withComment = sauce;
    withComment[104] = 1;
    // The comment block stands in front of the record: a 5-byte mark, then 64 bytes for each line
    // counted in the record, here one.
    const std::string comment = "COMNT" + std::string(64, 'c');
    // The record is recognised with or without an end-of-file byte before it. Of two such bytes at
    // the end only the last is removed, which leaves the other for the rules to find. The literal
    // with \"b\" after 0x1A is split in two because a hex escape takes in every hex digit that
    // follows, and \\x1ab would be read as one number.
    const struct {
        std::string raw, text;
    } cases[] = {
        {"\x1b[2Jab", "\x1b[2Jab"},
        {"\x1b[2Jab\x1a", "\x1b[2Jab"},
        {"\x1b[2Jab\x1a" + sauce, "\x1b[2Jab"},
        {"\x1b[2Jab\x1a" + comment + withComment, "\x1b[2Jab"},
        {"\x1b[2Jab" + sauce, "\x1b[2Jab"},
        {"\x1b[2Ja\x1a"
         "b",
         "\x1b[2Ja\x1a"
         "b"},  // not at the end: a fault for the rules, not a trailer
        {"\x1b[2Jab\x1a\x1a", "\x1b[2Jab\x1a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stripEditorTrailer(c.raw), c.text);
}

// Runs the built content tool with these arguments: its exit status, and
// in out what it printed (standard error too, unless errorsToo is false).
int run(const std::string& args, std::string& out, bool errorsToo = true)
{
    const std::string tool = fs::path(BRISQUELL_BINARY).parent_path() / "brisquell-content";
    std::FILE* p = popen((tool + " " + args + (errorsToo ? " 2>&1" : " 2>/dev/null")).c_str(), "r");
    char buf[4096];
    std::size_t n;
    out.clear();
    // Reads up to the end of the output before closing the pipe, so that a long fault list is
    // complete and the tool is not held up by a full pipe. The length goes with each append
    // because buf has no terminating zero.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    // A tool ended by a signal has no exit status. It gives -1, which no real status can equal, so
    // it cannot pass for one of the expected values.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The tool as the editor runs it: faults on standard error in the form
// "file:line:column: message", status 1; status 0 and a summary when fine.
TEST(ContentChecker, CommandLineReportsAndSetsTheExitStatus)
{
    GoodIssueCopy issue;
    std::string out;
    EXPECT_EQ(run("check " + issue.manifest(), out), 0);
    // The 17 texts are 2 intros, the main menu, 2 help texts and 3 closings, then 2 pages of
    // Notices, and for Miscellany its menu, the advertisement, 2 story pages and the submenu's
    // menu with its 2 screens. A text added to the good fixture changes this number.
    EXPECT_NE(out.find("no faults: 2 sections, 17 texts"), std::string::npos) << out;

    issue.put("m/story/page-02.txt", "page-long-line.txt");
    EXPECT_EQ(run("check " + issue.manifest(), out), 1);
    EXPECT_NE(out.find(issue.path("m/story/page-02.txt") + ":3:79: the line is 79 characters long"), std::string::npos)
        << out;
    EXPECT_NE(out.find("1 fault; the issue is not built"), std::string::npos) << out;

    const std::string units = issue.dir.file("units");
    fs::create_directory(units);
    EXPECT_EQ(run("build " + issue.manifest() + " " + units, out), 1);
    // A build of a faulty issue must stop before it writes anything, so that no half-made set of
    // units is left behind.
    EXPECT_TRUE(fs::is_empty(units));

    // An unknown command has its own status, 2, so a caller can tell wrong usage from an issue
    // with faults.
    EXPECT_EQ(run("verify " + issue.manifest(), out), 2);
}

// The build learns from the tool which files it will write: the list is
// exactly what build writes, and a manifest that cannot be read names none.
TEST(ContentChecker, UnitsNameEveryFileTheBuildWrites)
{
    GoodIssueCopy issue;
    std::string listedUnits;
    // Standard error is left out here because each line of the output is taken as a file name, and
    // a message mixed in would become one.
    ASSERT_EQ(run("units " + issue.manifest(), listedUnits, false), 0);
    std::set<std::string> named;
    // Takes one name up to each line feed and goes on just after it. Text after the last line feed
    // would be dropped, so each name, the last one too, has to end its line.
    for (std::size_t at = 0, end; (end = listedUnits.find('\n', at)) != std::string::npos; at = end + 1)
        named.insert(listedUnits.substr(at, end - at));
    // Besides the shared header, the front and the closing, there is one file for each section and
    // each submenu, named by their keys in lower case: submenu A of section M becomes ma.
    const std::set<std::string> expected = {"issue_units.h",       "issue_front.cpp",     "issue_closing.cpp",
                                            "issue_section_a.cpp", "issue_section_m.cpp", "issue_submenu_ma.cpp"};
    EXPECT_EQ(named, expected) << listedUnits;

    const std::string units = issue.dir.file("units");
    fs::create_directory(units);
    std::string out;
    ASSERT_EQ(run("build " + issue.manifest() + " " + units, out), 0) << out;
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(units))
        written.insert(e.path().filename().string());
    EXPECT_EQ(written, named);

    // The stray quote makes the manifest unreadable. The output must then be quite empty, as a
    // partial list would look like a valid one to the build.
    issue.editManifest("section", "\"section");
    EXPECT_EQ(run("units " + issue.manifest(), out, false), 1);
    EXPECT_EQ(out, "");
}

// The issue built in keeps every rule, and what the build carries is each of
// its files byte for byte.
TEST(RealContent, PassesTheCheckerAndIsBuiltInByteForByte)
{
    IssuePlan plan;
    Faults faults;
    ASSERT_TRUE(loadCheckedIssue(IssueManifest, plan, faults)) << listed(faults);
    const Issue& issue = theIssue();
    int compared = 0;
    // Compares one planned text with its built-in counterpart and counts it. The built text is
    // read up to its first zero byte, so a NUL inside a text would show as a difference. An ASSERT
    // in a lambda leaves only that lambda: a null pointer is reported, the walk goes on, and the
    // text stays uncounted.
    auto same = [&](const PlannedText& file, const char* built) {
        SCOPED_TRACE(file.path);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(std::string(built), file.text);
        ++compared;
    };
    // The sizes are asserted before the entries are indexed, here and for the closings, pages,
    // items and sections below, so a mismatch ends the walk at that level instead of reading past
    // the end.
    ASSERT_EQ(plan.intros.size(), 2u);
    same(plan.intros[0], issue.introScreens[0]);
    same(plan.intros[1], issue.introScreens[1]);
    same(plan.mainMenu, issue.mainMenuScreen);
    same(plan.menuHelp, issue.menuHelpText);
    same(plan.articleHelp, issue.articleHelpText);
    ASSERT_EQ(plan.closings.size(), 3u);
    for (int i = 0; i < 3; ++i)
        same(plan.closings[i], issue.closingScreens[i]);

    auto article = [&](const PlannedArticle& a, const Article* built) {
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(built->pageCount, static_cast<int>(a.pages.size()));
        for (int i = 0; i < built->pageCount; ++i)
            same(a.pages[i], built->pages[i]);
    };
    // Walks the planned items and the built menu side by side, which needs both in the same order.
    // It is a std::function because it calls itself for submenus, and a lambda held in an auto
    // variable cannot name itself.
    std::function<void(const std::vector<PlannedItem>&, const Menu&)> menu = [&](const std::vector<PlannedItem>& items,
                                                                                 const Menu& built) {
        ASSERT_EQ(built.itemCount, static_cast<int>(items.size()));
        for (int i = 0; i < built.itemCount; ++i) {
            const PlannedItem& it = items[i];
            const MenuItem& b = built.items[i];
            EXPECT_EQ(std::string(1, b.key), it.key);
            if (it.kind == PlannedItemKind::Screen)
                same(it.screen, b.screen);
            if (it.kind == PlannedItemKind::Article)
                article(it.article, b.article);
            // For a submenu the planned item's screen field holds the picture of the submenu's own
            // menu. That picture is compared first, then the items below it.
            if (it.kind == PlannedItemKind::Submenu) {
                ASSERT_NE(b.submenu, nullptr);
                same(it.screen, b.submenu->menuScreen);
                menu(it.items, *b.submenu);
            }
        }
    };
    ASSERT_EQ(issue.sectionCount, static_cast<int>(plan.sections.size()));
    for (int i = 0; i < issue.sectionCount; ++i) {
        const PlannedSection& s = plan.sections[i];
        const Section& b = issue.sections[i];
        EXPECT_EQ(std::string(1, b.key), s.key);
        EXPECT_STREQ(b.title, s.title.c_str());
        // A section is either a single article or a menu with a picture and items, and only the
        // matching pointer of the built section is looked at.
        if (s.isArticle) {
            article(s.article, b.article);
        } else {
            ASSERT_NE(b.menu, nullptr);
            same(s.menuPicture, b.menu->menuScreen);
            menu(s.items, *b.menu);
        }
    }
    // Guards against texts the walk never reached: every text of the plan must have been compared
    // once. Without it, a kind of entry not handled above would go untested and the test would
    // still pass.
    EXPECT_EQ(compared, issueTextCount(plan));
}

}  // namespace
