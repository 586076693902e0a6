#include "tools/units/issue_writer.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "tools/base/write_file.h"

namespace fs = std::filesystem;

namespace {

constexpr std::size_t LiteralWidth = 96;  // characters of escaped text in one source line

std::string lower(const std::string& key) { return std::string(1, static_cast<char>(std::tolower(key[0]))); }

std::string twoDigits(int n)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string withCommas(std::size_t n)
{
    std::string s = std::to_string(n);
    for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
        s.insert(static_cast<std::size_t>(i), ",");
    return s;
}

std::string sectionUnit(const PlannedSection& s) { return "issue_section_" + lower(s.key) + ".cpp"; }
std::string submenuUnit(const PlannedSection& s, const PlannedItem& it)
{
    return "issue_submenu_" + lower(s.key) + lower(it.key) + ".cpp";
}
std::string sectionSymbol(const PlannedSection& s)
{
    return "issueSection" + s.key + (s.isArticle ? "Article" : "Menu");
}
std::string submenuSymbol(const PlannedSection& s, const PlannedItem& it) { return "issueSubmenu" + s.key + it.key; }

const char* const Banner = "// Built by brisquell-content from the issue's manifest and texts.\n"
                           "// Do not edit: change the texts under content/ and build again.\n";

// One text as a named array, with its source file and size in a comment and
// a check of its size.
std::string textDefinition(const std::string& declPrefix, const std::string& name, const PlannedText& t)
{
    std::string out = "// " + t.file + ", " + withCommas(t.text.size()) + " bytes\n";
    out += declPrefix + "const char " + name + "[] =\n" + cppLiteral(t.text, "    ") + ";\n";
    out += "static_assert(sizeof " + name + " == " + std::to_string(t.text.size() + 1) + ");\n";
    return out;
}

// An article's page table with its count beside it (the pages declared
// ahead, defined after), the article, and then its pages.
std::string articleTable(const std::string& prefix, const PlannedArticle& a)
{
    const int n = static_cast<int>(a.pages.size());
    std::string out;
    for (int i = 0; i < n; ++i)
        out += "extern const char " + prefix + "Page" + twoDigits(i + 1) + "[];\n";
    out += "const ScreenText " + prefix + "Pages[] = {";
    for (int i = 0; i < n; ++i)
        out += (i % 6 == 0 ? "\n    " : " ") + prefix + "Page" + twoDigits(i + 1) + ",";
    out += "\n};\n";
    out += "constexpr std::int16_t " + prefix + "PageCount = " + std::to_string(n) + ";\n";
    return out;
}

std::string articleObject(const std::string& decl, const std::string& prefix, bool savable)
{
    return decl + " = {" + prefix + "Pages, " + prefix + "PageCount, " + (savable ? "true" : "false") + "};\n\n";
}

std::string articlePages(const std::string& prefix, const PlannedArticle& a)
{
    std::string out;
    for (std::size_t i = 0; i < a.pages.size(); ++i)
        out += textDefinition("", prefix + "Page" + twoDigits(static_cast<int>(i) + 1), a.pages[i]) + "\n";
    return out;
}

std::string itemKind(const PlannedItem& it)
{
    switch (it.kind) {
    case PlannedItemKind::Screen: return "ScreenItem";
    case PlannedItemKind::Article: return "ArticleItem";
    case PlannedItemKind::Submenu: return "SubmenuItem";
    }
    return {};
}

std::string charLiteral(const std::string& key) { return "'" + key + "'"; }

// The items of a menu: their texts in key order, then the item table and
// the menu itself under menuDecl.
std::string menuDefinition(const PlannedSection& s, const PlannedText& picture, const std::vector<PlannedItem>& items,
                           const std::string& menuDecl, const std::string& title)
{
    std::string out = "namespace {\n\n";
    out += textDefinition("", "menuScreen", picture) + "\n";
    for (const PlannedItem& it : items) {
        const std::string p = "item" + it.key;
        const std::string head = "// " + it.key + (it.title.empty() ? "" : " \"" + it.title + "\"") + "\n";
        if (it.kind == PlannedItemKind::Article) {
            out += head;
            out += articleTable(p, it.article) + articleObject("const Article " + p + "Article", p, true) +
                   articlePages(p, it.article);
        } else if (it.kind == PlannedItemKind::Screen) {
            out += head + textDefinition("", p + "Screen", it.screen) + "\n";
        }
    }
    out += "const MenuItem items[] = {\n";
    for (const PlannedItem& it : items) {
        const std::string p = "item" + it.key;
        out += "    {" + charLiteral(it.key) + ", " + itemKind(it) + ", ";
        out += it.kind == PlannedItemKind::Article ? "&" + p + "Article, " : "nullptr, ";
        out += it.kind == PlannedItemKind::Screen ? p + "Screen, " : "nullptr, ";
        out += it.kind == PlannedItemKind::Submenu ? "&" + submenuSymbol(s, it) : "nullptr";
        out += "},\n";
    }
    out += "};\n\n}  // namespace\n\n";
    out += "// " + title + "\n";
    out += "constinit " + menuDecl + " = {menuScreen, items, " + std::to_string(items.size()) + "};\n";
    return out;
}

std::string unitsHeader(const IssuePlan& issue)
{
    std::string out = Banner;
    out += "// What the units of the issue give each other.\n#pragma once\n#include \"content/issue.h\"\n\n";
    for (const PlannedSection& s : issue.sections) {
        out += std::string("extern const ") + (s.isArticle ? "Article " : "Menu ") + sectionSymbol(s) + ";\n";
        for (const PlannedItem& it : s.items) {
            if (it.kind == PlannedItemKind::Submenu)
                out += "extern const Menu " + submenuSymbol(s, it) + ";\n";
        }
    }
    for (std::size_t i = 0; i < issue.closings.size(); ++i)
        out += "extern const char issueClosing" + std::to_string(i + 1) + "[];\n";
    return out;
}

std::string unitHead(const std::string& what)
{
    return std::string(Banner) + "// " + what + "\n#include <cstdint>\n\n#include \"issue_units.h\"\n\n";
}

std::string sectionSource(const PlannedSection& s)
{
    const std::string title = "Section " + s.key + ", \"" + s.title + "\"";
    std::string out = unitHead(title + ".");
    if (s.isArticle) {
        out += "namespace {\n\n" + articleTable("article", s.article) + "\n}  // namespace\n\n";
        out += articleObject("constinit const Article " + sectionSymbol(s), "article", false);
        out += "namespace {\n\n" + articlePages("article", s.article) + "}  // namespace\n";
        return out;
    }
    out += menuDefinition(s, s.menuPicture, s.items, "const Menu " + sectionSymbol(s), title);
    return out;
}

std::string submenuSource(const PlannedSection& s, const PlannedItem& sub)
{
    const std::string title = "Submenu " + sub.key + (sub.title.empty() ? "" : " \"" + sub.title + "\"") +
                              " of section " + s.key + ", \"" + s.title + "\"";
    std::string out = unitHead(title + ".");
    out += menuDefinition(s, sub.screen, sub.items, "const Menu " + submenuSymbol(s, sub), title);
    return out;
}

std::string frontSource(const IssuePlan& issue)
{
    std::string out = unitHead("The issue: intro screens, main-menu picture, help texts, sections.");
    out += "namespace {\n\n";
    for (std::size_t i = 0; i < issue.intros.size(); ++i)
        out += textDefinition("", "intro" + std::to_string(i + 1), issue.intros[i]) + "\n";
    out += textDefinition("", "mainMenuScreen", issue.mainMenu) + "\n";
    out += textDefinition("", "menuHelpText", issue.menuHelp) + "\n";
    out += textDefinition("", "articleHelpText", issue.articleHelp) + "\n";
    out += "const Section sections[] = {\n";
    for (const PlannedSection& s : issue.sections) {
        out += "    {" + charLiteral(s.key) + ",\n" + cppLiteral(s.title, "        ") + ",\n        ";
        if (s.isArticle)
            out += "ArticleSection, nullptr, &" + sectionSymbol(s) + "},\n";
        else
            out += "MenuSection, &" + sectionSymbol(s) + ", nullptr},\n";
    }
    out += "};\n\n";
    out += "constinit const Issue issue = {\n    {intro1, intro2},\n    mainMenuScreen,\n    sections,\n    " +
           std::to_string(issue.sections.size()) +
           ",\n    menuHelpText,\n    articleHelpText,\n    {issueClosing1, issueClosing2, issueClosing3},\n};\n\n";
    out += "}  // namespace\n\nconst Issue& theIssue() { return issue; }\n";
    return out;
}

std::string closingSource(const IssuePlan& issue)
{
    std::string out = unitHead("The closing screens.");
    for (std::size_t i = 0; i < issue.closings.size(); ++i)
        out += textDefinition("", "issueClosing" + std::to_string(i + 1), issue.closings[i]) + "\n";
    return out;
}

std::string unitSource(const IssuePlan& issue, const IssueUnit& u)
{
    switch (u.kind) {
    case IssueUnit::Header: return unitsHeader(issue);
    case IssueUnit::Front: return frontSource(issue);
    case IssueUnit::Closing: return closingSource(issue);
    case IssueUnit::Section: return sectionSource(*u.section);
    case IssueUnit::Submenu: return submenuSource(*u.section, *u.submenu);
    }
    return {};
}

bool writeFile(const fs::path& path, const std::string& content, Faults& faults)
{
    std::string why;
    if (writeWholeFile(path.string(), content, &why))
        return true;
    faults.push_back({path.string(), 0, 0, "cannot write this generated file: " + why});
    return false;
}

}  // namespace

std::string cppLiteral(const std::string& bytes, const std::string& indent)
{
    std::string out;
    std::string line;
    auto flush = [&] {
        out += indent + "\"" + line + "\"\n";
        line.clear();
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\n') {
            line += "\\n";
            if (i + 1 < bytes.size())
                flush();
            continue;
        }
        if (b == '"' || b == '\\') {
            line += '\\';
            line += static_cast<char>(b);
        } else if (b >= 0x20 && b <= 0x7E) {
            line += static_cast<char>(b);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", b);
            line += buf;
        }
        if (line.size() >= LiteralWidth && b != 0x1B && i + 1 < bytes.size() && bytes[i + 1] != '\n')
            flush();
    }
    flush();
    out.pop_back();  // the caller ends the statement
    return out;
}

std::vector<IssueUnit> issueUnits(const IssuePlan& issue)
{
    std::vector<IssueUnit> units = {{"issue_units.h", IssueUnit::Header, nullptr, nullptr},
                                    {"issue_front.cpp", IssueUnit::Front, nullptr, nullptr},
                                    {"issue_closing.cpp", IssueUnit::Closing, nullptr, nullptr}};
    for (const PlannedSection& s : issue.sections) {
        units.push_back({sectionUnit(s), IssueUnit::Section, &s, nullptr});
        for (const PlannedItem& it : s.items) {
            if (it.kind == PlannedItemKind::Submenu)
                units.push_back({submenuUnit(s, it), IssueUnit::Submenu, &s, &it});
        }
    }
    return units;
}

bool writeIssueUnits(const IssuePlan& issue, const std::string& outDir, Faults& faults)
{
    const fs::path dir(outDir);
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        faults.push_back({outDir, 0, 0, "is no folder; the units are not written"});
        return false;
    }
    bool ok = true;
    for (const IssueUnit& u : issueUnits(issue))
        ok = writeFile(dir / u.name, unitSource(issue, u), faults) && ok;
    return ok;
}
