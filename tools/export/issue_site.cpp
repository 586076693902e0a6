#include "tools/export/issue_site.h"

#include <cstdio>
#include <filesystem>

#include "tools/base/sauce.h"
#include "tools/base/utf8.h"
#include "tools/base/write_file.h"
#include "tools/draw/text_screen.h"
#include "tools/draw/vga_web_font.h"

namespace fs = std::filesystem;

namespace {

constexpr char Magazine[] = "Brisquell Magazine";
constexpr char Index[] = "index.html";
constexpr char MainMenu[] = "main-menu.html";
constexpr char MenuHelp[] = "help-menu.html";
constexpr char ArticleHelp[] = "help-article.html";

std::string lower(const std::string& key)
{
    std::string s = key;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string numbered(const char* stem, std::size_t n) { return stem + std::to_string(n) + ".html"; }

std::string pageFile(const std::string& base, int page, int count)
{
    const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, page);
    return base + "-" + buf + ".html";
}

std::string itemTitle(const PlannedItem& it) { return it.title.empty() ? "item " + it.key : it.title; }

std::string keyed(const std::string& key, const std::string& title) { return "[" + key + "] " + title; }

// Where an item or section opens: its screen, its menu or its first page.
std::string entryFile(const std::string& base, PlannedItemKind kind, const PlannedArticle& article)
{
    return kind == PlannedItemKind::Article ? pageFile(base, 1, static_cast<int>(article.pages.size()))
                                            : base + ".html";
}

std::string sectionEntry(const PlannedSection& s)
{
    const std::string base = lower(s.key);
    return s.isArticle ? entryFile(base, PlannedItemKind::Article, s.article) : base + ".html";
}

class Planner {
public:
    explicit Planner(const IssuePlan& issue) : issue_(issue) {}

    std::vector<SitePage> plan()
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
        add(ArticleHelp, "help of menus and articles", issue_.articleHelp, TextRole::HelpText,
            {{MainMenu, "The main menu"}});
        for (const PlannedSection& s : issue_.sections) {
            const std::string base = lower(s.key);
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
                {{last ? Index : numbered("closing-", i + 2),
                  last ? "[any key] The end: back to the index" : "[any key] The next screen"}});
        }
        return std::move(pages_);
    }

private:
    void add(const std::string& file, const std::string& title, const PlannedText& text, TextRole role,
             std::vector<HtmlLink> links)
    {
        links.push_back({Index, "Index"});
        SitePage p;
        p.file = file;
        p.name = title;
        p.page.title = std::string(Magazine) + ": " + title;
        // A picture's SAUCE record names it and its makers.
        SauceRecord record;
        if (!text.path.empty() && readSauceFile(text.path, record)) {
            p.page.credits = sauceCredits(record);
            if (!record.title.empty())
                p.page.title += ", \"" + utf8FromCp437(record.title) + "\"";
        }
        p.source = &text;
        p.role = role;
        p.page.links = std::move(links);
        p.screen = screenOfText(text.text, role);
        pages_.push_back(std::move(p));
    }

    std::vector<HtmlLink> quitLinks(const char* help)
    {
        return {{help, "[F1] Help"}, {issue_.closings.empty() ? Index : numbered("closing-", 1), "[Q] Quit"}};
    }

    void mainMenu()
    {
        std::vector<HtmlLink> links;
        for (const PlannedSection& s : issue_.sections)
            links.push_back({sectionEntry(s), keyed(s.key, s.title)});
        for (HtmlLink& l : quitLinks(MenuHelp))
            links.push_back(std::move(l));
        add(MainMenu, "main menu", issue_.mainMenu, TextRole::Screen, std::move(links));
    }

    void menu(const std::string& base, const std::string& title, const PlannedText& picture,
              const std::vector<PlannedItem>& items, const std::string& back, const std::string& backLabel)
    {
        const std::string self = base + ".html";
        std::vector<HtmlLink> links;
        for (const PlannedItem& it : items)
            links.push_back({entryFile(base + "-" + lower(it.key), it.kind, it.article), keyed(it.key, itemTitle(it))});
        links.push_back({back, backLabel});
        for (HtmlLink& l : quitLinks(ArticleHelp))
            links.push_back(std::move(l));
        add(self, title, picture, TextRole::Screen, std::move(links));

        for (const PlannedItem& it : items) {
            const std::string itemBase = base + "-" + lower(it.key);
            const std::string name = title + ": " + itemTitle(it);
            switch (it.kind) {
            case PlannedItemKind::Screen:
                add(itemBase + ".html", name, it.screen, TextRole::Screen, {{self, "[any key] Back to " + title}});
                break;
            case PlannedItemKind::Article:
                article(itemBase, name, it.article, TextRole::SavablePage, self, title);
                break;
            case PlannedItemKind::Submenu:
                menu(itemBase, name, it.screen, it.items, self, "[R] Back to " + title);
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
            std::vector<HtmlLink> links = {
                {pageFile(base, 1, count), "[B] First page"},
                {pageFile(base, std::max(1, n - 1), count), "[U] Previous page"},
                {last ? back : pageFile(base, n + 1, count),
                 last ? "[D] Next page: back to " + backName : "[D] Next page"},
                {pageFile(base, count, count), "[L] Last page"},
                {back, "[Esc] Back to " + backName},
                {ArticleHelp, "[F1] Help"},
            };
            add(pageFile(base, n, count), title + ", page " + std::to_string(n) + " of " + std::to_string(count),
                a.pages[n - 1], role, std::move(links));
        }
    }

    const IssuePlan& issue_;
    std::vector<SitePage> pages_;
};

std::string link(const std::string& href, const std::string& label)
{
    return "<a href=\"" + htmlEscape(href) + "\">" + htmlEscape(label) + "</a>";
}

std::string pagesNote(const PlannedArticle& a)
{
    const std::size_t n = a.pages.size();
    return " (" + std::to_string(n) + (n == 1 ? " page)" : " pages)");
}

void indexItems(std::string& out, const std::string& base, const std::vector<PlannedItem>& items)
{
    out += "<ul>\n";
    for (const PlannedItem& it : items) {
        const std::string itemBase = base + "-" + lower(it.key);
        out += "<li>" + link(entryFile(itemBase, it.kind, it.article), keyed(it.key, itemTitle(it)));
        if (it.kind == PlannedItemKind::Article)
            out += htmlEscape(pagesNote(it.article));
        if (it.kind == PlannedItemKind::Submenu)
            indexItems(out, itemBase, it.items);
        out += "</li>\n";
    }
    out += "</ul>\n";
}

}  // namespace

std::vector<SitePage> planSite(const IssuePlan& issue) { return Planner(issue).plan(); }

std::string siteIndex(const IssuePlan& issue)
{
    std::string body = "<h1>" + std::string(Magazine) +
                       "</h1>\n<p>Every screen of the issue as its reader shows it on an 80 x 25 DOS "
                       "text screen; the links under each screen lead where its keys lead.</p>\n";
    body += "<h2>Opening</h2>\n<ul>\n";
    for (std::size_t i = 0; i < issue.intros.size(); ++i)
        body += "<li>" + link(numbered("intro-", i + 1), "Intro screen " + std::to_string(i + 1)) + "</li>\n";
    body += "<li>" + link(MainMenu, "Main menu") + "</li>\n</ul>\n";
    body += "<h2>Sections</h2>\n<ul>\n";
    for (const PlannedSection& s : issue.sections) {
        body += "<li>" + link(sectionEntry(s), keyed(s.key, s.title));
        if (s.isArticle)
            body += htmlEscape(pagesNote(s.article));
        else
            indexItems(body, lower(s.key), s.items);
        body += "</li>\n";
    }
    body += "</ul>\n<h2>Help</h2>\n<ul>\n<li>" + link(MenuHelp, "Help of the main menu") + "</li>\n<li>" +
            link(ArticleHelp, "Help of menus and articles") + "</li>\n</ul>\n";
    body += "<h2>Closing</h2>\n<ul>\n";
    for (std::size_t i = 0; i < issue.closings.size(); ++i)
        body += "<li>" + link(numbered("closing-", i + 1), "Closing screen " + std::to_string(i + 1)) + "</li>\n";
    body += "</ul>\n";
    return htmlDocument(std::string(Magazine) + ": index", body, SiteFont);
}

bool writeIssueSite(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written, Faults& faults)
{
    if (!makeFolder(dir, faults))
        return false;
    auto write = [&](const std::string& name, const std::string& bytes) {
        const std::string path = (fs::path(dir) / name).string();
        std::string why;
        if (!writeWholeFile(path, bytes, &why)) {
            faults.push_back({path, 0, 0, "cannot be written: " + why});
            return false;
        }
        written.push_back(name);
        return true;
    };
    // the VGA's font once, beside the pages that draw with it
    if (!write(SiteFont, vgaTrueTypeFont()) || !write(Index, siteIndex(issue)))
        return false;
    for (SitePage& p : planSite(issue)) {
        p.page.font = SiteFont;
        if (!write(p.file, screenHtml(p.screen, p.page)))
            return false;
    }
    return true;
}
