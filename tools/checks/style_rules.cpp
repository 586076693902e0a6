/*
 * Turns the lines of a rule file into a StyleRules value and decides in which texts a kept phrase
 * applies. Each line is cut into words, and the first word picks the rule and how many words must
 * follow. A line that fits no rule adds a fault with its number and reading goes on, so one run
 * reports the bad lines together and the good rules are still stored. Rules are added to what the
 * caller's StyleRules already holds.
 */
#include "tools/checks/style_rules.h"

#include <filesystem>

#include "tools/base/text_file.h"

namespace {

// The words of a line: blank-separated, a double-quoted phrase one word,
// '#' outside quotes ending the line. False when a quote is not closed.
bool splitWords(const std::string& line, std::vector<std::string>& words)
{
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line[i] == '#') {
            break;
        } else if (line[i] == '"') {
            const std::size_t end = line.find('"', i + 1);
            // Quotes must close on their own line; words already collected stay in the vector, so
            // the caller drops the line on false.
            if (end == std::string::npos)
                return false;
            words.push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            // A bare word runs to the next blank, so a '#' or quote inside it, as in a#b, stays
            // part of it.
            std::size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t')
                ++end;
            words.push_back(line.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

}  // namespace

std::string styleRulesBeside(const std::string& manifestPath)
{
    return (std::filesystem::path(manifestPath).parent_path() / "style-rules.txt").string();
}

bool readStyleRules(const std::string& path, StyleRules& rules, Faults& faults)
{
    const TextFile f = readTextFile(path);
    if (!f.found) {
        faults.push_back({path, 0, 0, "the style rules are missing or cannot be read"});
        return false;
    }
    rules.file = path;
    // The caller's list may already hold faults, so success is judged by growth, not by emptiness.
    const std::size_t before = faults.size();
    int number = 0;
    std::size_t from = 0;
    while (from < f.bytes.size()) {
        // A last line without LF ends at the text's size; from then passes that size and the loop
        // stops.
        const std::size_t end = std::min(f.bytes.find('\n', from), f.bytes.size());
        std::string line = f.bytes.substr(from, end - from);
        from = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> w;
        auto fault = [&](const std::string& m) { faults.push_back({path, number, 0, m}); };
        if (!splitWords(line, w)) {
            fault("a double quote is not closed");
            continue;
        }
        if (w.empty())
            continue;
        const std::string& kind = w[0];
        if (kind == "spell" || kind == "name" || kind == "trade") {
            if (w.size() < 2) {
                fault("\"" + kind + "\" needs the right form, then the wrong ones");
                continue;
            }
            const WordRuleKind k = kind == "spell"  ? WordRuleKind::Spelling
                                   : kind == "name" ? WordRuleKind::Name
                                                    : WordRuleKind::Trade;
            // A trade word may stand alone, since its right form in another case already counts as
            // wrong.
            if (k != WordRuleKind::Trade && w.size() < 3) {
                fault("\"" + kind + " " + w[1] + "\" names no wrong form");
                continue;
            }
            rules.words.push_back({k, w[1], std::vector<std::string>(w.begin() + 2, w.end()), number});
        } else if (kind == "keep" && w.size() == 2) {
            rules.keep.push_back({w[1], ""});
        } else if (kind == "keep" && w.size() == 4 && w[2] == "in" && !w[3].empty()) {
            std::string where = w[3];
            // keptIn expects the '/' after the folder name, so "a/b/" is stored as "a/b".
            while (where.size() > 1 && where.back() == '/')
                where.pop_back();
            rules.keep.push_back({w[1], where});
        } else if (kind == "key-colour" && w.size() == 2) {
            const std::string& n = w[1];
            // Length and digits are tested before std::stoi, which would throw on a word like
            // "red"; "07" passes as 7, "16" fails.
            const bool number15 = !n.empty() && n.size() <= 2 &&
                                  n.find_first_not_of("0123456789") == std::string::npos && std::stoi(n) <= 15;
            if (!number15) {
                fault("the key colour \"" + n + "\" is not a DOS colour number 0 to 15");
                continue;
            }
            rules.keyColour = std::stoi(n);
        } else if (kind == "artist" && w.size() == 2) {
            rules.artists.push_back(w[1]);
        } else if (kind == "group" && w.size() == 3) {
            rules.groups.push_back({w[1], w[2]});
        } else {
            fault("\"" + line + "\" is not a rule (spell, name, trade, keep, key-colour, artist, group)");
        }
    }
    return faults.size() == before;
}

bool keptIn(const KeptPhrase& k, const std::string& file)
{
    if (k.where.empty() || file == k.where)
        return true;
    // The '/' test keeps folder "a/b" from matching "a/bc/d"; the size test comes first so the
    // index is in range.
    return file.size() > k.where.size() && file.compare(0, k.where.size(), k.where) == 0 && file[k.where.size()] == '/';
}
