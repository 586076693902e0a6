/*
 * Builds the list of screens in one pass over a plan whose texts are loaded, drawing each text and
 * giving it a stem and its leads. ScreenListing appends to one vector through add(), so the order
 * of calls is the order of the result; menu() calls itself for submenus and article() for pages.
 * Leads name screens by stem, often before those screens are added, so both sides build their
 * stems with the same helpers. Change the form of a stem in the helper, or leads would point to no
 * screen.
 */
#include "tools/issue/screen_list.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr char MainMenu[] = "main-menu";
constexpr char MenuHelp[] = "help-menu";
constexpr char ArticleHelp[] = "help-article";

// Changes A to Z and leaves other bytes alone. Keys that differ only in case, such as A and a,
// give the same stem.
std::string lower(const std::string& key)
{
    std::string s = key;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string numbered(const char* stem, std::size_t n) { return stem + std::to_string(n); }

// Pads the page to the width of count, with at least two digits: page 3 of 34 under f-b is f-b-03,
// and of 120 it is f-b-003. Callers must pass the same count throughout an article, or its stems
// would not match.
std::string pageStem(const std::string& base, int page, int count)
{
    const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, page);
    return base + "-" + buf;
}

std::string firstPage(const std::string& base, const PlannedArticle& a)
{
    // Counts the pages loaded, not the manifest's pageCount, as article() does, so both pad alike.
    return pageStem(base, 1, static_cast<int>(a.pages.size()));
}

// The screens in the reader's order, each with where its keys lead.
class ScreenListing {
public:
    explicit ScreenListing(const IssuePlan& issue) : issue_(issue) {}

    // To be called once: the result is moved out of screens_ at the end.
    std::vector<IssueScreen> screens()
    {
        const std::size_t intros = issue_.intros.size();
        for (std::size_t i = 0; i < intros; ++i) {
            const bool last = i + 1 == intros;
            add(numbered("intro-", i + 1), "intro screen " + std::to_string(i + 1), issue_.intros[i], TextRole::Screen,
                {{last ? MainMenu : numbered("intro-", i + 2),
                  last ? "[any key] The main menu" : "[any key] The next screen"}});
        }
        mainMenu();
        add(MenuHelp, "help of the main menu", issue_.menuHelp, TextRole::HelpText,
            {{MainMenu, "[any key] Back to the main menu"}});
        // Many screens open this help, but a lead names one fixed stem, so it goes to the main
        // menu.
        add(ArticleHelp, "help of menus and articles", issue_.articleHelp, TextRole::HelpText,
            {{MainMenu, "The main menu"}});
        for (const PlannedSection& s : issue_.sections) {
            const std::string base = sectionStem(s);
            if (s.isArticle)
                article(base, s.title, s.article, TextRole::PicturePage, MainMenu, "the main menu");
            else
                menu(base, s.title, s.menuPicture, s.items, MainMenu, "[R] The main menu");
        }
        const std::size_t closings = issue_.closings.size();
        for (std::size_t i = 0; i < closings; ++i) {
            const bool last = i + 1 == closings;
            add(numbered("closing-", i + 1), "closing screen " + std::to_string(i + 1), issue_.closings[i],
                TextRole::Screen,
                {{last ? "" : numbered("closing-", i + 2),
                  last ? "[any key] The end: back to the index" : "[any key] The next screen"}});
        }
        return std::move(screens_);
    }

private:
    void add(const std::string& stem, const std::string& name, const PlannedText& text, TextRole role,
             std::vector<ScreenLead> leads)
    {
        IssueScreen s;
        s.stem = stem;
        s.name = name;
        // Keeps the address, so text must be part of the plan and not a temporary.
        s.source = &text;
        s.role = role;
        s.leads = std::move(leads);
        s.screen = unwatchedScreen(text.text, role);
        screens_.push_back(std::move(s));
    }

    // The last two leads of a menu. With no closing screens, Q gets an empty stem, which leaves
    // the issue.
    std::vector<ScreenLead> quitLeads(const char* help)
    {
        return {{help, "[F1] Help"}, {issue_.closings.empty() ? "" : numbered("closing-", 1), "[Q] Quit"}};
    }

    void mainMenu()
    {
        std::vector<ScreenLead> leads;
        for (const PlannedSection& s : issue_.sections)
            leads.push_back({sectionEntry(s), keyed(s.key, s.title)});
        for (ScreenLead& l : quitLeads(MenuHelp))
            leads.push_back(std::move(l));
        add(MainMenu, "main menu", issue_.mainMenu, TextRole::Screen, std::move(leads));
    }

    // Adds the menu itself, then what its items open. A submenu goes through the same method with
    // the item's stem as base: item B of submenu f-a becomes f-a-b, and R in f-a leads back to f.
    void menu(const std::string& base, const std::string& title, const PlannedText& picture,
              const std::vector<PlannedItem>& items, const std::string& back, const std::string& backLabel)
    {
        std::vector<ScreenLead> leads;
        for (const PlannedItem& it : items)
            leads.push_back({itemEntry(itemStem(base, it), it), keyed(it.key, itemTitle(it))});
        leads.push_back({back, backLabel});
        for (ScreenLead& l : quitLeads(ArticleHelp))
            leads.push_back(std::move(l));
        add(base, title, picture, TextRole::Screen, std::move(leads));

        for (const PlannedItem& it : items) {
            const std::string itemBase = itemStem(base, it);
            // Passed on as the title of a submenu or article, so names grow with depth: "Fillers:
            // The Brisquell Kitchen: Midnight Modem Chili".
            const std::string name = title + ": " + itemTitle(it);
            switch (it.kind) {
            case PlannedItemKind::Screen:
                add(itemBase, name, it.screen, TextRole::Screen, {{base, "[any key] Back to " + title}});
                break;
            case PlannedItemKind::Article:
                article(itemBase, name, it.article, TextRole::SavablePage, base, title);
                break;
            case PlannedItemKind::Submenu:
                menu(itemBase, name, it.screen, it.items, base, "[R] Back to " + title);
                break;
            }
        }
    }

    void article(const std::string& base, const std::string& title, const PlannedArticle& a, TextRole role,
                 const std::string& back, const std::string& backName)
    {
        const int count = static_cast<int>(a.pages.size());
        for (int n = 1; n <= count; ++n) {
            const bool last = n == count;
            std::vector<ScreenLead> leads = {
                {pageStem(base, 1, count), "[B] First page"},
                {pageStem(base, std::max(1, n - 1), count), "[U] Previous page"},
                {last ? back : pageStem(base, n + 1, count),
                 last ? "[D] Next page: back to " + backName : "[D] Next page"},
                {pageStem(base, count, count), "[L] Last page"},
                {back, "[Esc] Back to " + backName},
                {ArticleHelp, "[F1] Help"},
            };
            add(pageStem(base, n, count), title + ", page " + std::to_string(n) + " of " + std::to_string(count),
                a.pages[n - 1], role, std::move(leads));
        }
    }

    const IssuePlan& issue_;
    std::vector<IssueScreen> screens_;
};

}  // namespace

std::vector<IssueScreen> issueScreens(const IssuePlan& issue) { return ScreenListing(issue).screens(); }

std::string sectionStem(const PlannedSection& s) { return lower(s.key); }

std::string sectionEntry(const PlannedSection& s)
{
    const std::string base = sectionStem(s);
    return s.isArticle ? firstPage(base, s.article) : base;
}

std::string itemEntry(const std::string& base, const PlannedItem& it)
{
    return it.kind == PlannedItemKind::Article ? firstPage(base, it.article) : base;
}

std::string itemStem(const std::string& menu, const PlannedItem& it) { return menu + "-" + lower(it.key); }

std::string itemTitle(const PlannedItem& it) { return it.title.empty() ? "item " + it.key : it.title; }

// Shows the key as written, while stems have it in lower case: F gives "[F] Fillers" here and the
// stem f.
std::string keyed(const std::string& key, const std::string& title) { return "[" + key + "] " + title; }
