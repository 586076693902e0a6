// export: every article as the text F2 saves, in UTF-8 (compared with the
// reader's own saves); the static site with a page for every screen showing
// what the reader shows, links that stay inside the folder and lead where the
// keys lead, and pages that a real browser renders without complaint. Every
// file is put in place whole: a link planted in the folder is replaced, never
// written through, and a file that cannot be written whole is not left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "content/issue.h"
#include "reader/article_saving.h"
#include "support/content_tool.h"
#include "support/find_on_path.h"
#include "support/issue_copy.h"
#include "support/issue_manifest.h"
#include "support/issue_views.h"
#include "support/png_read.h"
#include "tools/base/write_file.h"
#include "tools/checks/checked_issue.h"
#include "tools/export/article_text.h"

namespace fs = std::filesystem;

namespace {

// The issue built in, which the reader's own screens and saves show, and the
// small issue of the fixtures, whose names and titles the tests may state.
const std::string Manifest = IssueManifest;
const std::string SmallIssue = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small/issue.manifest";
const std::string SmallIssueFolder = BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small";
const std::string F2 = ext(0x3C);

IssuePlan loadPlan()
{
    IssuePlan plan;
    Faults faults;
    EXPECT_TRUE(loadCheckedIssue(Manifest, plan, faults));
    return plan;
}

// A saved file's DOS text as UTF-8 with LF: the CRs before an LF, or a run
// of CRs alone, end a line; every other byte is its CP437 glyph.
std::string unixText(const std::string& dos)
{
    std::string out;
    for (std::size_t i = 0; i < dos.size(); ++i) {
        if (dos[i] == '\r') {
            while (i + 1 < dos.size() && dos[i + 1] == '\r')
                ++i;
            if (i + 1 < dos.size() && dos[i + 1] == '\n')
                ++i;
            out += '\n';
        } else if (dos[i] == '\n') {
            out += '\n';
        } else {
            out += utf8(Cp437ToUnicode[static_cast<unsigned char>(dos[i])]);
        }
    }
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

TEST(ExportText, EveryArticleIsWhatF2SavesInUtf8WithoutTheNotice)
{
    TempDir out;
    const ToolRun r = runTool({"export", "--text", out.path, "--manifest", Manifest});
    ASSERT_EQ(r.status, 0) << r.err;
    const IssuePlan plan = loadPlan();
    TempDir saves;
    int articles = 0;
    for (const PlannedSection& s : plan.sections) {
        for (const PlannedItem& it : s.items) {
            if (it.kind != PlannedItemKind::Article)
                continue;
            ++articles;
            const std::string name = articleFileName(s, &it);
            SCOPED_TRACE(name);
            // the reader's own save: F2 in the article, a name, Enter, Esc, I
            const std::string keys = "xy" + s.key + it.key + F2 + s.key + it.key + "\r\x1bI";
            ASSERT_EQ(runReader({}, keys, saves.path).status, 0);
            const std::string saved = readFile(saves.file(s.key + it.key));
            ASSERT_EQ(saved.compare(0, SavedHeader.size(), SavedHeader), 0);
            const std::string exported = readFile(out.file(name));
            EXPECT_EQ(exported, unixText(saved.substr(SavedHeader.size())));
            EXPECT_EQ(exported.find('\r'), std::string::npos);
        }
    }
    int pictureArticles = 0;
    for (const PlannedSection& s : plan.sections)
        pictureArticles += s.isArticle ? 1 : 0;
    EXPECT_GT(articles, 0);
    // names by section and title, one file per article, the single-article sections too
    const std::vector<std::string> written = lines(r.out);
    EXPECT_EQ(written.size(), static_cast<std::size_t>(articles + pictureArticles));
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()).size(), written.size());
}

// The files are named by section and title: the small issue's names.
TEST(ExportText, FilesAreNamedBySectionAndTitle)
{
    TempDir out;
    const ToolRun r = runTool({"export", "--text", out.path, "--manifest", SmallIssue});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> written = lines(r.out);
    const std::vector<std::string> want = {
        "k-kitchen-table--b-a-long-letter.txt", "k-kitchen-table--c-a-short-note.txt", "n-notices.txt",
        "r-reading-room--a-a-three-page-story.txt", "r-reading-room--b-next-month.txt"};
    EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), std::set<std::string>(want.begin(), want.end()));
    for (const std::string& name : want)
        EXPECT_TRUE(fileExists(out.file(name))) << name;
}

// A title as long as the manifest lets it be gives a file name of a sensible
// length: every article is written, none stops at "File name too long".
TEST(ExportText, LongTitlesGiveShortFileNames)
{
    IssueCopy issue(BRISQUELL_SOURCE_DIR "/tests/fixtures/issue-small");
    std::string title;
    while (title.size() < 240)
        title += "Ever Longer Words ";
    issue.editManifest("\"A Long Letter\"", "\"" + title + "\"");
    issue.editManifest("\"Kitchen Table\"", "\"" + title + "\"");
    TempDir out;
    const ToolRun r = runTool({"export", "--text", out.path, "--manifest", issue.manifest()});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> written = lines(r.out);
    EXPECT_EQ(written.size(), 5u) << r.out;
    EXPECT_NE(std::find(written.begin(), written.end(),
                        "k-ever-longer-words-ever-longer-words-ever--b-ever-longer-words-ever-longer-words-ever.txt"),
              written.end())
        << r.out;
    for (const std::string& name : written) {
        EXPECT_LE(name.size(), 100u) << name;
        EXPECT_TRUE(fileExists(out.file(name))) << name;
    }
}

// Pages at the edges of the saving rules (a line past 80 columns, escapes at
// column 80 or cut off by the page's end, control bytes and glyphs) are
// written as the reader's own F2 writes them, and read back as UTF-8.
TEST(ExportText, SavedFormIsTheReadersOnEveryRule)
{
    const std::vector<std::string> pages = {
        std::string(85, 'x'),
        "a\n" + std::string(85, 'b'),
        std::string(80, 'y') + "\n",
        std::string(80, 'z') + "\x1b[1;31mq",
        "ab\x1b[12;3",
        "\x1b[2Jone\x1b[s\n\x1b[u\x1b[5Ctwo",
        std::string(79, '\xDB') + "\x04\x03",
        "cr\rkept\n",
    };
    TempDir dir;
    const std::string path = dir.file("saved");
    ASSERT_TRUE(saveStream.open(path.c_str()));
    std::vector<PlannedText> specs;
    for (const std::string& p : pages) {
        writePageText(p.c_str());
        specs.push_back({"", 0, "", p});
    }
    ASSERT_TRUE(saveStream.close());
    const std::string saved = readFile(path);
    EXPECT_EQ(savedPages(specs), saved);
    const std::string text = dosTextAsUtf8(saved);
    EXPECT_EQ(text, unixText(saved));
    EXPECT_EQ(text.substr(0, 86), std::string(80, 'x') + "\n" + std::string(5, 'x'));
    EXPECT_NE(text.find(utf8(0x2588) + utf8(0x2666) + "\n" + utf8(0x2665)), std::string::npos);
}

// F2 does not save the picture pages of a single-article section; their text
// is what their screens show, row by row, a blank line between pages.
TEST(ExportText, PictureArticlesAreTheRowsTheirScreensShow)
{
    firstArticleSection();  // the issue has one, or the test is skipped
    TempDir out;
    ASSERT_EQ(runTool({"export", "--text", out.path, "--manifest", Manifest}).status, 0);
    int sections = 0;
    for (const PlannedSection& planned : loadPlan().sections) {
        if (!planned.isArticle)
            continue;
        ++sections;
        const char key = planned.key[0];
        const Article& a = *section(key).article;
        std::string want;
        for (int i = 0; i < a.pageCount; ++i) {
            const Screen s = readerScreen(a.pages[i]);
            int last = ScreenRows;
            while (last > 0 && utf8Row(s, last).empty())
                --last;
            if (i > 0)
                want += "\n";
            for (int y = 1; y <= last; ++y)
                want += utf8Row(s, y) + "\n";
        }
        EXPECT_EQ(readFile(out.file(articleFileName(planned, nullptr))), want) << key;
    }
    EXPECT_GT(sections, 0);
}

TEST(ExportText, IssueWithFaultsIsNotExported)
{
    TempDir dir;
    const std::string root = dir.file("issue");
    fs::copy(BRISQUELL_SOURCE_DIR "/tests/fixtures/content/good", root, fs::copy_options::recursive);
    {
        std::FILE* f = std::fopen((root + "/m/story/page-02.txt").c_str(), "ab");
        std::fputs("a\ttab\n", f);
        std::fclose(f);
    }
    for (const char* kind : {"--text", "--html"}) {
        const ToolRun r = runTool({"export", kind, dir.file("out"), "--manifest", root + "/issue.manifest"});
        EXPECT_EQ(r.status, 1) << kind;
        EXPECT_NE(r.err.find("page-02.txt:"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("nothing is exported"), std::string::npos) << r.err;
        EXPECT_FALSE(fileExists(dir.file("out")));
    }
}

std::string lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string pageName(const std::string& base, std::size_t page)
{
    const std::string n = std::to_string(page);
    return base + (n.size() < 2 ? "-0" : "-") + n + ".html";
}

// Every screen of the issue: its page's name and what the reader shows there.
std::map<std::string, Screen> expectedPages(const IssuePlan& plan)
{
    std::map<std::string, Screen> pages;
    auto article = [&](const std::string& base, const PlannedArticle& a, bool savable) {
        std::vector<std::string> texts;
        for (const PlannedText& p : a.pages)
            texts.push_back(p.text);
        const std::vector<Screen> shown = readerPages(texts, savable);
        for (std::size_t i = 0; i < shown.size(); ++i)
            pages[pageName(base, i + 1)] = shown[i];
    };
    for (std::size_t i = 0; i < plan.intros.size(); ++i)
        pages["intro-" + std::to_string(i + 1) + ".html"] = readerScreen(plan.intros[i].text);
    pages["main-menu.html"] = readerScreen(plan.mainMenu.text);
    pages["help-menu.html"] = readerHelp(MenuHelp);
    pages["help-article.html"] = readerHelp(ArticleHelp);
    for (std::size_t i = 0; i < plan.closings.size(); ++i)
        pages["closing-" + std::to_string(i + 1) + ".html"] = readerScreen(plan.closings[i].text);
    for (const PlannedSection& s : plan.sections) {
        const std::string base = lower(s.key);
        if (s.isArticle) {
            article(base, s.article, false);
            continue;
        }
        pages[base + ".html"] = readerScreen(s.menuPicture.text);
        for (const PlannedItem& it : s.items) {
            const std::string itemBase = base + "-" + lower(it.key);
            if (it.kind == PlannedItemKind::Article) {
                article(itemBase, it.article, true);
                continue;
            }
            pages[itemBase + ".html"] = readerScreen(it.screen.text);
            for (const PlannedItem& sub : it.items)
                pages[itemBase + "-" + lower(sub.key) + ".html"] = readerScreen(sub.screen.text);
        }
    }
    return pages;
}

class ExportHtml : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        site = new TempDir;
        run = new ToolRun(runTool({"export", "--html", site->path, "--manifest", Manifest}));
    }
    static void TearDownTestSuite()
    {
        delete run;
        delete site;
    }
    void SetUp() override { ASSERT_EQ(run->status, 0) << run->err; }
    static std::string page(const std::string& name) { return readFile(site->file(name)); }
    // The pages of the site (the VGA's font beside them is not one).
    static std::vector<std::string> files()
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(site->path))
            if (e.path().filename() != "vga.ttf")
                names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static TempDir* site;
    static ToolRun* run;
};
TempDir* ExportHtml::site = nullptr;
ToolRun* ExportHtml::run = nullptr;

TEST_F(ExportHtml, EveryScreenHasAPageShowingWhatTheReaderShows)
{
    const IssuePlan plan = loadPlan();
    const std::map<std::string, Screen> want = expectedPages(plan);
    EXPECT_EQ(static_cast<int>(want.size()), issueTextCount(plan));
    for (const auto& [name, screen] : want) {
        ASSERT_TRUE(fileExists(site->file(name))) << name;
        EXPECT_EQ(visibleRows(page(name)), utf8Rows(screen)) << name;
    }
    // and nothing else but the index and the font
    EXPECT_EQ(files().size(), want.size() + 1);
    EXPECT_TRUE(fileExists(site->file("index.html")));
    EXPECT_TRUE(fileExists(site->file("vga.ttf")));
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(site->path), fs::directory_iterator())),
              want.size() + 2);
}

TEST_F(ExportHtml, LinksStayInsideTheFolderAndNothingIsFetchedOrRun)
{
    for (const std::string& name : files()) {
        SCOPED_TRACE(name);
        const std::string html = page(name);
        EXPECT_EQ(html.find("<script"), std::string::npos);
        EXPECT_EQ(html.find(" src="), std::string::npos);
        EXPECT_EQ(html.find("http"), std::string::npos);
        // the one thing a page loads: the VGA's font beside it
        for (std::size_t at = html.find("url("); at != std::string::npos; at = html.find("url(", at + 1))
            EXPECT_EQ(html.compare(at, 13, "url(vga.ttf) "), 0) << html.substr(at, 40);
        for (const std::string& link : linksOf(html)) {
            if (link == "data:,")  // the empty icon, so that no browser asks for one
                continue;
            EXPECT_EQ(link.find_first_of("/:\\?#"), std::string::npos) << link;
            EXPECT_TRUE(fileExists(site->file(link))) << link;
        }
    }
}

// Following links from the main menu, as the reader's keys go, reaches every
// screen after the intro screens; from the index, everything.
TEST_F(ExportHtml, LinksLeadWhereTheKeysLead)
{
    auto reach = [&](const std::string& from, bool withIndex) {
        std::set<std::string> seen{from};
        std::vector<std::string> todo{from};
        while (!todo.empty()) {
            const std::string at = todo.back();
            todo.pop_back();
            for (const std::string& l : linksOf(page(at)))
                if (l != "data:," && (withIndex || l != "index.html") && seen.insert(l).second)
                    todo.push_back(l);
        }
        return seen;
    };
    const std::vector<std::string> all = files();
    EXPECT_EQ(reach("index.html", true).size(), all.size());
    const std::set<std::string> fromMenu = reach("main-menu.html", false);
    for (const std::string& name : all)
        EXPECT_EQ(fromMenu.count(name), name != "index.html" && name.rfind("intro-", 0) != 0) << name;
}

// The links' labels name the keys and the titles: the small issue's.
TEST(ExportHtmlLabels, LinksSayWhereTheyLead)
{
    TempDir site;
    const ToolRun r = runTool({"export", "--html", site.path, "--manifest", SmallIssue});
    ASSERT_EQ(r.status, 0) << r.err;
    auto page = [&](const std::string& name) { return readFile(site.file(name)); };
    auto linksTo = [&](const std::string& name) {
        const std::vector<std::string> l = linksOf(page(name));
        return std::set<std::string>(l.begin(), l.end());
    };
    auto labelled = [&](const std::string& name, const std::string& href, const std::string& label) {
        return page(name).find("<a href=\"" + href + "\">" + label + "</a>") != std::string::npos;
    };
    // the main menu's sections, F1 and Q
    EXPECT_TRUE(labelled("main-menu.html", "k.html", "[K] Kitchen Table"));
    EXPECT_TRUE(labelled("main-menu.html", "n-01.html", "[N] Notices"));
    EXPECT_TRUE(labelled("main-menu.html", "help-menu.html", "[F1] Help"));
    EXPECT_TRUE(labelled("main-menu.html", "closing-1.html", "[Q] Quit"));
    // a menu's items: a submenu, articles at their first page; back with R
    EXPECT_TRUE(labelled("k.html", "k-a.html", "[A] The Pantry"));
    EXPECT_TRUE(labelled("k.html", "k-b-01.html", "[B] A Long Letter"));
    EXPECT_TRUE(labelled("k.html", "main-menu.html", "[R] The main menu"));
    EXPECT_TRUE(labelled("k-a.html", "k-a-b.html", "[B] Tea"));
    EXPECT_TRUE(labelled("k-a.html", "k.html", "[R] Back to Kitchen Table"));
    EXPECT_TRUE(labelled("k-a-b.html", "k-a.html", "[any key] Back to Kitchen Table: The Pantry"));
    // an article's first, previous, next and last page, and back to its menu
    EXPECT_EQ(linksTo("k-b-02.html"), (std::set<std::string>{"k-b-01.html", "k-b-03.html", "k-b-04.html", "k.html",
                                                             "help-article.html", "index.html", "data:,"}));
    EXPECT_TRUE(labelled("k-b-02.html", "k-b-03.html", "[D] Next page"));
    EXPECT_TRUE(labelled("k-b-02.html", "k-b-01.html", "[U] Previous page"));
    // past the last page the reader leaves the article; before the first it stays
    EXPECT_TRUE(labelled("k-b-04.html", "k.html", "[D] Next page: back to Kitchen Table"));
    EXPECT_TRUE(labelled("k-b-01.html", "k-b-01.html", "[U] Previous page"));
    EXPECT_TRUE(labelled("n-02.html", "main-menu.html", "[Esc] Back to the main menu"));
    // the closing screens in order, then the end
    EXPECT_TRUE(labelled("closing-1.html", "closing-2.html", "[any key] The next screen"));
    EXPECT_TRUE(labelled("intro-2.html", "main-menu.html", "[any key] The main menu"));
}

struct Program {
    std::string err;
    int status = -1;
};

Program runProgram(const std::vector<std::string>& argv, unsigned timeoutSeconds)
{
    TempDir io;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open(io.file("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::alarm(timeoutSeconds);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    Program p;
    p.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    p.err = readFile(io.file("err"));
    return p;
}

TEST_F(ExportHtml, IndexAndAnArticlePageRenderInChromium)
{
    const std::string chromium = findOnPath({"chromium", "chromium-browser"});
    if (chromium.empty())
        GTEST_SKIP() << "chromium is not installed (Debian package chromium): the pages are not rendered";
    constexpr int Width = 900, Height = 700;
    // the index, an article's first page and a single screen
    const Place article = longestArticle(), screen = firstItem(ScreenItem);
    const std::string articlePage = lower(article.keys().insert(1, "-")) + "-01.html";
    const std::string screenPage = lower(screen.keys().insert(1, "-")) + ".html";
    for (const std::string& name : {std::string("index.html"), articlePage, screenPage}) {
        SCOPED_TRACE(name);
        TempDir profile;
        const std::string shot = profile.file("shot.png");
        std::vector<std::string> argv = {chromium,
                                         "--headless",
                                         "--disable-gpu",
                                         "--no-first-run",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--enable-logging=stderr",
                                         "--user-data-dir=" + profile.file("profile"),
                                         "--window-size=" + std::to_string(Width) + "," + std::to_string(Height),
                                         "--screenshot=" + shot,
                                         "file://" + site->file(name)};
        if (::geteuid() == 0)
            argv.insert(argv.begin() + 1, "--no-sandbox");
        const Program p = runProgram(argv, 120);
        EXPECT_EQ(p.status, 0) << p.err;
        const std::string png = readFile(shot);
        ASSERT_GT(png.size(), 24u) << p.err;
        EXPECT_EQ(png.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
        EXPECT_EQ(png.compare(12, 4, "IHDR"), 0);
        EXPECT_EQ(bigEndianAt(png, 16), static_cast<std::uint32_t>(Width));
        EXPECT_EQ(bigEndianAt(png, 20), static_cast<std::uint32_t>(Height));
        // the page said nothing on its console: no error, no warning
        for (const std::string& line : lines(p.err))
            EXPECT_EQ(line.find(":CONSOLE"), std::string::npos) << line;
    }
}

// What export writes into an empty folder: the names it lists, their bytes.
std::map<std::string, std::string> cleanExport(const char* kind)
{
    TempDir clean;
    const ToolRun r = runTool({"export", kind, clean.path, "--manifest", Manifest});
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> files;
    for (const std::string& name : lines(r.out))
        files[name] = readFile(clean.file(name));
    return files;
}

std::set<std::string> entries(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

class ExportWrites : public ::testing::TestWithParam<const char*> {};

// A link under each name export writes, to a file outside the folder or to
// nothing there yet: the links give way to the files, and outside nothing
// changes and nothing appears.
TEST_P(ExportWrites, LinksInTheFolderAreReplacedNeverWrittenThrough)
{
    const std::map<std::string, std::string> want = cleanExport(GetParam());
    ASSERT_FALSE(want.empty());
    TempDir planted, outside;
    std::size_t i = 0;
    for (const auto& entry : want) {
        const std::string target = outside.file(std::to_string(i));
        if (i++ % 2 == 0)
            writeWholeFile(target, "kept\n");
        ASSERT_EQ(::symlink(target.c_str(), planted.file(entry.first).c_str()), 0) << entry.first;
    }
    const ToolRun r = runTool({"export", GetParam(), planted.path, "--manifest", Manifest});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& [name, bytes] : want) {
        EXPECT_TRUE(isRegularFile(planted.file(name))) << name;
        EXPECT_TRUE(readFile(planted.file(name)) == bytes) << name;
    }
    EXPECT_EQ(entries(planted.path).size(), want.size());
    const std::set<std::string> left = entries(outside.path);
    EXPECT_EQ(left.size(), (want.size() + 1) / 2);
    for (const std::string& name : left)
        EXPECT_EQ(readFile(outside.file(name)), "kept\n") << name;
}

// Files may grow only to half the largest export writes (a disk that fills):
// the file that does not fit is not left in part, the reason is said, and
// every file that is there is whole.
TEST_P(ExportWrites, AFileThatCannotBeWrittenWholeIsNotLeftAndTheReasonIsSaid)
{
    const std::map<std::string, std::string> want = cleanExport(GetParam());
    std::size_t largest = 0;
    for (const auto& entry : want)
        largest = std::max(largest, entry.second.size());
    ASSERT_GT(largest, 2u);
    TempDir out;
    const rlim_t limit = largest / 2;
    const ToolRun r = runTool({"export", GetParam(), out.path, "--manifest", Manifest}, "", [limit] {
        const rlimit l{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &l);
        std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    });
    EXPECT_EQ(r.status, 1);
    const std::string reason = std::string("cannot be written: ") + std::strerror(EFBIG);
    EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
    const std::set<std::string> there = entries(out.path);
    EXPECT_LT(there.size(), want.size());
    for (const std::string& name : there) {
        ASSERT_EQ(want.count(name), 1u) << name << " is not a file export writes";
        EXPECT_TRUE(readFile(out.file(name)) == want.at(name)) << name << " is not whole";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ExportWrites, ::testing::Values("--text", "--html"),
                         [](const auto& test) { return std::string(test.param).substr(2); });

// A file that cannot be written whole leaves what stood under its name, no
// temporary beside it, and says why as the system does.
TEST(WriteWholeFile, AFailedWriteLeavesTheFolderAsItWasAndSaysWhy)
{
    if (!fileExists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // 8192 bytes go out, the rest meets a full device
    auto fillsTheDisk = [](int fd) {
        const std::string part(8192, 'p');
        if (::write(fd, part.data(), part.size()) != static_cast<ssize_t>(part.size()))
            return false;
        const int full = ::open("/dev/full", O_WRONLY);
        const bool whole = ::write(full, part.data(), part.size()) == static_cast<ssize_t>(part.size());
        const int error = errno;
        ::close(full);
        errno = error;
        return whole;
    };
    auto writes = [](int fd) { return ::write(fd, "new\n", 4) == 4; };
    struct Case {
        const char* name;
        std::string file;
        std::function<bool(int)> fill;
        int error;
    };
    const Case cases[] = {
        {"FullDisk", "page.txt", fillsTheDisk, ENOSPC},
        {"NameTooLong", std::string(NAME_MAX + 1, 'n'), writes, ENAMETOOLONG},
    };
    for (const Case& c : cases) {
        TempDir dir;
        ASSERT_TRUE(writeWholeFile(dir.file("page.txt"), "before\n"));
        std::string why;
        EXPECT_FALSE(writeWholeFileWith(dir.file(c.file), c.fill, &why)) << c.name;
        EXPECT_EQ(why, std::strerror(c.error)) << c.name;
        EXPECT_EQ(entries(dir.path), std::set<std::string>{"page.txt"}) << c.name;
        EXPECT_TRUE(readFile(dir.file("page.txt")) == "before\n") << c.name;
    }
}

}  // namespace

// The issue's shape for the web edition's page, read by the tool's own
// manifest parser: items in key order whatever the manifest's order.
TEST(Outline, TheIssuesShapeAsJsonInKeyOrder)
{
    TempDir dir;
    const std::string out = dir.file("issue.json");
    const ToolRun run = runTool({"outline", "--manifest", "tests/fixtures/content/good/issue.manifest", out});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(out), "{\"intros\":2,\"closings\":3,"
                             "\"introCredits\":[\"\\\"Intro screen 1\\\"\",\"\\\"Intro screen 2\\\"\"],"
                             "\"closingCredits\":[\"\\\"Closing screen 1\\\"\",\"\\\"Closing screen 2\\\"\","
                             "\"\\\"Closing screen 3\\\"\"],\"shows\":\"\",\"sections\":["
                             "{\"key\":\"A\",\"title\":\"Notices\",\"kind\":\"article\",\"items\":[],\"pages\":2},"
                             "{\"key\":\"M\",\"title\":\"Miscellany\",\"kind\":\"menu\",\"shows\":\"\",\"items\":["
                             "{\"key\":\"A\",\"title\":\"Kitchen\",\"kind\":\"submenu\",\"shows\":\"\",\"items\":["
                             "{\"key\":\"A\",\"title\":\"Soup\",\"kind\":\"screen\",\"credits\":\"\\\"Soup\\\"\"},"
                             "{\"key\":\"B\",\"title\":\"Bread\",\"kind\":\"screen\",\"credits\":\"\\\"Bread\\\"\"}]},"
                             "{\"key\":\"B\",\"title\":\"A Story\",\"kind\":\"article\",\"pages\":2},"
                             "{\"key\":\"C\",\"title\":\"An Advertisement\",\"kind\":\"screen\","
                             "\"credits\":\"\\\"An Advertisement\\\"\"}]}]}\n");

    const std::string manifest = dir.file("bad.manifest");
    ASSERT_TRUE(writeWholeFile(manifest, "section A \"Notices\" article notices 2\nbanana\n"));
    const ToolRun bad = runTool({"outline", "--manifest", manifest, dir.file("bad.json")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("bad.manifest:2"), std::string::npos) << bad.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("bad.json")));
}

// The keys each menu picture shows (in the key colour, as drawn, each once)
// and who made each picture: its title, and the artist the style rules name
// when the picture shows the name.
TEST(Outline, TheKeysEachMenuShowsAndWhoMadeEachPicture)
{
    IssueCopy issue(SmallIssueFolder);
    issue.write("style-rules.txt", "artist Bread\n");
    TempDir dir;
    const std::string out = dir.file("issue.json");
    const ToolRun run = runTool({"outline", "--manifest", issue.manifest(), out});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string json = readFile(out);
    for (const char* part : {
             "\"shows\":\"KNRQ\",\"sections\"",                                    // the main menu
             "\"title\":\"Kitchen Table\",\"kind\":\"menu\",\"shows\":\"ABDRQ\"",  // C is live, not shown
             "\"title\":\"The Pantry\",\"kind\":\"submenu\",\"shows\":\"ABRQ\"",
             "\"title\":\"Toast\",\"kind\":\"screen\",\"credits\":\"\\\"Toast\\\" by Bread\"",
             "\"title\":\"Tea\",\"kind\":\"screen\",\"credits\":\"\\\"Tea\\\"\"",
             "\"introCredits\":[\"\\\"Intro screen 1\\\"\",\"\\\"Intro screen 2\\\"\"]",
         })
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;

    // a text that cannot be read is a fault at the line of the manifest that names it, and nothing is written
    std::filesystem::remove(issue.path("k-kitchen-table/a-pantry/b.ans"));
    const ToolRun broken = runTool({"outline", "--manifest", issue.manifest(), dir.file("broken.json")});
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.err.find("b.ans"), std::string::npos) << broken.err;
    EXPECT_FALSE(std::filesystem::exists(dir.file("broken.json")));
}
