// outline: the issue's shape as JSON, for the web edition's page and its
// tests: the title and masthead line when the manifest gives them, the
// number of intro and closing screens, and every section and item
// with its key, title, kind and page count, in key order as the reader has
// them. It is read from the manifest by the tool's own parser, so the page
// never needs a second one.
#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/base/utf8.h"
#include "tools/base/write_file.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/issue/manifest.h"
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

template <typename T> std::vector<const T*> byKey(const std::vector<T>& all)
{
    std::vector<const T*> out;
    for (const T& x : all)
        out.push_back(&x);
    std::stable_sort(out.begin(), out.end(), [](const T* a, const T* b) { return upper(a->key) < upper(b->key); });
    return out;
}

nlohmann::ordered_json itemJson(const PlannedItem& it)
{
    static constexpr const char* Kinds[] = {"screen", "article", "submenu"};
    nlohmann::ordered_json out = {
        {"key", upper(it.key)}, {"title", it.title}, {"kind", Kinds[static_cast<int>(it.kind)]}};
    if (it.kind == PlannedItemKind::Article)
        out["pages"] = it.article.pageCount;
    if (it.kind == PlannedItemKind::Submenu) {
        out["items"] = nlohmann::ordered_json::array();
        for (const PlannedItem* sub : byKey(it.items))
            out["items"].push_back(itemJson(*sub));
    }
    return out;
}

}  // namespace

std::string issueOutlineJson(const IssuePlan& issue)
{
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
    out["sections"] = nlohmann::ordered_json::array();
    for (const PlannedSection* s : byKey(issue.sections)) {
        nlohmann::ordered_json section = {{"key", upper(s->key)},
                                          {"title", s->title},
                                          {"kind", s->isArticle ? "article" : "menu"},
                                          {"items", nlohmann::ordered_json::array()}};
        for (const PlannedItem* it : byKey(s->items))
            section["items"].push_back(itemJson(*it));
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
    if (!parseManifest(manifest, issue, faults)) {
        tellFaults(faults);
        return 1;
    }
    std::string why;
    if (!writeNamedFile(a.words[0], issueOutlineJson(issue), &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", a.words[0].c_str(), why.c_str());
        return 1;
    }
    return 0;
}
