// menu main: the main menu's grid of boxes drawn in the house style from the
// manifest's sections, their keys and titles (tools/main_menu_boxes.h);
// printed, or written over the main-menu picture when asked.
#include <cstdio>
#include <filesystem>

#include "tools/authoring/main_menu_boxes.h"
#include "tools/base/write_file.h"
#include "tools/commands/command_args.h"
#include "tools/commands/commands.h"
#include "tools/issue/manifest.h"

namespace fs = std::filesystem;

// Takes the words as menuCommand read them, so it can rely on exactly one word and on --force
// never coming without --write.
int mainMenuCommand(const CommandArgs& a)
{
    // menu accepts --foot in general, so it has to be turned down here instead of being dropped
    // unnoticed.
    if (a.values.count("--foot")) {
        std::fputs("brisquell-content menu main: the main menu's foot is the manifest's publisher; --foot is for a "
                   "section's menu\n",
                   stderr);
        return 2;
    }
    const std::string manifest = manifestOf(a);
    IssuePlan issue;
    Faults faults;
    // The manifest is parsed without the checks of the issue's texts, so faults in those do not
    // keep the menu from being drawn.
    if (!parseManifest(manifest, issue, faults)) {
        tellFaults(faults);
        std::fprintf(stderr, "%s: the manifest has faults; no menu is drawn\n", manifest.c_str());
        return 1;
    }
    std::string bytes, why;
    // Drawn before anything about the file is looked at, so a menu that cannot be drawn leaves the
    // old picture alone.
    if (!drawMainMenuGrid(issue, bytes, why)) {
        std::fprintf(stderr, "%s: the main menu cannot be drawn: %s\n", manifest.c_str(), why.c_str());
        return 1;
    }
    // Without --write the picture's bytes go to standard output as they are, with no line end
    // added, and can be sent to a file.
    if (!a.flags.count("--write")) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return 0;
    }
    const std::string& path = issue.mainMenu.path;
    if (path.empty()) {
        std::fprintf(stderr, "%s: the manifest names no main-menu picture (main-menu issue/main-menu.ans)\n",
                     manifest.c_str());
        return 1;
    }
    std::error_code ec;
    // An empty file counts as no picture and is filled without --force. If its size cannot be
    // read, file_size gives the largest number, so the file counts as a picture and is kept.
    if (fs::exists(path, ec) && fs::file_size(path, ec) > 0 && !a.flags.count("--force")) {
        std::fprintf(stderr,
                     "%s: a picture is there already; it may be drawn by hand and is left as it is (--force "
                     "replaces it)\n",
                     path.c_str());
        return 1;
    }
    Faults made;
    // The folder is made after the refusals above, so a refused run leaves the disk as it was.
    if (!makeFolder(fs::path(path).parent_path().string(), made)) {
        tellFaults(made);
        return 1;
    }
    if (!writeWholeFile(path, bytes, &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s: the main menu drawn from %zu sections\n", path.c_str(), issue.sections.size());
    return 0;
}
