// show: every text of the issue is the screen the reader itself shows for it,
// as UTF-8 rows, as an HTML page and in a real terminal; real ANSI pictures
// from elsewhere too; the checker's faults are told and the picture is still
// shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "content/issue.h"
#include "render/palette.h"
#include "support/content_tool.h"
#include "support/reader_pane.h"
#include "support/wait_for.h"
#include "tools/checks/checked_issue.h"

namespace fs = std::filesystem;

namespace {

// The manifest of the issue built in: its texts are what the reader shows.
const std::string Manifest = BRISQUELL_ISSUE_MANIFEST;

struct Case {
    std::string file;  // as the manifest joins it: absolute
    Screen screen;     // what the reader shows
};

void articleCases(const PlannedArticle& a, bool savable, std::vector<Case>& cases)
{
    std::vector<std::string> texts;
    for (const PlannedText& p : a.pages)
        texts.push_back(p.text);
    const std::vector<Screen> shown = readerPages(texts, savable);
    ASSERT_EQ(shown.size(), a.pages.size()) << a.path;
    for (std::size_t i = 0; i < shown.size(); ++i)
        cases.push_back({a.pages[i].path, shown[i]});
}

void itemCases(const std::vector<PlannedItem>& items, std::vector<Case>& cases)
{
    for (const PlannedItem& it : items) {
        if (it.kind == PlannedItemKind::Article) {
            articleCases(it.article, true, cases);
        } else {
            cases.push_back({it.screen.path, readerScreen(it.screen.text)});
            itemCases(it.items, cases);
        }
    }
}

IssuePlan loadPlan()
{
    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(loadCheckedIssue(Manifest, plan, faults));
    return plan;
}

// The texts of one group of the issue ("issue": the intro, main-menu, help
// and closing screens; else a section's key), with what the reader shows.
std::vector<Case> groupCases(const IssuePlan& plan, const std::string& group)
{
    std::vector<Case> cases;
    if (group == "issue") {
        for (const PlannedText& t : plan.intros)
            cases.push_back({t.path, readerScreen(t.text)});
        cases.push_back({plan.mainMenu.path, readerScreen(plan.mainMenu.text)});
        // The reader's popup shows the texts it carries: the same files.
        EXPECT_EQ(plan.menuHelp.text, theIssue().menuHelpText);
        EXPECT_EQ(plan.articleHelp.text, theIssue().articleHelpText);
        cases.push_back({plan.menuHelp.path, readerHelp(MenuHelp)});
        cases.push_back({plan.articleHelp.path, readerHelp(ArticleHelp)});
        for (const PlannedText& t : plan.closings)
            cases.push_back({t.path, readerScreen(t.text)});
    }
    for (const PlannedSection& s : plan.sections) {
        if (s.key != group)
            continue;
        if (s.isArticle) {
            articleCases(s.article, false, cases);
        } else {
            cases.push_back({s.menuPicture.path, readerScreen(s.menuPicture.text)});
            itemCases(s.items, cases);
        }
    }
    return cases;
}

std::vector<std::string> textGroups()
{
    std::vector<std::string> names = {"issue"};
    for (const PlannedSection& s : loadPlan().sections)
        names.push_back(s.key);
    return names;
}

// What the reader shows for the text of that file.
Screen readerScreenOf(const std::string& file)
{
    const IssuePlan plan = loadPlan();
    const std::string want = fs::weakly_canonical(fs::path(BRISQUELL_SOURCE_DIR) / file).string();
    for (const std::string& group : textGroups())
        for (const Case& c : groupCases(plan, group))
            if (fs::weakly_canonical(c.file).string() == want)
                return c.screen;
    ADD_FAILURE() << file << " is not a text of the issue";
    return {};
}

class ShowMatchesTheReader : public ::testing::TestWithParam<std::string> {};

// What the checker tells of a fine issue's file: its warnings, one a line,
// the file named as the editor typed it.
std::string warningsOf(const std::string& path, const std::string& typed)
{
    IssuePlan plan;
    Faults faults;
    loadCheckedIssue(Manifest, plan, faults);
    std::string out;
    for (Fault f : faults) {
        if (f.file != path)
            continue;
        EXPECT_TRUE(f.warning) << formatFault(f);
        f.file = typed;
        out += formatFault(f) + "\n";
    }
    return out;
}

TEST_P(ShowMatchesTheReader, TextOfEveryTextIsWhatTheReaderShows)
{
    const IssuePlan plan = loadPlan();
    const std::vector<Case> cases = groupCases(plan, GetParam());
    EXPECT_FALSE(cases.empty());
    for (const Case& c : cases) {
        // as an editor types it, from the source tree
        const std::string file = fs::relative(c.file, BRISQUELL_SOURCE_DIR).string();
        const ToolRun r = runTool({"show", "--text", file});
        EXPECT_EQ(r.status, 0) << file << "\n" << r.err;
        EXPECT_EQ(r.err, warningsOf(c.file, file)) << file;
        EXPECT_EQ(r.out, utf8Rows(c.screen)) << file;
    }
}

INSTANTIATE_TEST_SUITE_P(ByGroupOfTexts, ShowMatchesTheReader, ::testing::ValuesIn(textGroups()),
                         [](const auto& test) { return test.param; });

TEST(Show, EveryTextOfTheIssueIsInOnePart)
{
    const IssuePlan plan = loadPlan();
    std::size_t count = 0;
    for (const std::string& group : textGroups())
        count += groupCases(plan, group).size();
    EXPECT_EQ(count, static_cast<std::size_t>(issueTextCount(plan)));
}

// The rules of a screen do not hold for art drawn for other consoles (CR LF
// line ends, no leading clear, NUL bytes drawn as blanks): it is shown as the
// console draws it, and the faults are told with their places.
TEST(Show, CorpusPicturesAreTheEmulatedScreenWithTheirFaultsTold)
{
    struct Corpus {
        const char* file;
        const char* fault;  // one of the faults told
    };
    const Corpus pictures[] = {
        {"cl-al02.ans", "cl-al02.ans:1:5: a carriage return (CR, 0x0D) at byte offset 4 is not allowed in a screen"},
        {"bs-alove.ans", "bs-alove.ans: the text does not begin with the clear-screen sequence ESC[2J"},
    };
    for (const Corpus& p : pictures) {
        const std::string path = std::string(BRISQUELL_CORPUS_DIR) + "/" + p.file;
        std::string bytes = readFile(path);
        bytes = bytes.substr(0, bytes.find('\x1a'));
        SnapshotKeys keys;
        resetConsole({.keys = &keys});
        streamWrite(bytes.data(), bytes.size(), {.lineFeed = true});

        const ToolRun r = runTool({"show", "--text", path});
        EXPECT_EQ(r.status, 1) << p.file;
        EXPECT_EQ(r.out, utf8Rows(consoleScreen())) << p.file;
        EXPECT_NE(r.err.find(p.fault), std::string::npos) << r.err;
        std::istringstream lines(r.err);
        const std::regex place("^" + path + "(:[0-9]+(:[0-9]+)?)?: .+");
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(std::regex_match(line, place)) << line;
    }
}

// A page no manifest names yet, as an editor writes it: named page-N.txt it is
// shown as a page of a savable article, with the prompt, and judged so.
TEST(Show, NewPageIsShownWithThePromptAndItsFaultsTold)
{
    TempDir dir;
    const std::string page = "\x1b[2Jshort line\n" + std::string(90, 'w') + "\n\tindented\n";
    {
        std::FILE* f = std::fopen(dir.file("page-07.txt").c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(page.data(), 1, page.size(), f);
        std::fclose(f);
    }
    const ToolRun r = runTool({"show", "--text", "page-07.txt"}, dir.path);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, utf8Rows(readerPages({page}, true).at(0)));
    EXPECT_NE(r.err.find("page-07.txt:2:79: the line is 90 characters long"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("page-07.txt:3:1: a TAB (0x09)"), std::string::npos) << r.err;
}

TEST(Show, MissingFileAndWrongUse)
{
    const ToolRun missing = runTool({"show", "--text", "content/no-such.ans"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("content/no-such.ans: the file is missing"), std::string::npos);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"show"},
                                               {"show", "--text", "--html", "x.html", "content/issue/main-menu.ans"},
                                               {"show", "--bold", "x"}}) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 2) << args.size();
        EXPECT_NE(r.err.find("usage: brisquell-content show"), std::string::npos);
    }
}

// Usage lines without their lead ("usage: " or the indent under it).
std::string formsOf(const std::string& usage)
{
    std::string forms;
    for (std::size_t at = 0, nl; (nl = usage.find('\n', at)) != std::string::npos; at = nl + 1)
        forms += usage.substr(at + 7, nl - at - 7 + 1);
    return forms;
}

// The program's usage and each command's wrong use tell the same forms: the
// usage without a command is every command's usage, in order.
TEST(KitUsage, EveryCommandsWrongUseTellsTheFormsTheProgramsUsageLists)
{
    const ToolRun all = runTool({});
    EXPECT_EQ(all.status, 2);
    ASSERT_EQ(all.err.rfind("usage: brisquell-content check ", 0), 0u) << all.err;
    const std::vector<std::vector<std::string>> wrongUses = {{"check"},
                                                             {"build", "x"},
                                                             {"units"},
                                                             {"preview", "--bogus"},
                                                             {"show"},
                                                             {"paginate"},
                                                             {"export"},
                                                             {"proof"},
                                                             {"lint", "--bogus"},
                                                             {"outline"},
                                                             {"menu"},
                                                             {"pack"},
                                                             {"import"},
                                                             {"new"}};
    std::string each;
    for (const std::vector<std::string>& args : wrongUses) {
        const ToolRun r = runTool(args);
        EXPECT_EQ(r.status, 2) << args[0];
        const std::size_t usage = r.err.find("usage: brisquell-content " + args[0] + " ");
        ASSERT_NE(usage, std::string::npos) << r.err;
        each += formsOf(r.err.substr(usage));
    }
    EXPECT_EQ(formsOf(all.err), each);
}

struct HtmlCell {
    std::string glyph;
    int attr;
};

// The cells of a page's screen element: each span's classes give the
// attribute (fN foreground, bN background, k blink) of the glyphs inside.
std::vector<std::vector<HtmlCell>> htmlCells(const std::string& html)
{
    const std::string pre = screenElement(html);
    std::vector<std::vector<HtmlCell>> rows(1);
    const std::regex span("<span class=\"f([0-9]+) b([0-7])( k)?\">([^<]*)</span>|\n");
    for (std::sregex_iterator it(pre.begin(), pre.end(), span), end; it != end; ++it) {
        if ((*it)[0] == "\n") {
            rows.emplace_back();
            continue;
        }
        const int attr = std::stoi((*it)[1]) | std::stoi((*it)[2]) << 4 | ((*it)[3].matched ? BlinkBit : 0);
        const std::string text = unescapeHtml((*it)[4]);
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n = 1;
            while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
                ++n;
            rows.back().push_back({text.substr(i, n), attr});
            i += n;
        }
    }
    rows.pop_back();  // after the last row's line feed
    return rows;
}

TEST(Show, HtmlHoldsEveryCellInItsVgaColoursAndBlink)
{
    // every picture and help text of the issue (many colours, blink, and the
    // glyphs & < > that HTML escapes among them) and the first plain-text
    // page of each part
    const IssuePlan plan = loadPlan();
    std::vector<Case> cases;
    for (const std::string& group : textGroups()) {
        bool textPage = false;
        for (const Case& c : groupCases(plan, group)) {
            const bool help = c.file == plan.menuHelp.path || c.file == plan.articleHelp.path;
            const bool plain = !help && fs::path(c.file).extension() == ".txt";
            if (!plain || !textPage)
                cases.push_back(c);
            textPage = textPage || plain;
        }
    }
    ASSERT_FALSE(cases.empty());
    for (const Case& c : cases) {
        const std::string file = fs::relative(c.file, BRISQUELL_SOURCE_DIR).string();  // as an editor types it
        SCOPED_TRACE(file);
        TempDir dir;
        const std::string out = dir.file("screen.html");
        const ToolRun r = runTool({"show", "--html", out, file});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string html = readFile(out);
        const ToolRun text = runTool({"show", "--text", file});
        EXPECT_EQ(visibleRows(html), text.out);

        // the cells, from the screen the reader shows
        const Screen& screen = c.screen;
        const auto cells = htmlCells(html);
        ASSERT_EQ(cells.size(), static_cast<std::size_t>(ScreenRows));
        for (int y = 0; y < ScreenRows; ++y) {
            ASSERT_EQ(cells[y].size(), static_cast<std::size_t>(ScreenCols)) << "row " << y + 1;
            for (int x = 0; x < ScreenCols; ++x) {
                const Cell& want = screen.cells[y][x];
                ASSERT_EQ(cells[y][x].glyph, utf8(Cp437ToUnicode[want.ch])) << "row " << y + 1 << " col " << x + 1;
                ASSERT_EQ(cells[y][x].attr, want.attr) << "row " << y + 1 << " col " << x + 1;
            }
        }

        // the sixteen VGA colours, eight backgrounds, blink; no script, nothing fetched
        for (int i = 0; i < 16; ++i) {
            char rule[40];
            const Rgb& v = DosPalette[i].vga;
            std::snprintf(rule, sizeof rule, ".f%d{color:#%02x%02x%02x}", i, v.r, v.g, v.b);
            EXPECT_NE(html.find(rule), std::string::npos) << rule;
            std::snprintf(rule, sizeof rule, ".b%d{background:#%02x%02x%02x}", i, v.r, v.g, v.b);
            EXPECT_EQ(html.find(rule) != std::string::npos, i < 8) << rule;
        }
        EXPECT_NE(html.find("@keyframes k"), std::string::npos);
        EXPECT_NE(html.find("monospace}"), std::string::npos);
        EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_EQ(html.find("http"), std::string::npos);
    }
}

TEST(Show, HtmlOfAFaultyPictureIsWrittenAndTheFaultsTold)
{
    TempDir dir;
    const std::string out = dir.file("art.html");
    const std::string path = std::string(BRISQUELL_CORPUS_DIR) + "/cl-al02.ans";
    const ToolRun r = runTool({"show", "--html", out, path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cl-al02.ans:1:5: a carriage return"), std::string::npos) << r.err;
    EXPECT_EQ(visibleRows(readFile(out)), runTool({"show", "--text", path}).out);
    EXPECT_NE(readFile(out).find("<title>cl-al02.ans</title>"), std::string::npos);
}

// In a terminal: the picture in its colours until a key, then the shell's
// screen back and the status.
TEST(Show, PreviewInATerminalIsTheReadersPictureUntilAKey)
{
    SKIP_WITHOUT_TERMINAL_TOOLS();
    // 24-bit colour announced inside tmux: the VGA palette is set and the
    // preview drawn in the sixteen colours, as the reader draws
    const TerminalCaps trueColour{true, ColourDepth::VgaPalette};
    // the main menu, the menu help, and a savable article's second page
    const IssuePlan plan = loadPlan();
    std::vector<std::string> files = {plan.mainMenu.path, plan.menuHelp.path};
    for (const PlannedSection& s : plan.sections)
        for (const PlannedItem& it : s.items)
            if (files.size() == 2 && it.kind == PlannedItemKind::Article && it.article.pages.size() >= 2)
                files.push_back(it.article.pages[1].path);
    if (files.size() != 3)
        GTEST_SKIP() << "the issue built in has no article of two pages in a section menu, which this test needs";
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Screen screen = readerScreenOf(file);
        ReaderPane::Options o;
        o.args = {"show", file};
        o.env = {"COLORTERM=truecolor", "LANG=C.UTF-8"};
        o.program = BRISQUELL_CONTENT_TOOL;
        ReaderPane r(o);
        ASSERT_EQ(r.error(), "");
        ASSERT_TRUE(r.waitForScreen(screen, trueColour));
        EXPECT_TRUE(r.clientShows(screen, trueColour));
        r.pane.sendKeys({"x"});
        ASSERT_TRUE(r.waitForEnd());
        EXPECT_TRUE(waitFor("the shell's screen with the preview's status 0",
                            [&] { return shellScreenProblems(r.pane.capture(), 0); }));
        EXPECT_EQ(r.sttyAfter(), r.sttyBefore()) << "the terminal settings differ after the preview";
    }
}

}  // namespace
