// brisquell-content new: a new issue from the template, as an editor starts
// one: it passes the checker and its units are built at once, the masthead
// stands where the pictures show it, wrong arguments are told, and nothing
// already in a folder is overwritten.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/content_tool.h"

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> Masthead = {"--title", "The Tallowick Reader", "--volume", "4", "--number", "12",
                                           "--date",  "December 1994"};

std::vector<std::string> newIssue(const std::string& folder)
{
    std::vector<std::string> args = {"new", folder};
    args.insert(args.end(), Masthead.begin(), Masthead.end());
    return args;
}

// The 25 rows the reader shows for a text of the new issue, its fields
// filled from the manifest, as show tells them.
std::string rowsOf(const std::string& file)
{
    const ToolRun shown = runTool({"show", "--text", file});
    EXPECT_EQ(shown.status, 0) << file << "\n" << shown.err;
    return shown.out;
}

TEST(NewIssue, PassesTheCheckerAndItsUnitsAreBuilt)
{
    TempDir dir;
    const std::string issue = dir.file("issue-8");
    const ToolRun made = runTool(newIssue(issue));
    ASSERT_EQ(made.status, 0) << made.err;
    const ToolRun check = runTool({"check", issue + "/issue.manifest"});
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_NE(check.out.find("no faults: 1 sections"), std::string::npos) << check.out;
    EXPECT_EQ(check.err.find("note:"), std::string::npos) << "every item is in its menu picture:\n" << check.err;
    ASSERT_TRUE(fs::create_directory(dir.file("units")));
    const ToolRun units = runTool({"build", issue + "/issue.manifest", dir.file("units")});
    EXPECT_EQ(units.status, 0) << units.err;
    EXPECT_TRUE(fileExists(dir.file("units/issue_units.h")));
    // the style sheet comes along
    EXPECT_EQ(readFile(issue + "/STYLE.md"), readFile(BRISQUELL_SOURCE_DIR "/content/STYLE.md"));
}

TEST(NewIssue, TitleVolumeNumberAndDateStandWhereThePicturesShowThem)
{
    TempDir dir;
    ASSERT_EQ(runTool(newIssue(dir.path)).status, 0);
    const std::string manifest = readFile(dir.file("issue.manifest"));
    EXPECT_EQ(manifest.substr(0, manifest.find('\n')), "# The Tallowick Reader, Volume 4, Number 12, December 1994.");
    const std::string edition = "Volume 4, Number 12, December 1994";
    for (const char* file : {"issue/intro-1.ans", "issue/intro-2.ans", "issue/main-menu.ans"}) {
        SCOPED_TRACE(file);
        const std::string rows = rowsOf(dir.file(file));
        EXPECT_NE(rows.find("The Tallowick Reader"), std::string::npos) << rows;
        EXPECT_NE(rows.find(edition), std::string::npos) << rows;
    }
    // the foot of the section menu, centred
    const std::string foot = "The Tallowick Reader  ·  Volume 4, Number 12  ·  December 1994";
    const std::string menu = rowsOf(dir.file("e-editors-desk/menu.ans"));
    const std::size_t at = menu.find(foot);
    ASSERT_NE(at, std::string::npos) << menu;
    const std::size_t lineStart = menu.rfind('\n', at) + 1;
    std::size_t width = 0;  // in characters
    for (unsigned char c : foot)
        width += (c & 0xC0) != 0x80;
    EXPECT_EQ(at - lineStart, (80 - width) / 2) << menu;
    EXPECT_NE(rowsOf(dir.file("e-editors-desk/a-word/page-01.txt")).find("Welcome to " + edition), std::string::npos);
}

// The house style comes with its rules as data: lint reads them beside the
// manifest, and export --ans finds the artists and groups it credits.
TEST(NewIssue, TheStyleRulesComeAlongForLint)
{
    TempDir dir;
    ASSERT_EQ(runTool(newIssue(dir.path)).status, 0);
    EXPECT_EQ(readFile(dir.file("style-rules.txt")), readFile(BRISQUELL_SOURCE_DIR "/content/style-rules.txt"));
    const ToolRun lint = runTool({"lint", "--manifest", dir.file("issue.manifest")});
    EXPECT_EQ(lint.status, 0) << lint.err;
    EXPECT_NE(lint.err.find("against " + dir.file("style-rules.txt")), std::string::npos) << lint.err;
}

TEST(NewIssue, WrongArgumentsAreToldAndNothingIsWritten)
{
    struct Case {
        const char* name;
        std::vector<std::string> change;  // option and the value it gets instead; "" leaves it out
        const char* told;
    };
    const Case cases[] = {
        {"NoDate", {"--date", ""}, "--date is missing"},
        {"MisspeltMonth", {"--date", "Agust 1994"}, "must be a month and a year"},
        {"DayInTheDate", {"--date", "December 3, 1994"}, "must be a month and a year"},
        {"VolumeNotANumber", {"--volume", "IV"}, "the volume \"IV\" must be a number"},
        {"NumberZero", {"--number", "0"}, "the number \"0\" must be a number"},
        {"QuoteInTitle", {"--title", "The \"Reader\""}, "without double quotes"},
        {"TitleTooLongForTheFoot",
         {"--title", "The Tallowick Reader of Every Board Fit"},
         "(\"The Tallowick Reader of Every Board Fit  \xc2\xb7  Volume 4"},
        {"EscapeInTheTitle", {"--title", "The \x1b[2JReader"}, "the title \"The \\x1B[2JReader\" must be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::vector<std::string> args = {"new", dir.file("x")};
        for (std::size_t i = 0; i < Masthead.size(); i += 2) {
            const bool changed = Masthead[i] == c.change[0];
            if (changed && c.change[1].empty())
                continue;
            args.push_back(Masthead[i]);
            args.push_back(changed ? c.change[1] : Masthead[i + 1]);
        }
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.told), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: brisquell-content new FOLDER"), std::string::npos) << r.err;
        // the masthead's dots as UTF-8, never a raw CP437 byte or a control byte
        for (unsigned char b : r.err)
            EXPECT_TRUE(b == '\n' || (b >= 0x20 && b != 0x7F && b != 0xFA)) << r.err;
        EXPECT_FALSE(fs::exists(dir.file("x")));
    }
    // no folder, two folders, an option the command does not know
    std::vector<std::string> none = {"new"}, two = {"new", "a", "b"}, unknown = newIssue("c");
    none.insert(none.end(), Masthead.begin(), Masthead.end());
    two.insert(two.end(), Masthead.begin(), Masthead.end());
    unknown.push_back("--colour");
    TempDir dir;
    for (const auto& args : {none, two, unknown}) {
        const ToolRun r = runTool(args, dir.path);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_TRUE(fs::is_empty(dir.path));
    }
}

TEST(NewIssue, FolderHoldingFilesIsRefusedAndLeftAsItWas)
{
    TempDir dir;
    ASSERT_TRUE(fs::create_directory(dir.file("kept")));
    {
        std::FILE* f = std::fopen(dir.file("kept/issue.manifest").c_str(), "wb");
        std::fputs("# an issue half made\n", f);
        std::fclose(f);
    }
    const ToolRun r = runTool(newIssue(dir.file("kept")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("holds files already"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir.file("kept/issue.manifest")), "# an issue half made\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.file("kept")), {}), 1);
    // a file in the folder's place
    const ToolRun onFile = runTool(newIssue(dir.file("kept/issue.manifest")));
    EXPECT_EQ(onFile.status, 1);
    EXPECT_NE(onFile.err.find("is no folder"), std::string::npos) << onFile.err;
    // an empty folder is taken
    ASSERT_TRUE(fs::create_directory(dir.file("empty")));
    EXPECT_EQ(runTool(newIssue(dir.file("empty"))).status, 0);
    EXPECT_TRUE(fileExists(dir.file("empty/issue.manifest")));
}

}  // namespace
