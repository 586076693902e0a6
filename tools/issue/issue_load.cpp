/*
 * Turns a manifest into a filled issue plan. The manifest is parsed first, then the texts it names
 * are loaded in its own order, article pages being looked up in their folders, and at the end
 * sections and items are sorted by key. Faults pile up in one list while the reading goes on, so
 * one run shows as many as it can. The IssueReading is told of keys and texts along the way,
 * before the sorting of the list they stand in.
 */
#include "tools/issue/issue_load.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "tools/issue/plan_walk.h"
#include "tools/issue/text_fields.h"

namespace fs = std::filesystem;

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string sectionName(const PlannedSection& s) { return "section " + s.key + " " + quoted(s.title); }

std::string itemName(const PlannedItem& it)
{
    const char* kind = it.kind == PlannedItemKind::Article   ? "article "
                       : it.kind == PlannedItemKind::Submenu ? "submenu "
                                                             : "screen ";
    return kind + it.key + (it.title.empty() ? "" : " " + quoted(it.title));
}

// Fills t.text from the file at t.path and tells reading of it. A file that is not found leaves
// the text empty and is not told to reading, so textRead never sees a text without its file.
// Faults that loadIssueText adds for a file it did find do not stop the text from being kept.
void loadText(PlannedText& t, const Masthead& masthead, const std::string& manifest, const std::string& role,
              TextRules rules, IssueReading& reading, Faults& faults)
{
    // The flag is true for TextRules::Screen alone; savable pages and help texts pass false.
    const TextFile file = loadIssueText(t.path, masthead, rules == TextRules::Screen, faults);
    if (!file.found) {
        // told at the manifest's line that names it, where the editor mends it
        faults.push_back(
            {manifest, t.line, t.column, "the file " + t.path + " is missing or cannot be read (" + role + ")"});
        return;
    }
    t.text = file.bytes;
    reading.textRead(t, role, rules, faults);
}

// The page number of a file called page-<digits>.txt or page-<digits>.ans, or 0.
int pageNumber(const std::string& name)
{
    const std::string prefix = "page-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::size_t dot = name.rfind('.');
    // No dot, or no digits before it: page-.txt has its dot at 5, the length of the prefix.
    if (dot == std::string::npos || dot == prefix.size())
        return 0;
    const std::string ext = name.substr(dot);
    if (ext != ".txt" && ext != ".ans")
        return 0;
    // Leading zeros are taken, so page-007.ans gives 7, the same page as page-7.txt. page-0.txt
    // gives 0 and so does not count as a page.
    long n = 0;
    for (std::size_t i = prefix.size(); i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        n = n * 10 + (name[i] - '0');
        // Tested at each digit, so n cannot overflow however long the name is; 32767 is also the
        // highest page count the manifest takes.
        if (n > 32767)
            return 0;
    }
    return static_cast<int>(n);
}

// Finds the page files of an article by name, puts them in number order and loads them.
// Duplicates, gaps and a wrong count are told as faults, but the pages that are there are still
// loaded, so their own faults show in the same run. savable picks the rules: true for an article
// in a menu, false for a section that is itself an article.
void loadArticle(PlannedArticle& a, const Masthead& masthead, const std::string& manifest, const std::string& owner,
                 bool savable, IssueReading& reading, Faults& faults)
{
    // With an error code is_directory does not throw; a path that cannot be examined counts as
    // missing.
    std::error_code ec;
    if (!fs::is_directory(a.path, ec)) {
        faults.push_back(
            {manifest, a.line, a.column, "the article's directory " + a.path + " is missing (" + owner + ")"});
        return;
    }
    // Ordered by number, because a directory is listed in no particular order.
    std::map<int, std::vector<std::string>> byNumber;
    for (fs::directory_iterator it(a.path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const int n = pageNumber(name);
        if (n > 0)
            byNumber[n].push_back(name);
    }
    // Set either when the folder could not be opened or when a step through it failed; the loop
    // ends in both cases, so it is tested once here.
    if (ec) {
        faults.push_back({a.path, 0, 0, "the article's directory cannot be read (" + owner + ")"});
        return;
    }
    int expected = 1;
    for (auto& [n, names] : byNumber) {
        // Sorted so that the file chosen is the same on each run: of page-3.ans and page-3.txt the
        // .ans file becomes the page, and the other is not loaded.
        std::sort(names.begin(), names.end());
        if (names.size() > 1) {
            faults.push_back({a.path, 0, 0,
                              "the files " + names[0] + " and " + names[1] + " are both page " + std::to_string(n) +
                                  " (" + owner + ")"});
        }
        // With page-1, page-2 and page-4, expected is 3 when n is 4: page 3 is told as missing and
        // expected moves on to 5.
        for (; expected < n; ++expected) {
            faults.push_back({a.path, 0, 0,
                              "page " + std::to_string(expected) +
                                  " is missing: page files are numbered page-1, page-2, ... without gaps (" + owner +
                                  ")"});
        }
        expected = n + 1;
        PlannedText page;
        page.file = (fs::path(a.dir) / names[0]).string();
        page.path = (fs::path(a.path) / names[0]).string();
        // A page has no manifest line of its own, so its faults are told at the article's.
        page.line = a.line;
        a.pages.push_back(std::move(page));
    }
    // Counts page numbers, not files: two files for one number are one page here.
    const int found = static_cast<int>(a.pages.size());
    if (found != a.pageCount) {
        faults.push_back({manifest, a.line, 0,
                          "the manifest gives " + std::to_string(a.pageCount) + " pages for " + owner + ", but " +
                              a.path + " holds " + std::to_string(found) + " page files"});
    }
    for (int i = 0; i < found; ++i) {
        // The place among the pages found, not the number in the file name: after a gap at 3,
        // page-4.txt is page 3 of 3.
        const std::string role = "page " + std::to_string(i + 1) + " of " + std::to_string(found) + " of " + owner;
        loadText(a.pages[i], masthead, manifest, role, savable ? TextRules::SavablePage : TextRules::Screen, reading,
                 faults);
    }
}

// Compares byte by byte, so capitals come before small letters and "10" before "9".
bool keyLess(const std::string& a, const std::string& b) { return a < b; }

// Loads the items of one menu, going into submenus by recursion, and sorts them last. Keys are met
// in the manifest's order, with the address of the list standing for the menu.
void loadItems(std::vector<PlannedItem>& items, const Masthead& masthead, const std::string& owner,
               const std::string& manifest, IssueReading& reading, Faults& faults)
{
    for (PlannedItem& it : items) {
        const std::string name = itemName(it) + " of " + owner;
        reading.keyMet(it.key, name, &items, it.line, faults);
        switch (it.kind) {
        case PlannedItemKind::Screen:
            loadText(it.screen, masthead, manifest, name, TextRules::Screen, reading, faults);
            break;
        case PlannedItemKind::Article: loadArticle(it.article, masthead, manifest, name, true, reading, faults); break;
        case PlannedItemKind::Submenu:
            loadText(it.screen, masthead, manifest, "the menu picture of " + name, TextRules::Screen, reading, faults);
            if (it.items.empty())
                faults.push_back({manifest, it.line, 0, "the " + name + " has no screens"});
            loadItems(it.items, masthead, name, manifest, reading, faults);
            break;
        }
    }
    // Stable, so items with equal keys keep the manifest's order. The sort moves the items, so a
    // reference kept from textRead may no longer name the same text.
    std::stable_sort(items.begin(), items.end(),
                     [](const PlannedItem& a, const PlannedItem& b) { return keyLess(a.key, b.key); });
}

void requireText(PlannedText& t, const Masthead& masthead, const std::string& entry, const std::string& role,
                 TextRules rules, const std::string& manifest, IssueReading& reading, Faults& faults)
{
    if (t.line == 0) {
        faults.push_back({manifest, 0, 0, "the manifest has no \"" + entry + "\" entry (" + role + ")"});
        return;
    }
    loadText(t, masthead, manifest, role, rules, reading, faults);
}

}  // namespace

bool readIssue(const std::string& manifestPath, IssuePlan& issue, Faults& faults, IssueReading& reading)
{
    // The caller's list may already hold faults; what this reading adds is judged against this
    // count.
    const std::size_t before = faults.size();
    parseManifest(manifestPath, issue, faults);
    if (faults.size() > before && issue.intros.empty() && issue.sections.empty() && issue.mainMenu.line == 0 &&
        issue.closings.empty()) {
        return false;  // nothing readable; do not pile up missing entries
    }
    const std::string& m = issue.manifest;

    const char* const introRole[] = {"the first intro screen", "the second intro screen"};
    if (issue.intros.size() != 2)
        faults.push_back(
            {m, 0, 0, "the manifest names " + std::to_string(issue.intros.size()) + " intro screens; an issue has 2"});
    // introRole has two names; the manifest parser refuses a third intro, which keeps i within it.
    for (std::size_t i = 0; i < issue.intros.size(); ++i)
        loadText(issue.intros[i], issue.masthead, m, introRole[i], TextRules::Screen, reading, faults);
    requireText(issue.mainMenu, issue.masthead, "main-menu", "the main-menu picture", TextRules::Screen, m, reading,
                faults);
    requireText(issue.menuHelp, issue.masthead, "menu-help", "the main menu's help text", TextRules::HelpText, m,
                reading, faults);
    requireText(issue.articleHelp, issue.masthead, "article-help", "the help text of menus and articles",
                TextRules::HelpText, m, reading, faults);
    if (issue.closings.size() != 3)
        faults.push_back(
            {m, 0, 0,
             "the manifest names " + std::to_string(issue.closings.size()) + " closing screens; an issue has 3"});
    for (std::size_t i = 0; i < issue.closings.size(); ++i)
        loadText(issue.closings[i], issue.masthead, m, "closing screen " + std::to_string(i + 1), TextRules::Screen,
                 reading, faults);

    if (issue.sections.empty())
        faults.push_back({m, 0, 0, "the manifest names no section"});
    for (PlannedSection& s : issue.sections) {
        const std::string name = sectionName(s);
        reading.keyMet(s.key, name, nullptr, s.line, faults);
        if (s.isArticle) {
            // The reader cannot save an article that is a whole section, so its pages are held to
            // the screen rules.
            loadArticle(s.article, issue.masthead, m, name, false, reading, faults);
        } else {
            loadText(s.menuPicture, issue.masthead, m, "the menu picture of " + name, TextRules::Screen, reading,
                     faults);
            if (s.items.empty())
                faults.push_back({m, s.line, 0, "the " + name + " has no items"});
            loadItems(s.items, issue.masthead, name, m, reading, faults);
        }
    }
    // Must come before the sort below, since everyTextRead is promised the sections in the
    // manifest's order.
    reading.everyTextRead(issue, faults);
    std::stable_sort(issue.sections.begin(), issue.sections.end(),
                     [](const PlannedSection& a, const PlannedSection& b) { return keyLess(a.key, b.key); });
    reading.inKeyOrder(issue, faults);
    // Compares faultCount of the whole list with that of the entries present at the start, so
    // faults the caller brought along do not make this reading fail.
    return faultCount(faults) == faultCount(Faults(faults.begin(), faults.begin() + static_cast<long>(before)));
}

std::size_t issueBytes(const IssuePlan& issue)
{
    std::size_t n = 0;
    // Adds up bytes, not characters, of the texts as loaded; a text whose file was not found adds
    // 0.
    walkPlan(issue, [&n](const PlannedText& t, const PlanPlace&) { n += t.text.size(); });
    return n;
}

int issueTextCount(const IssuePlan& issue)
{
    int n = 0;
    walkPlan(issue, [&n](const PlannedText&, const PlanPlace&) { ++n; });
    return n;
}
