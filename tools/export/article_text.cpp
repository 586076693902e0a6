/*
 * Builds the text of an article and its file name, then writes both into one folder. Pages of a
 * savable article pass through two steps, the DOS form with its CRs and then UTF-8, while a
 * single-article section is drawn on a screen and read back row by row. Names are joined from
 * slugs of keys and titles.
 */
#include "tools/export/article_text.h"
#include "tools/base/write_file.h"

#include <cstdio>
#include <filesystem>

#include "dos/cp437.h"
#include "tools/base/utf8.h"
#include "tools/draw/unwatched_console.h"

namespace fs = std::filesystem;

namespace {

constexpr int SavedLineLength = 80;
constexpr std::size_t MostSlug = 40;  // characters of a title in a file name

bool isLetter(unsigned char b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// The column count starts afresh with the page and nothing is added at its end, so the next page
// carries on right where this one stopped. "abc" and an LF come out as abc, CR, CR, LF.
void appendSavedPage(std::string& out, const std::string& page)
{
    int column = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        const auto b = static_cast<unsigned char>(page[i]);
        if (b == 0x1B) {
            // The bracket and digits of a sequence are not letters, so ESC[1;33m is dropped up to
            // its m; the loop's own ++i then steps over the m.
            while (i < page.size() && !isLetter(static_cast<unsigned char>(page[i])))
                ++i;
            continue;  // at the letter, or past the end
        }
        if (column >= SavedLineLength || b == '\n') {
            out += '\r';
            column = 0;
        }
        if (b == '\n')
            out += "\r\n";
        else
            out += static_cast<char>(b);
        ++column;
    }
}

std::string withKey(const std::string& key, const std::string& title)
{
    const std::string t = slug(title);
    return slug(key) + (t.empty() ? "" : "-" + t);
}

}  // namespace

std::string savedPages(const std::vector<PlannedText>& pages)
{
    std::string out;
    for (const PlannedText& p : pages)
        appendSavedPage(out, p.text);
    return out;
}

std::string dosTextAsUtf8(const std::string& dos)
{
    std::string out;
    for (std::size_t i = 0; i < dos.size(); ++i) {
        const auto b = static_cast<unsigned char>(dos[i]);
        if (b == '\r') {
            // The saved form puts CR CR LF where a page had one LF, so the whole run and the LF
            // after it are taken together, or the text would gain empty lines.
            while (i + 1 < dos.size() && dos[i + 1] == '\r')
                ++i;
            if (i + 1 < dos.size() && dos[i + 1] == '\n')
                ++i;
            out += '\n';
        } else if (b == '\n') {
            out += '\n';
        } else {
            appendUtf8(out, Cp437ToUnicode[b]);
        }
    }
    return out;
}

std::string articleText(const PlannedArticle& article, bool savable)
{
    if (savable)
        return dosTextAsUtf8(savedPages(article.pages));
    std::string out;
    for (const PlannedText& p : article.pages) {
        const Screen s = unwatchedScreen(p.text, TextRole::Screen);
        // Rows count from 1; those at the foot that give no text are left off.
        int last = ScreenRows;
        while (last > 0 && rowUtf8(s, last).empty())
            --last;
        if (!out.empty())
            out += '\n';
        for (int y = 1; y <= last; ++y)
            out += rowUtf8(s, y) + "\n";
    }
    return out;
}

std::string slug(const std::string& title)
{
    std::string out;
    bool gap = false;
    for (char c : title) {
        if (c == '\'')
            continue;
        const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        } else if (!keep) {
            // The gap is only noted here and written before the next kept character, so no dash
            // opens or ends the name.
            gap = !out.empty();
            continue;
        }
        if (gap)
            out += '-';
        gap = false;
        out += c;
    }
    // A file name stays short whatever the title: cut at a word's end where
    // one lies in the last third, else where it reaches the most.
    if (out.size() > MostSlug) {
        // A dash at 26 to 40 is the place to cut (40 * 2 / 3 is 26); one at 40 itself means the
        // first 40 characters end on a whole word.
        const std::size_t dash = out.rfind('-', MostSlug);
        out.resize(dash != std::string::npos && dash >= MostSlug * 2 / 3 ? dash : MostSlug);
        while (!out.empty() && out.back() == '-')
            out.pop_back();
    }
    return out;
}

std::string articleFileName(const PlannedSection& section, const PlannedItem* item)
{
    std::string name = withKey(section.key, section.title);
    // A slug has no two dashes in a row, so the double dash shows where the item's part begins.
    if (item)
        name += "--" + withKey(item->key, item->title);
    return name + ".txt";
}

bool writeArticleTexts(const IssuePlan& issue, const std::string& dir, std::vector<std::string>& written,
                       Faults& faults)
{
    if (!makeFolder(dir, faults))
        return false;
    auto write = [&](const std::string& name, const std::string& text) {
        const std::string path = (fs::path(dir) / name).string();
        std::string why;
        if (!writeWholeFile(path, text, &why)) {
            faults.push_back({path, 0, 0, "cannot be written: " + why});
            return false;
        }
        written.push_back(name);
        return true;
    };
    for (const PlannedSection& s : issue.sections) {
        if (s.isArticle && !write(articleFileName(s, nullptr), articleText(s.article, false)))
            return false;
        for (const PlannedItem& it : s.items)
            if (it.kind == PlannedItemKind::Article && !write(articleFileName(s, &it), articleText(it.article, true)))
                return false;
    }
    return true;
}
