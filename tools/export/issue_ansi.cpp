/*
 * Writes the picture screens of an issue as .ans files, the source bytes first and a SAUCE record
 * after them. For each picture the record is put together from the screen's name, the record in
 * its source file and the names found in the drawn text, where the file's own record wins over
 * what the screen shows.
 */
#include "tools/export/issue_ansi.h"

#include <filesystem>

#include "tools/base/utf8.h"
#include "tools/base/write_file.h"
#include "tools/draw/unwatched_console.h"

namespace fs = std::filesystem;

namespace {

constexpr char PictureFont[] = "IBM VGA";

bool wordCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Looks at each place the word occurs until one stands free: "Ace" is not found in "Aces" but is
// in "<Ace>". Only ASCII letters and digits count as part of a word, so line-drawing characters
// may touch it.
bool showsWord(const std::string& rows, const std::string& word)
{
    for (std::size_t at = rows.find(word); at != std::string::npos; at = rows.find(word, at + 1)) {
        const bool before = at > 0 && wordCharacter(rows[at - 1]);
        const std::size_t end = at + word.size();
        const bool after = end < rows.size() && wordCharacter(rows[end]);
        if (!before && !after)
            return true;
    }
    return false;
}

// The title as the manifest gives it: the last part of the screen's name
// ("BBS Tallowick Ads: The Copper Kettle" is "The Copper Kettle"), with a
// capital first letter.
std::string titleOf(const std::string& name)
{
    const std::size_t colon = name.rfind(": ");
    std::string title = colon == std::string::npos ? name : name.substr(colon + 2);
    if (!title.empty() && title[0] >= 'a' && title[0] <= 'z')
        title[0] = static_cast<char>(title[0] - 'a' + 'A');
    return title;
}

bool isPicture(const IssueScreen& page) { return page.role == TextRole::Screen || page.role == TextRole::PicturePage; }

}  // namespace

Signature signatureOf(const Screen& s, const StyleRules& rules)
{
    const std::string rows = screenRowsUtf8(s);
    Signature found;
    // The order of the rules decides, not the place on the screen: the first listed artist who is
    // found is taken.
    for (const std::string& artist : rules.artists) {
        if (showsWord(rows, artist)) {
            found.artist = artist;
            break;
        }
    }
    for (const ArtGroup& g : rules.groups) {
        // A group is searched for by its signature but reported by its name.
        if (showsWord(rows, g.signature)) {
            found.group = g.name;
            break;
        }
    }
    return found;
}

SauceRecord pictureRecord(const IssueScreen& page, const StyleRules& rules)
{
    SauceRecord own;
    const bool hasOwn = page.source && readSauceFile(page.source->path, own);
    const Signature signed_ = signatureOf(page.screen, rules);
    SauceRecord r;
    // Converted first, so the cut counts CP437 bytes and cannot split a UTF-8 character.
    r.title = cp437FromUtf8(titleOf(page.name)).substr(0, SauceTitleSize);
    // The picture's own record first; the signature seen on screen stands
    // in where the record is missing or leaves a name out.
    r.author = hasOwn && !own.author.empty() ? own.author : cp437FromUtf8(signed_.artist);
    r.group = hasOwn && !own.group.empty() ? own.group : cp437FromUtf8(signed_.group);
    if (hasOwn) {
        r.date = own.date;
        r.comments = own.comments;
    }
    // The size of the picture alone, without the record; it has to match the bytes writeIssueAnsi
    // puts before the trailer.
    r.fileSize = page.source ? static_cast<std::uint32_t>(page.source->text.size()) : 0;
    r.width = ScreenCols;
    r.height = ScreenRows;
    r.flags = SauceNinePixelLetters;
    r.font = PictureFont;
    return r;
}

bool writeIssueAnsi(const IssuePlan& issue, const StyleRules& rules, const std::string& dir,
                    std::vector<std::string>& written, Faults& faults)
{
    if (!makeFolder(dir, faults))
        return false;
    for (const IssueScreen& p : issueScreens(issue)) {
        // A screen without a source has no bytes to write, and the code below reads the source
        // without asking again.
        if (!isPicture(p) || !p.source)
            continue;
        const std::string name = p.stem + ".ans";
        const std::string path = (fs::path(dir) / name).string();
        std::string why;
        if (!writeWholeFile(path, p.source->text + sauceTrailer(pictureRecord(p, rules)), &why)) {
            faults.push_back({path, 0, 0, "cannot be written: " + why});
            return false;
        }
        written.push_back(name);
    }
    return true;
}
