/*
 * Writes the issue as linked HTML pages: the font and the index first, then one page for each
 * screen. The list of screens supplies the page names and the leads that become links, while the
 * index walks the issue plan itself and builds the same names from stems. Both ways must agree on
 * the stems, or links of the index would lead nowhere.
 */
#include "tools/export/issue_site.h"

#include <cstdio>
#include <filesystem>

#include "tools/base/sauce.h"
#include "tools/base/utf8.h"
#include "tools/base/write_file.h"
#include "tools/draw/vga_web_font.h"
#include "tools/issue/screen_list.h"

namespace fs = std::filesystem;

namespace {

constexpr char Magazine[] = "Brisquell Magazine";
constexpr char Index[] = "index.html";

std::string html(const std::string& stem) { return stem + ".html"; }

// The page of one screen: its title (with its picture's SAUCE title), who
// drew it, and its keys as links, the index last.
HtmlPage sitePage(const IssueScreen& s)
{
    HtmlPage page;
    page.title = std::string(Magazine) + ": " + s.name;
    // A picture's SAUCE record names it and its makers.
    SauceRecord record;
    // A screen may have no source, or one without a path; such a page simply goes without credits
    // and picture title.
    if (s.source && !s.source->path.empty() && readSauceFile(s.source->path, record)) {
        page.credits = sauceCredits(record);
        if (!record.title.empty())
            page.title += ", \"" + utf8FromCp437(record.title) + "\"";
    }
    for (const ScreenLead& l : s.leads)
        page.links.push_back({l.to.empty() ? Index : html(l.to), l.label});
    page.links.push_back({Index, "Index"});
    return page;
}

// Both parts are escaped, so that a title with & or < stays text and a quote cannot end the href
// early.
std::string link(const std::string& href, const std::string& label)
{
    return "<a href=\"" + htmlEscape(href) + "\">" + htmlEscape(label) + "</a>";
}

std::string pagesNote(const PlannedArticle& a)
{
    const std::size_t n = a.pages.size();
    return " (" + std::to_string(n) + (n == 1 ? " page)" : " pages)");
}

// Calls itself for submenus. The stem of the item is handed down as the base, so the names of
// deeper items are built on those of the menus above them.
void indexItems(std::string& out, const std::string& base, const std::vector<PlannedItem>& items)
{
    out += "<ul>\n";
    for (const PlannedItem& it : items) {
        const std::string itemBase = itemStem(base, it);
        out += "<li>" + link(html(itemEntry(itemBase, it)), keyed(it.key, itemTitle(it)));
        if (it.kind == PlannedItemKind::Article)
            out += htmlEscape(pagesNote(it.article));
        // The inner list is written before the item is closed, so it nests inside its menu's
        // entry.
        if (it.kind == PlannedItemKind::Submenu)
            indexItems(out, itemBase, it.items);
        out += "</li>\n";
    }
    out += "</ul>\n";
}

}  // namespace

std::string siteIndex(const IssuePlan& issue)
{
    std::string body = "<h1>" + std::string(Magazine) +
                       "</h1>\n<p>Every screen of the issue as its reader shows it on an 80 x 25 DOS "
                       "text screen; the links under each screen lead where its keys lead.</p>\n";
    body += "<h2>Opening</h2>\n<ul>\n";
    // The file names count from 1, as the labels do: the first intro is intro-1.html. These names
    // are spelled out here, so a change of the stems in the screen list needs the same change in
    // this function.
    for (std::size_t i = 0; i < issue.intros.size(); ++i)
        body +=
            "<li>" + link(html("intro-" + std::to_string(i + 1)), "Intro screen " + std::to_string(i + 1)) + "</li>\n";
    body += "<li>" + link(html("main-menu"), "Main menu") + "</li>\n</ul>\n";
    body += "<h2>Sections</h2>\n<ul>\n";
    for (const PlannedSection& s : issue.sections) {
        // The link goes to the section's entry page, but the items below are named from its stem.
        body += "<li>" + link(html(sectionEntry(s)), keyed(s.key, s.title));
        if (s.isArticle)
            body += htmlEscape(pagesNote(s.article));
        else
            indexItems(body, sectionStem(s), s.items);
        body += "</li>\n";
    }
    body += "</ul>\n<h2>Help</h2>\n<ul>\n<li>" + link(html("help-menu"), "Help of the main menu") + "</li>\n<li>" +
            link(html("help-article"), "Help of menus and articles") + "</li>\n</ul>\n";
    body += "<h2>Closing</h2>\n<ul>\n";
    for (std::size_t i = 0; i < issue.closings.size(); ++i)
        body += "<li>" + link(html("closing-" + std::to_string(i + 1)), "Closing screen " + std::to_string(i + 1)) +
                "</li>\n";
    body += "</ul>\n";
    return htmlDocument(std::string(Magazine) + ": index", body, SiteFont);
}

bool writeIssueSite(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written, Faults& faults)
{
    if (!makeFolder(dir, faults))
        return false;
    // Gives false after noting the fault, and the callers stop there. Files already written stay
    // in the folder, with their names in written.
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
    for (const IssueScreen& s : issueScreens(issue)) {
        HtmlPage page = sitePage(s);
        // Only the file's name, as the font lies in the same folder as the pages.
        page.font = SiteFont;
        if (!write(html(s.stem), screenHtml(s.screen, page)))
            return false;
    }
    return true;
}
