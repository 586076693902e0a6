// outline: the issue's shape as JSON, for the web edition's page and its
// tests: the title and masthead line when the manifest gives them, the
// number of intro and closing screens, and every section and item
// with its key, title, kind and page count, in key order as the reader has
// them; for each menu the keys its picture shows ("shows", the letters in
// the key colour, in the order they are drawn), and for each picture (intro,
// single and closing screens) who made it ("credits", as the .ans export
// records them). It is read by the tool's own parser, so the page never
// needs a second one.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/command_args.h"
#include "tools/commands.h"
#include "tools/issue_ansi.h"
#include "tools/issue_check.h"
#include "tools/issue_site.h"
#include "tools/manifest.h"
#include "tools/menu_keys.h"
#include "tools/sauce.h"
#include "tools/style_rules.h"
#include "tools/text_fields.h"
#include "tools/utf8.h"
#include "tools/write_file.h"

namespace {

int usage(const std::string& why)
{
    std::fprintf(stderr, "brisquell-content outline: %s\nusage: brisquell-content outline [--manifest MANIFEST] OUT\n",
                 why.c_str());
    return 2;
}

// A JSON string: quotes, backslashes and control bytes escaped; other bytes
// as the manifest has them (UTF-8).
std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (const char c : s) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", b);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string upper(std::string key)
{
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// The letters a menu picture shows in the key colour, each once, as drawn.
std::string shownKeys(const TextSpec& picture)
{
    std::string keys;
    for (const PictureKey& k : highlightedKeys(picture.text))
        if (keys.find(k.letter) == std::string::npos)
            keys += k.letter;
    return keys;
}

// Who made each picture, by the text it is drawn from.
struct Credits {
    std::vector<std::pair<const TextSpec*, std::string>> of;
    std::string operator()(const TextSpec& text) const
    {
        for (const auto& [source, credits] : of)
            if (source == &text)
                return credits;
        return {};
    }
};

Credits creditsOf(const IssuePlan& issue, const StyleRules& rules)
{
    Credits c;
    for (const SitePage& p : planSite(issue))
        if (p.source && p.role == TextRole::Screen)
            c.of.emplace_back(p.source, sauceCredits(pictureRecord(p, rules)));
    return c;
}

std::string creditsField(const Credits& credits, const TextSpec& text)
{
    const std::string c = credits(text);
    return c.empty() ? std::string() : ",\"credits\":" + quoted(c);
}

std::string creditsList(const Credits& credits, const std::vector<TextSpec>& texts)
{
    std::string out = "[";
    const char* comma = "";
    for (const TextSpec& t : texts) {
        out += comma + quoted(credits(t));
        comma = ",";
    }
    return out + "]";
}

template <typename T> std::vector<const T*> byKey(const std::vector<T>& all)
{
    std::vector<const T*> out;
    for (const T& x : all)
        out.push_back(&x);
    std::stable_sort(out.begin(), out.end(), [](const T* a, const T* b) { return upper(a->key) < upper(b->key); });
    return out;
}

std::string itemJson(const ItemSpec& it, const Credits& credits)
{
    static constexpr const char* Kinds[] = {"screen", "article", "submenu"};
    std::string out = "{\"key\":" + quoted(upper(it.key)) + ",\"title\":" + quoted(it.title) +
                      ",\"kind\":" + quoted(Kinds[static_cast<int>(it.kind)]);
    if (it.kind == ItemSpecKind::Article)
        out += ",\"pages\":" + std::to_string(it.article.pageCount);
    if (it.kind == ItemSpecKind::Screen)
        out += creditsField(credits, it.screen);
    if (it.kind == ItemSpecKind::Submenu) {
        out += ",\"shows\":" + quoted(shownKeys(it.screen)) + ",\"items\":[";
        const char* comma = "";
        for (const ItemSpec* sub : byKey(it.items)) {
            out += comma + itemJson(*sub, credits);
            comma = ",";
        }
        out += "]";
    }
    return out + "}";
}

}  // namespace

std::string issueOutlineJson(const IssuePlan& issue, const StyleRules& rules)
{
    const Credits credits = creditsOf(issue, rules);
    // the title and the masthead line, when the manifest gives them, for the page's titles
    std::string out = "{";
    const Masthead& m = issue.masthead;
    if (!m.title.empty())
        out += "\"title\":" + quoted(m.title) + ",";
    if (!m.title.empty() && !m.volume.empty() && !m.number.empty() && !m.date.empty())
        out += "\"masthead\":" +
               quoted(utf8FromCp437(mastheadLine(cp437FromUtf8(m.title), m.volume, m.number, cp437FromUtf8(m.date)))) +
               ",";
    out += "\"intros\":" + std::to_string(issue.intros.size()) +
           ",\"closings\":" + std::to_string(issue.closings.size()) +
           ",\"introCredits\":" + creditsList(credits, issue.intros) +
           ",\"closingCredits\":" + creditsList(credits, issue.closings) +
           ",\"shows\":" + quoted(shownKeys(issue.mainMenu)) + ",\"sections\":[";
    const char* comma = "";
    for (const SectionSpec* s : byKey(issue.sections)) {
        out += comma;
        comma = ",";
        out += "{\"key\":" + quoted(upper(s->key)) + ",\"title\":" + quoted(s->title) +
               ",\"kind\":" + quoted(s->isArticle ? "article" : "menu");
        if (!s->isArticle)
            out += ",\"shows\":" + quoted(shownKeys(s->menuPicture));
        out += ",\"items\":[";
        const char* itemComma = "";
        for (const ItemSpec* it : byKey(s->items)) {
            out += itemComma + itemJson(*it, credits);
            itemComma = ",";
        }
        out += "]";
        if (s->isArticle)
            out += ",\"pages\":" + std::to_string(s->article.pageCount);
        out += "}";
    }
    return out + "]}\n";
}

int outlineCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--manifest"}, {});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 1)
        return usage("name one file to write");
    const std::string manifest = manifestOf(a);
    IssuePlan issue;
    Faults faults;
    if (!loadIssue(manifest, issue, faults)) {
        tellFaults(faults);
        return 1;
    }
    // the style rules name the artists and groups who sign pictures; without them the credits are the records'
    StyleRules rules;
    const std::string rulesFile = styleRulesBeside(manifest);
    std::error_code ec;
    if (std::filesystem::exists(rulesFile, ec) && !readStyleRules(rulesFile, rules, faults)) {
        tellFaults(faults);
        return 1;
    }
    std::string why;
    if (!writeWholeFile(a.words[0], issueOutlineJson(issue, rules), &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", a.words[0].c_str(), why.c_str());
        return 1;
    }
    return 0;
}
