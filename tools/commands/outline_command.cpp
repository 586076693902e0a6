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

#include <nlohmann/json.hpp>

#include "tools/base/sauce.h"
#include "tools/base/utf8.h"
#include "tools/base/write_file.h"
#include "tools/checks/checked_issue.h"
#include "tools/checks/menu_keys.h"
#include "tools/checks/style_rules.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/export/issue_ansi.h"
#include "tools/issue/manifest.h"
#include "tools/issue/screen_list.h"
#include "tools/issue/text_fields.h"

extern const char OutlineUsage[] = "outline [--manifest MANIFEST] OUT\n";

namespace {

int usage(const std::string& why) { return wrongUse("outline", OutlineUsage, why); }

std::string upper(std::string key)
{
    for (char& c : key)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return key;
}

// The letters a menu picture shows in the key colour, each once, as drawn.
std::string shownKeys(const PlannedText& picture)
{
    std::string keys;
    for (const PictureKey& k : highlightedKeys(picture.text))
        if (keys.find(k.letter) == std::string::npos)
            keys += k.letter;
    return keys;
}

// Who made each picture, by the text it is drawn from.
struct Credits {
    std::vector<std::pair<const PlannedText*, std::string>> of;
    std::string operator()(const PlannedText& text) const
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
    for (const IssueScreen& p : issueScreens(issue))
        if (p.source && p.role == TextRole::Screen)
            c.of.emplace_back(p.source, sauceCredits(pictureRecord(p, rules)));
    return c;
}

nlohmann::ordered_json creditsList(const Credits& credits, const std::vector<PlannedText>& texts)
{
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const PlannedText& t : texts)
        out.push_back(credits(t));
    return out;
}

template <typename T> std::vector<const T*> byKey(const std::vector<T>& all)
{
    std::vector<const T*> out;
    for (const T& x : all)
        out.push_back(&x);
    std::stable_sort(out.begin(), out.end(), [](const T* a, const T* b) { return upper(a->key) < upper(b->key); });
    return out;
}

nlohmann::ordered_json itemJson(const PlannedItem& it, const Credits& credits)
{
    static constexpr const char* Kinds[] = {"screen", "article", "submenu"};
    nlohmann::ordered_json out = {
        {"key", upper(it.key)}, {"title", it.title}, {"kind", Kinds[static_cast<int>(it.kind)]}};
    if (it.kind == PlannedItemKind::Article)
        out["pages"] = it.article.pageCount;
    if (const std::string c = credits(it.screen); it.kind == PlannedItemKind::Screen && !c.empty())
        out["credits"] = c;
    if (it.kind == PlannedItemKind::Submenu) {
        out["shows"] = shownKeys(it.screen);
        out["items"] = nlohmann::ordered_json::array();
        for (const PlannedItem* sub : byKey(it.items))
            out["items"].push_back(itemJson(*sub, credits));
    }
    return out;
}

}  // namespace

std::string issueOutlineJson(const IssuePlan& issue, const StyleRules& rules)
{
    const Credits credits = creditsOf(issue, rules);
    // the title and the masthead line, when the manifest gives them, for the page's titles
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    const Masthead& m = issue.masthead;
    if (!m.title.empty())
        out["title"] = m.title;
    if (!m.title.empty() && !m.volume.empty() && !m.number.empty() && !m.date.empty())
        out["masthead"] =
            utf8FromCp437(mastheadLine(cp437FromUtf8(m.title), m.volume, m.number, cp437FromUtf8(m.date)));
    out["intros"] = issue.intros.size();
    out["closings"] = issue.closings.size();
    out["introCredits"] = creditsList(credits, issue.intros);
    out["closingCredits"] = creditsList(credits, issue.closings);
    out["shows"] = shownKeys(issue.mainMenu);
    out["sections"] = nlohmann::ordered_json::array();
    for (const PlannedSection* s : byKey(issue.sections)) {
        nlohmann::ordered_json section = {
            {"key", upper(s->key)}, {"title", s->title}, {"kind", s->isArticle ? "article" : "menu"}};
        if (!s->isArticle)
            section["shows"] = shownKeys(s->menuPicture);
        section["items"] = nlohmann::ordered_json::array();
        for (const PlannedItem* it : byKey(s->items))
            section["items"].push_back(itemJson(*it, credits));
        if (s->isArticle)
            section["pages"] = s->article.pageCount;
        out["sections"].push_back(section);
    }
    // a title in CP437 rather than UTF-8 comes out with U+FFFD for its odd bytes
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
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
    if (!loadCheckedIssue(manifest, issue, faults)) {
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
    if (!writeNamedFile(a.words[0], issueOutlineJson(issue, rules), &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", a.words[0].c_str(), why.c_str());
        return 1;
    }
    return 0;
}
