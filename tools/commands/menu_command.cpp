// menu: a section's or a submenu's menu picture drawn in the house style
// from its items in the manifest, printed, or written over the picture the
// manifest names when asked.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "tools/authoring/menu_picture.h"
#include "tools/base/write_file.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/issue/manifest.h"

namespace fs = std::filesystem;

extern const char MenuUsage[] = "menu [--manifest MANIFEST] [--foot TEXT] [--write [--force]] SECTION[/ITEM] | main\n";

namespace {

int usage(const std::string& why) { return wrongUse("menu", MenuUsage, why); }

// The foot of a menu: the manifest's masthead, as a field centred in the
// row's room, when the manifest gives its title, volume, number and date;
// none otherwise.
constexpr char MastheadFoot[] = "{{masthead:^78}}";
// The same width stands in the text of the field. It is given apart because the field is 16
// characters as written, not the 78 columns it is to fill.
constexpr int FootRoom = 78;

// One empty part is enough to leave the masthead out of the foot.
bool hasMasthead(const Masthead& m)
{
    return !m.title.empty() && !m.volume.empty() && !m.number.empty() && !m.date.empty();
}

// Takes over the items whose key is a single character, since a menu entry holds one char; an item
// with an empty or longer key is left out of the menu and of the count told at the end.
std::vector<MenuEntry> entriesOf(const std::vector<PlannedItem>& items)
{
    std::vector<MenuEntry> out;
    for (const PlannedItem& it : items)
        if (it.key.size() == 1)
            out.push_back({it.key[0], it.title});
    // Ordered by the character's value and not by the manifest: digits come before capitals, and
    // capitals before small letters.
    std::sort(out.begin(), out.end(), [](const MenuEntry& a, const MenuEntry& b) { return a.key < b.key; });
    return out;
}

// The background of a section's menus, by its place in the manifest.
int backgroundOf(std::size_t section)
{
    // Repeats after five sections: the sixth, at index 5, gets 4 again as 5 % 5 is 0, and index 7
    // gets 2. The divisor must stay the length of the table.
    static constexpr int Colours[] = {4, 1, 2, 5, 6};
    return Colours[section % 5];
}

}  // namespace

// Checks the words, finds the section or submenu they name in the manifest and gathers its title,
// way back and entries into a drawing, which is then printed or written. The manifest is parsed
// but the issue is not checked, so a menu can be drawn while texts still have faults.
int menuCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--manifest", "--foot"}, {"--write", "--force"});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 1)
        return usage("name one section by its key, a submenu as SECTION/ITEM (F/A), or main");
    if (a.flags.count("--force") && !a.flags.count("--write"))
        return usage("--force goes with --write");
    // Comes after the tests of the options, so they hold for the main menu too. The word is taken
    // before any key is looked up.
    if (a.words[0] == "main")
        return mainMenuCommand(a);
    const std::string manifest = manifestOf(a);

    IssuePlan issue;
    Faults faults;
    if (!parseManifest(manifest, issue, faults)) {
        tellFaults(faults);
        std::fprintf(stderr, "%s: the manifest has faults; no menu is drawn\n", manifest.c_str());
        return 1;
    }
    const std::string& want = a.words[0];
    // "F/A" gives section "F" and item "A". In "F" no slash is found, so the whole word is the
    // section and the item stays empty, which asks for the section's own menu; "F/" does the same.
    const std::string sectionKey = want.substr(0, want.find('/'));
    const std::string itemKey = want.find('/') == std::string::npos ? "" : want.substr(want.find('/') + 1);
    MenuDrawing drawing;
    const auto foot = a.values.find("--foot");
    // Asks whether --foot was given, not whether it has text: an empty value still keeps the
    // masthead out.
    if (foot != a.values.end()) {
        drawing.foot = foot->second;
    } else if (hasMasthead(issue.masthead)) {
        drawing.foot = MastheadFoot;
        drawing.footColumns = FootRoom;
    }
    // Both the result and the sign to stop the search. It points into issue, which must outlive it
    // and keep its sections unchanged until the file is written.
    const PlannedText* picture = nullptr;
    for (std::size_t i = 0; i < issue.sections.size() && !picture; ++i) {
        const PlannedSection& s = issue.sections[i];
        if (s.key != sectionKey)
            continue;
        // Such a section ends the command even when an item was named after the slash.
        if (s.isArticle) {
            std::fprintf(stderr, "%s: section %s \"%s\" is a single article and has no menu\n", manifest.c_str(),
                         s.key.c_str(), s.title.c_str());
            return 1;
        }
        // Set from the section's place before the submenu is looked for, so a submenu shares its
        // section's background.
        drawing.background = backgroundOf(i);
        if (itemKey.empty()) {
            drawing.title = s.title;
            drawing.backTo = "the main menu";
            drawing.items = entriesOf(s.items);
            picture = &s.menuPicture;
            break;
        }
        // Looks through the section's own items and no deeper, so a submenu inside a submenu is
        // not found. An item of another kind with the same key is passed over.
        for (const PlannedItem& it : s.items) {
            if (it.key != itemKey || it.kind != PlannedItemKind::Submenu)
                continue;
            drawing.title = it.title;
            // The way back from a submenu is its section, where a section's own menu leads to the
            // main menu.
            drawing.backTo = s.title;
            drawing.items = entriesOf(it.items);
            picture = &it.screen;
        }
        // Told here because the section was found; after the loop the message would blame the
        // section's key.
        if (!picture) {
            std::fprintf(stderr, "%s: section %s has no submenu %s\n", manifest.c_str(), s.key.c_str(),
                         itemKey.c_str());
            return 1;
        }
    }
    if (!picture) {
        std::fprintf(stderr, "%s: no section has the key %s\n", manifest.c_str(), sectionKey.c_str());
        return 1;
    }
    std::string bytes, why;
    // The drawing comes first, so one that fails changes nothing on the disk.
    if (!drawMenuPicture(drawing, bytes, why)) {
        std::fprintf(stderr, "%s: the menu of %s cannot be drawn: %s\n", manifest.c_str(), want.c_str(), why.c_str());
        return 1;
    }
    // Printing needs no picture path and touches no file.
    if (!a.flags.count("--write")) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return 0;
    }
    std::error_code ec;
    // Guards a picture that has content: a file of 0 bytes is filled without --force, and one
    // whose size cannot be read counts as content and is kept.
    if (fs::exists(picture->path, ec) && fs::file_size(picture->path, ec) > 0 && !a.flags.count("--force")) {
        std::fprintf(stderr,
                     "%s: a picture is there already; it may be drawn by hand and is left as it is (--force "
                     "replaces it)\n",
                     picture->path.c_str());
        return 1;
    }
    fs::create_directories(fs::path(picture->path).parent_path(), ec);
    if (!writeNamedFile(picture->path, bytes, &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", picture->path.c_str(), why.c_str());
        return 1;
    }
    // Told on standard error, as standard output is kept for the picture's bytes.
    std::fprintf(stderr, "%s: the menu of %s drawn from %zu items\n", picture->path.c_str(), want.c_str(),
                 drawing.items.size());
    return 0;
}
