/*
 * Loads an issue's manifest and the texts it names into one IssuePlan, gathering problems in a
 * shared Faults list instead of stopping at the first. loadIssue drives this: it parses the
 * manifest, loads the single screens, then goes section by section through loadArticle and
 * loadItems, which hand each text to loadText for reading and rule checks. The checks that need
 * the whole plan run last, since they rely on the loaded texts and on the faults found so far.
 * Items and sections are sorted into key order on the way. issueBytes and issueTextCount total up
 * a loaded plan.
 */
#include "tools/checks/issue_check.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "tools/checks/menu_keys.h"
#include "tools/checks/screen_rules.h"
#include "tools/checks/text_rules.h"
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

// Picks the checker in loadText. Articles inside a menu get SavablePage, while an article that is
// itself a section gets Screen, because its pages are drawn like any other screen.
enum class Rules { Screen, SavablePage, HelpText };

// Fills t.text from t.path and checks it. When the file cannot be read, t.text is left alone and
// the fault points at the manifest; faults in the content point at the text file instead.
void loadText(PlannedText& t, const Masthead& masthead, const std::string& manifest, const std::string& role,
              Rules rules, Faults& faults)
{
    const TextFile file = loadIssueText(t.path, masthead, rules == Rules::Screen, faults);
    if (!file.found) {
        // told at the manifest's line that names it, where the editor mends it
        faults.push_back(
            {manifest, t.line, t.column, "the file " + t.path + " is missing or cannot be read (" + role + ")"});
        return;
    }
    // The bytes are kept even if the checks below find faults, so a non-empty text does not mean a
    // good one. checkIssueScreens looks through the faults by path to tell the two apart.
    t.text = file.bytes;
    const TextPlace where{t.path, role};
    switch (rules) {
    case Rules::Screen: checkScreen(t.text, where, faults); break;
    case Rules::SavablePage: checkSavablePage(t.text, where, faults); break;
    case Rules::HelpText: checkHelpText(t.text, where, faults); break;
    }
}

// The page number of a file called page-<digits>.txt or page-<digits>.ans, or 0.
int pageNumber(const std::string& name)
{
    const std::string prefix = "page-";
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    // The last dot starts the extension, so "page-1.2.txt" fails on the dot among its digits.
    // "page-.txt" has its dot right after the prefix and gives 0 as well.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == prefix.size())
        return 0;
    const std::string ext = name.substr(dot);
    if (ext != ".txt" && ext != ".ans")
        return 0;
    // Leading zeros are accepted: "page-07.txt" gives 7, the same as "page-7.txt", which is how
    // two files can claim one page. Since "page-0.txt" gives 0, it counts as no page file.
    long n = 0;
    for (std::size_t i = prefix.size(); i < dot; ++i) {
        if (name[i] < '0' || name[i] > '9')
            return 0;
        n = n * 10 + (name[i] - '0');
        // Tested after each digit, so n stays below 327680 and cannot overflow however long the
        // name is.
        if (n > 32767)
            return 0;
    }
    return static_cast<int>(n);
}

// Finds the page files on disk, puts them in a.pages in number order and loads them. Pages are
// appended, so a.pages has to be empty on entry for the count check to hold. A missing or
// unreadable directory ends the work with one fault and no pages.
void loadArticle(PlannedArticle& a, const Masthead& masthead, const std::string& manifest, const std::string& owner,
                 bool savable, Faults& faults)
{
    std::error_code ec;
    if (!fs::is_directory(a.path, ec)) {
        faults.push_back(
            {manifest, a.line, a.column, "the article's directory " + a.path + " is missing (" + owner + ")"});
        return;
    }
    // Directory entries come in no particular order; the map sorts them by page number and keeps
    // the names that share a number together. Names that pageNumber turns down are passed over
    // without a fault.
    std::map<int, std::vector<std::string>> byNumber;
    for (fs::directory_iterator it(a.path, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const int n = pageNumber(name);
        if (n > 0)
            byNumber[n].push_back(name);
    }
    // A failed increment also ends the loop, so ec has to be looked at here to tell a read error
    // from the normal end.
    if (ec) {
        faults.push_back({a.path, 0, 0, "the article's directory cannot be read (" + owner + ")"});
        return;
    }
    int expected = 1;
    for (auto& [n, names] : byNumber) {
        // Sorting makes the choice among duplicates the same on every run: the first name is the
        // one loaded, and the fault names the first two.
        std::sort(names.begin(), names.end());
        if (names.size() > 1) {
            faults.push_back({a.path, 0, 0,
                              "the files " + names[0] + " and " + names[1] + " are both page " + std::to_string(n) +
                                  " (" + owner + ")"});
        }
        // Tells one fault for each number skipped. With pages 1, 2 and 5, expected is 3 when n is
        // 5, so 3 and 4 are told, and expected then moves on to 6.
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
        // A page has no manifest line of its own, so it takes the article's; loadText needs one
        // for its missing-file fault.
        page.line = a.line;
        a.pages.push_back(std::move(page));
    }
    // Counts distinct page numbers, not files: page-1.txt beside page-1.ans adds one.
    const int found = static_cast<int>(a.pages.size());
    if (found != a.pageCount) {
        faults.push_back({manifest, a.line, 0,
                          "the manifest gives " + std::to_string(a.pageCount) + " pages for " + owner + ", but " +
                              a.path + " holds " + std::to_string(found) + " page files"});
    }
    // Loading waits until the list is complete, because the role text needs the total. The number
    // in it is the position in the list, so after a gap it differs from the number in the file
    // name.
    for (int i = 0; i < found; ++i) {
        const std::string role = "page " + std::to_string(i + 1) + " of " + std::to_string(found) + " of " + owner;
        loadText(a.pages[i], masthead, manifest, role, savable ? Rules::SavablePage : Rules::Screen, faults);
    }
}

// The two members run in parallel by index, and the zero that ends reserved is what stops the loop
// in checkKey. A new letter needs its reason at the same place in the array.
struct KeyRules {
    const char* reserved;    // upper-case letters the reader keeps for itself
    const char* const* why;  // the reason for each, same order
};

const char* const MainMenuWhy[] = {"I quits the reader at once", "Q quits the reader with the closing screens"};
const char* const MenuWhy[] = {"I quits the reader at once", "Q quits the reader with the closing screens",
                               "R goes back from a menu"};
const KeyRules MainMenuKeys{"IQ", MainMenuWhy};
const KeyRules MenuKeys{"IQR", MenuWhy};

// Checks one key; adds it to seen (upper case) when it is a fine letter.
void checkKey(const std::string& key, const std::string& what, const KeyRules& rules, int line,
              const std::string& manifest, std::map<char, int>& seen, Faults& faults)
{
    auto fault = [&](const std::string& m) { faults.push_back({manifest, line, 0, m}); };
    // The length is tested first, so key[0] is not looked at when the key is empty.
    if (key.size() != 1 || !((key[0] >= 'A' && key[0] <= 'Z') || (key[0] >= 'a' && key[0] <= 'z'))) {
        fault("the key \"" + key + "\" of " + what + " is not a letter A to Z");
        return;
    }
    const char upper = key[0] >= 'a' ? static_cast<char>(key[0] - 0x20) : key[0];
    // Reserved letters come before the test for case, so that "q" is told as reserved and its
    // author is not advised to write "Q", which would be refused too.
    for (int i = 0; rules.reserved[i]; ++i) {
        if (rules.reserved[i] == upper) {
            fault("the key " + key + " of " + what + " is reserved: " + rules.why[i] + " (in either case)");
            return;
        }
    }
    if (key[0] != upper) {
        fault("the key " + key + " of " + what + " must be written as an upper-case letter (" + std::string(1, upper) +
              "); its lower case selects it too");
        return;
    }
    // emplace leaves an existing entry as it is, so a third use of a letter still refers to the
    // line of the first.
    auto [it, fresh] = seen.emplace(upper, line);
    if (!fresh)
        fault("the key " + key + " of " + what + " is already used on line " + std::to_string(it->second));
}

// Compares whole strings because a faulty key, empty or several characters long, stays in the plan
// and is sorted with the rest.
bool keyLess(const std::string& a, const std::string& b) { return a < b; }

// Checks and loads one menu's items, calling itself for submenus. The owner's name grows with the
// depth, so a message gives the full path, such as a screen of a submenu of a section.
void loadItems(std::vector<PlannedItem>& items, const Masthead& masthead, const std::string& owner,
               const std::string& manifest, Faults& faults)
{
    // Made anew for each call, so a letter has to be unique within its own menu but may be used
    // again in a submenu.
    std::map<char, int> seen;
    for (PlannedItem& it : items) {
        const std::string name = itemName(it) + " of " + owner;
        checkKey(it.key, name, MenuKeys, it.line, manifest, seen, faults);
        switch (it.kind) {
        case PlannedItemKind::Screen: loadText(it.screen, masthead, manifest, name, Rules::Screen, faults); break;
        case PlannedItemKind::Article: loadArticle(it.article, masthead, manifest, name, true, faults); break;
        case PlannedItemKind::Submenu:
            loadText(it.screen, masthead, manifest, "the menu picture of " + name, Rules::Screen, faults);
            if (it.items.empty())
                faults.push_back({manifest, it.line, 0, "the " + name + " has no screens"});
            loadItems(it.items, masthead, name, manifest, faults);
            break;
        }
    }
    // Sorted after loading, so the faults above come in manifest order. The stable sort keeps
    // items with equal keys in that order too.
    std::stable_sort(items.begin(), items.end(),
                     [](const PlannedItem& a, const PlannedItem& b) { return keyLess(a.key, b.key); });
}

void requireText(PlannedText& t, const Masthead& masthead, const std::string& entry, const std::string& role,
                 Rules rules, const std::string& manifest, Faults& faults)
{
    if (t.line == 0) {
        faults.push_back({manifest, 0, 0, "the manifest has no \"" + entry + "\" entry (" + role + ")"});
        return;
    }
    loadText(t, masthead, manifest, role, rules, faults);
}

std::size_t articleBytes(const PlannedArticle& a)
{
    std::size_t n = 0;
    for (const PlannedText& p : a.pages)
        n += p.text.size();
    return n;
}

// loadItems loads just the parts that belong to an item's kind, so all three sizes can be added
// without asking which kind it is.
std::size_t itemsBytes(const std::vector<PlannedItem>& items)
{
    std::size_t n = 0;
    for (const PlannedItem& it : items)
        n += it.screen.text.size() + articleBytes(it.article) + itemsBytes(it.items);
    return n;
}

// A screen counts one and a submenu counts one for its menu picture, while an article counts its
// pages alone. A submenu with two screens gives 1 + 2 = 3.
int itemsTexts(const std::vector<PlannedItem>& items)
{
    int n = 0;
    for (const PlannedItem& it : items) {
        if (it.kind != PlannedItemKind::Article)
            ++n;
        n += static_cast<int>(it.article.pages.size()) + itemsTexts(it.items);
    }
    return n;
}

}  // namespace

bool loadIssue(const std::string& manifestPath, IssuePlan& issue, Faults& faults)
{
    // The list may already hold the caller's faults; this mark separates them from the ones added
    // here, both for the early exit and for the result.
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
    for (std::size_t i = 0; i < issue.intros.size(); ++i)
        loadText(issue.intros[i], issue.masthead, m, introRole[i], Rules::Screen, faults);
    requireText(issue.mainMenu, issue.masthead, "main-menu", "the main-menu picture", Rules::Screen, m, faults);
    requireText(issue.menuHelp, issue.masthead, "menu-help", "the main menu's help text", Rules::HelpText, m, faults);
    requireText(issue.articleHelp, issue.masthead, "article-help", "the help text of menus and articles",
                Rules::HelpText, m, faults);
    if (issue.closings.size() != 3)
        faults.push_back(
            {m, 0, 0,
             "the manifest names " + std::to_string(issue.closings.size()) + " closing screens; an issue has 3"});
    for (std::size_t i = 0; i < issue.closings.size(); ++i)
        loadText(issue.closings[i], issue.masthead, m, "closing screen " + std::to_string(i + 1), Rules::Screen,
                 faults);

    if (issue.sections.empty())
        faults.push_back({m, 0, 0, "the manifest names no section"});
    std::map<char, int> seen;
    for (PlannedSection& s : issue.sections) {
        const std::string name = sectionName(s);
        checkKey(s.key, name, MainMenuKeys, s.line, m, seen, faults);
        if (s.isArticle) {
            loadArticle(s.article, issue.masthead, m, name, false, faults);
        } else {
            loadText(s.menuPicture, issue.masthead, m, "the menu picture of " + name, Rules::Screen, faults);
            if (s.items.empty())
                faults.push_back({m, s.line, 0, "the " + name + " has no items"});
            loadItems(s.items, issue.masthead, name, m, faults);
        }
    }
    // Has to follow all the loading, since it skips files that already have faults. The sections
    // are still in manifest order at this point, though their items are sorted.
    checkIssueScreens(issue, faults);
    std::stable_sort(issue.sections.begin(), issue.sections.end(),
                     [](const PlannedSection& a, const PlannedSection& b) { return keyLess(a.key, b.key); });
    checkMenuKeys(issue, faults);
    // Compares the count for the whole list with the count for the part that was there on entry,
    // so earlier faults do not make this load fail. That part stays the same as long as new faults
    // go to the end.
    return faultCount(faults) == faultCount(Faults(faults.begin(), faults.begin() + static_cast<long>(before)));
}

std::size_t issueBytes(const IssuePlan& issue)
{
    std::size_t n = issue.mainMenu.text.size() + issue.menuHelp.text.size() + issue.articleHelp.text.size();
    for (const PlannedText& t : issue.intros)
        n += t.text.size();
    for (const PlannedText& t : issue.closings)
        n += t.text.size();
    for (const PlannedSection& s : issue.sections)
        n += s.menuPicture.text.size() + articleBytes(s.article) + itemsBytes(s.items);
    return n;
}

// The 3 stands for the main-menu picture and the two help texts, counted even when absent. Two
// intros, three closings, an article section of 4 pages and a menu section with 2 screens give 5 +
// 3 + 4 + 3 = 15.
int issueTextCount(const IssuePlan& issue)
{
    int n = static_cast<int>(issue.intros.size() + issue.closings.size()) + 3;
    for (const PlannedSection& s : issue.sections) {
        if (!s.isArticle)
            ++n;
        n += static_cast<int>(s.article.pages.size()) + itemsTexts(s.items);
    }
    return n;
}
