// paginate: a plain text reflowed into the page files of a savable article,
// and the manifest line that names them.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "tools/authoring/paginate.h"
#include "tools/base/text_encoding.h"
#include "tools/base/text_file.h"
#include "tools/base/utf8.h"
#include "tools/base/write_file.h"
#include "tools/checks/text_rules.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/commands/text_lookup.h"
#include "tools/issue/manifest.h"

namespace fs = std::filesystem;

// Settles how the text is encoded, has paginateText cut it into pages in memory, and checks every
// page before DIR is touched. Only then are old page files removed, if --replace allows it, and
// the new ones written. The manifest line comes last, on standard output, with notes, warnings and
// errors on standard error. The manifest itself is only read, to word the folder's path and to see
// whether the key is free.
extern const char PaginateUsage[] =
    "paginate [--key K] [--title TITLE] [--replace] [--from latin1 | --from cp437] [--manifest MANIFEST] TEXT DIR\n";

namespace {

// Counted in bytes, and applied only to a title taken from the page; one given with --title keeps
// its length.
constexpr std::size_t MostTitleLength = 60;

int usage(const std::string& why) { return wrongUse("paginate", PaginateUsage, why); }

// Decides which files --replace may delete, so a looser pattern here deletes more. page-01.txt and
// page-7.ans pass; page-1a.txt, page-01.TXT and page-1.2.txt do not.
bool isPageFile(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    // dot == 5 is page-.txt, with no number. It needs its own test, because all_of below is true
    // for an empty range.
    if (name.compare(0, 5, "page-") != 0 || dot == std::string::npos || dot == 5)
        return false;
    const std::string ext = name.substr(dot);
    return (ext == ".txt" || ext == ".ans") && std::all_of(name.begin() + 5, name.begin() + static_cast<long>(dot),
                                                           [](char c) { return c >= '0' && c <= '9'; });
}

// A folder that cannot be opened gives an empty list. The sort makes old[0] in the caller's
// message the first page by name.
std::vector<fs::path> pageFilesIn(const std::string& dir)
{
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (isPageFile(it->path().filename().string()))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

// The first line of text of the first page, as a manifest title can hold it.
std::string titleOf(const std::string& page)
{
    // A page may open with the four bytes of the ANSI clear-screen sequence, which must not get
    // into the title.
    std::size_t at = page.find("\x1b[2J") == 0 ? 4 : 0;
    std::string line;
    // Blank lines are passed over and cleared, so a page with nothing but spaces gives an empty
    // title. A page of an empty line and then   The "Hub"   gives The 'Hub'.
    while (at < page.size()) {
        const std::size_t end = page.find('\n', at);
        line = page.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? page.size() : end + 1;
        const std::size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos) {
            line.erase(0, first);
            break;
        }
        line.clear();
    }
    // The title is printed between double quotes in the manifest line, so a double quote inside it
    // would end it early.
    std::replace(line.begin(), line.end(), '"', '\'');
    if (line.size() > MostTitleLength)
        line.resize(MostTitleLength);
    // Trimmed after the cut, because the cut can fall just behind a space.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// dir as the manifest names it: relative to the manifest's folder.
std::string asManifestNamesIt(const std::string& dir, const std::string& manifest)
{
    if (manifest.empty())
        return dir;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(fs::absolute(fs::path(manifest).parent_path(), ec), ec);
    const fs::path target = fs::weakly_canonical(fs::absolute(dir, ec), ec);
    // lexically_relative compares the paths as text, so both are made absolute and have links and
    // dots resolved first. With the manifest in /issue, /issue/art/hub gives art/hub. An empty
    // result means no relative path exists, and dir is used as it was given.
    const fs::path rel = target.lexically_relative(base);
    return ec || rel.empty() ? dir : rel.generic_string();
}

// "UTF-16, little-endian" and the like when the text is UTF-16 (a
// byte-order mark, or a NUL every other byte), else empty.
std::string utf16Kind(const std::string& bytes)
{
    // The byte-order marks are tried first because they also tell the byte order, which the count
    // of NULs below does not.
    if (bytes.compare(0, 2, "\xFF\xFE") == 0)
        return "UTF-16, little-endian (its byte-order mark FF FE)";
    if (bytes.compare(0, 2, "\xFE\xFF") == 0)
        return "UTF-16, big-endian (its byte-order mark FE FF)";
    const auto nuls = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\0'));
    // Plain English in UTF-16 is half NULs; a quarter is enough here, which leaves room for
    // characters without one. Four letters make 8 bytes with 4 NULs, and 16 >= 8 holds; 3 stray
    // NULs in 100 bytes give 12 and pass as text. The size test keeps out an empty file, for which
    // 0 >= 0 would hold.
    if (bytes.size() >= 4 && nuls * 4 >= bytes.size())
        return "UTF-16 (a NUL every other byte)";
    return {};
}

// The folder that holds path, absolute and resolved, so that two results can be compared with ==
// however the paths were written.
fs::path folderOf(const std::string& path)
{
    std::error_code ec;
    return fs::weakly_canonical(fs::absolute(path, ec), ec).parent_path();
}

// Why key cannot be the key of a new item in the folder dir: the reader's
// own keys, or the item of the same section (the one whose texts lie in the
// folder above dir) that has it already. Empty when it is free, or when no
// manifest tells.
std::string keyTaken(const std::string& key, const std::string& dir, const std::string& manifest)
{
    // A key that is not one character becomes 0 and is not looked for further. The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    const char upper = key.size() == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(key[0]))) : 0;
    // Tested before the manifest is looked for, so these letters are refused even without one.
    if (upper == 'R' || upper == 'I' || upper == 'Q')
        return std::string("the key ") + upper + " is the reader's own in every menu (R returns, I and Q quit)";
    IssuePlan issue;
    Faults ignored;
    // A manifest with faults still serves if some sections could be read from it.
    if (manifest.empty() || !fs::exists(manifest) ||
        (!parseManifest(manifest, issue, ignored) && issue.sections.empty()))
        return "";
    // folderOf drops the last name, so a made-up "page" is added to get dir itself, and
    // parent_path then goes one up: for art/hub the result is the resolved art.
    const fs::path folder = folderOf((fs::path(dir) / "page").string()).parent_path();
    for (const PlannedSection& sec : issue.sections) {
        if (sec.isArticle)
            continue;
        // A section counts as this one when its menu picture or one of its items lies directly in
        // that folder. An article's path is its folder of pages, so folderOf gives the folder
        // above, as was done for dir.
        bool here = folderOf(sec.menuPicture.path) == folder;
        for (const PlannedItem& it : sec.items)
            here = here || folderOf(it.kind == PlannedItemKind::Article ? it.article.path : it.screen.path) == folder;
        if (!here)
            continue;
        // Letter case does not matter: h and H are the same key.
        for (const PlannedItem& it : sec.items)
            if (it.key.size() == 1 && std::toupper(static_cast<unsigned char>(it.key[0])) == upper)
                return "the key " + std::string(1, upper) + " is taken in section " + sec.key + " \"" + sec.title +
                       "\" by item " + it.key + " \"" + it.title + "\"";
    }
    return "";
}

}  // namespace

int paginateCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--key", "--title", "--manifest", "--from"}, {"--replace"});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 2)
        return usage("a TEXT and a DIR to write its pages into");
    const std::string& textPath = a.words[0];
    const std::string& dir = a.words[1];

    const TextFile file = readTextFile(textPath);
    if (!file.found) {
        std::fprintf(stderr, "%s: the file is missing or cannot be read\n", textPath.c_str());
        return 1;
    }
    // A text that is not UTF-8 is CP437, unless it reads as Latin-1: then it is
    // refused, or converted when the editor says so.
    std::string bytes = file.bytes;
    // Without --from the encoding is worked out from the bytes; a value given there skips the
    // guess.
    const auto from = a.values.find("--from");
    const bool latin1 = from != a.values.end() && from->second == "latin1";
    if (from != a.values.end() && !latin1 && from->second != "cp437")
        return usage("--from takes latin1 or cp437");
    // UTF-16 is two bytes a character: read as any one-byte encoding it is
    // garbage, so it is refused whatever --from says.
    if (const std::string wide = utf16Kind(bytes); !wide.empty()) {
        std::fprintf(stderr,
                     "%s: the text is saved as %s, two bytes a character; save it as UTF-8, for example with: iconv "
                     "-f UTF-16 -t UTF-8 FILE > NEW-FILE; nothing is written\n",
                     textPath.c_str(), wide.c_str());
        return 1;
    }
    // Noted before bytes may be converted, and used only in the closing message.
    const bool bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0;
    std::u32string chars;
    if (latin1) {
        bytes = latin1ToUtf8(bytes);
    } else if (from == a.values.end() && !decodeUtf8(bytes, chars)) {
        // Reached only without --from and when the bytes fail as UTF-8. A text not taken for
        // Latin-1 goes on to paginateText unchanged.
        const EncodingGuess g = guessEncoding(bytes);
        if (g.latin1) {
            const auto b = static_cast<unsigned char>(bytes[g.offset]);
            // as Windows-1252 reads it: never a C1 control character
            const std::string asLatin1 = latin1ToUtf8(std::string(1, static_cast<char>(b)));
            std::fprintf(stderr,
                         "%s:%d:%d: the byte 0x%02X is not UTF-8; as Latin-1 it is \"%s\", as CP437 \"%s\": the "
                         "text looks like Latin-1 or Windows-1252, not CP437. Save it as UTF-8, or give --from "
                         "latin1 (--from cp437 if it is CP437 after all); nothing is written\n",
                         textPath.c_str(), g.line, g.column, b, asLatin1.c_str(),
                         utf8FromCp437(std::string(1, static_cast<char>(b))).c_str());
            return 1;
        }
    }
    const Pagination p = paginateText(bytes);
    for (const std::string& note : p.notes)
        std::fprintf(stderr, "%s:%s\n", textPath.c_str(), note.c_str());
    // The code below takes pages[0] and names.front(), so at least one page must exist from here
    // on.
    if (p.pages.empty()) {
        std::fprintf(stderr, "%s: holds no text to paginate\n", textPath.c_str());
        return 1;
    }

    const int count = static_cast<int>(p.pages.size());
    // At least two digits, more when the last number needs them: 7 pages give page-01 to page-07,
    // 120 give page-001 to page-120. Equal widths make the order by name the order of the pages.
    const int digits = std::max(2, static_cast<int>(std::to_string(count).size()));
    std::vector<std::string> names;
    Faults faults;
    for (int i = 0; i < count; ++i) {
        std::string number = std::to_string(i + 1);
        // For page 1 of 7 this puts 2 - 1 = 1 zero in front. The min keeps the unsigned
        // subtraction from going below zero.
        number.insert(0, static_cast<std::size_t>(digits) - std::min<std::size_t>(number.size(), digits), '0');
        names.push_back("page-" + number + ".txt");
        checkSavablePage(p.pages[i], {(fs::path(dir) / names.back()).string(), "page " + std::to_string(i + 1)},
                         faults);
    }
    if (!faults.empty()) {
        // The reflow keeps every rule by construction; this is a fault of the tool.
        tellFaults(faults);
        std::fprintf(stderr, "%s: the pages would not pass the checker; nothing is written\n", textPath.c_str());
        return 1;
    }

    std::error_code ec;
    fs::create_directories(dir, ec);
    // This test decides, not the ec of create_directories: it covers a folder that was there, one
    // just made, and a file in the way.
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "%s: is not a folder and cannot be made one\n", dir.c_str());
        return 1;
    }
    const std::vector<fs::path> old = pageFilesIn(dir);
    if (!old.empty() && !a.flags.count("--replace")) {
        std::fprintf(stderr,
                     "%s: already holds page files (%s, ...); the new pages would mix with them. Remove them, "
                     "or give --replace to have them removed first\n",
                     dir.c_str(), old[0].filename().c_str());
        return 1;
    }
    // All old pages go before the first new one is written. Writing over them would not be enough:
    // 12 old pages and 9 new ones would leave page-10 to page-12 behind.
    for (const fs::path& f : old) {
        // remove also answers false when the file is already gone, and that stops the command too.
        if (!fs::remove(f, ec)) {
            std::fprintf(stderr, "%s: cannot be removed\n", f.c_str());
            return 1;
        }
    }
    for (int i = 0; i < count; ++i) {
        const fs::path path = fs::path(dir) / names[i];
        std::string why;
        if (!writeWholeFile(path.string(), p.pages[i], &why)) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), why.c_str());
            return 1;
        }
    }

    const auto given = a.values.find("--manifest");
    // Either way the result may be empty; keyTaken and asManifestNamesIt both allow for that.
    const std::string manifest = given != a.values.end() ? given->second : nearestManifest(dir);
    const auto key = a.values.find("--key");
    const auto title = a.values.find("--title");
    std::string titleText = title != a.values.end() ? title->second : titleOf(p.pages[0]);
    // Needed for a title from --title; titleOf has already done this to its own.
    std::replace(titleText.begin(), titleText.end(), '"', '\'');
    // latin1 is asked first: bytes was converted to UTF-8 by then, so p.utf8 no longer tells how
    // the file was saved.
    std::fprintf(stderr, "%s (read as %s): %d page%s written to %s, %s to %s\n", textPath.c_str(),
                 latin1          ? "Latin-1"
                 : p.utf8 && bom ? "UTF-8, its byte-order mark left out"
                 : p.utf8        ? "UTF-8"
                                 : "CP437",
                 count, count == 1 ? "" : "s", dir.c_str(), names.front().c_str(), names.back().c_str());
    // The pages are written by now, so a missing or taken key brings only a message and the
    // command still returns 0.
    if (key == a.values.end())
        std::fprintf(stderr, "%s: give the item a key in place of ? (a letter its menu does not use yet)\n",
                     textPath.c_str());
    else if (const std::string taken = keyTaken(key->second, dir, manifest); !taken.empty())
        std::fprintf(stderr, "%s: warning: %s; give a letter its menu does not use yet\n", textPath.c_str(),
                     taken.c_str());
    // The only line on standard output, ready for the manifest, such as   article H "The Hub"
    // art/hub 7, with ? where no key was given.
    std::printf("  article %s \"%s\" %s %d\n", key != a.values.end() ? key->second.c_str() : "?", titleText.c_str(),
                asManifestNamesIt(dir, manifest).c_str(), count);
    return 0;
}
