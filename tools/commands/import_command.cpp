// import: a picture from an ANSI editor brought into the issue
// (tools/art_import.h), written only when it keeps the checker's picture
// rules, or with --force along with what it breaks.
#include <cstdio>
#include <filesystem>

#include "tools/authoring/art_import.h"
#include "tools/base/text_file.h"
#include "tools/base/write_file.h"
#include "tools/checks/screen_rules.h"
#include "tools/checks/text_rules.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"

namespace fs = std::filesystem;

extern const char ImportUsage[] = "import [--as FILE] [--force] PICTURE\n";

namespace {

int usage(const std::string& why) { return wrongUse("import", ImportUsage, why); }

// True for "page-", one or more digits and ".ans". In "page-12.ans", 11 characters long, the first
// non-digit from place 5 is the dot at 7, which is 11 - 4. In "page-1a.ans" it is the "a" at 6, so
// the name is refused.
bool picturePageName(const std::string& name)
{
    const std::string prefix = "page-", ext = ".ans";
    // The length is tested first: "page-.ans" has just the 9 characters of prefix and ending, so
    // no digit, and the comparison with the ending needs a name at least that long.
    if (name.size() <= prefix.size() + ext.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
        return false;
    return name.find_first_not_of("0123456789", prefix.size()) == name.size() - ext.size();
}

}  // namespace

int importCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--as"}, {"--force"});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 1)
        return usage("one PICTURE to import");
    const std::string& from = a.words[0];
    const auto as = a.values.find("--as");
    // Without --as the picture is written back to the file it was read from.
    const std::string to = as == a.values.end() ? from : as->second;
    const bool force = a.flags.count("--force") > 0;

    bool found = false;
    const std::string bytes = readFileBytes(from, found);
    if (!found) {
        std::fprintf(stderr, "%s: the file is missing or cannot be read\n", from.c_str());
        return 1;
    }
    const ImportedArt art = importArt(bytes, from);
    // What the import changed and had to tell is told at once and does not hold up the writing;
    // what the picture lacks joins the checker's faults below.
    tellFaults(art.changes);
    tellFaults(art.told);
    // the picture rules of the checker, as the picture will stand in its file
    Faults broken = art.lacking;
    // The name it will have decides, not the one it came with, so "--as page-3.ans" brings in the
    // rules of a picture page.
    const bool page = picturePageName(fs::path(to).filename().string());
    const TextPlace where{to, page ? "the picture imported, a picture page" : "the picture imported, a screen"};
    checkScreen(art.text, where, broken);
    checkScreenLanding(art.text, page ? TextRole::PicturePage : TextRole::Screen, where, false, broken);
    tellFaults(broken);
    // Warnings in the list do not stop the import, since faultCount decides and not the list's
    // length.
    if (faultCount(broken) > 0 && !force) {
        std::fprintf(stderr, "%s: %zu fault%s; nothing is written (--force writes it all the same)\n", to.c_str(),
                     faultCount(broken), faultCount(broken) == 1 ? "" : "s");
        return 1;
    }
    Faults made;
    const std::string dir = fs::path(to).parent_path().string();
    // A bare file name has no parent folder, so there is none to make.
    if (!dir.empty() && !makeFolder(dir, made)) {
        tellFaults(made);
        return 1;
    }
    std::string why;
    // The file's bytes are written here, while the checks above and the count below go by the
    // picture's text.
    if (!writeWholeFile(to, art.file, &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", to.c_str(), why.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s: %zu bytes of picture written%s%s\n", to.c_str(), art.text.size(),
                 art.recorded ? ", its SAUCE record after it" : "",
                 faultCount(broken) > 0 ? ", with its faults (--force)" : "");
    // Writing with --force does not clear the faults: the file is there, but the status is still
    // 1.
    return faultCount(broken) > 0 ? 1 : 0;
}
