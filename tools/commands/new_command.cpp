// new: a new issue from the template, in a folder of its own.
#include <cstdio>
#include <filesystem>

#include "tools/authoring/issue_template.h"
#include "tools/base/write_file.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"

namespace fs = std::filesystem;

// Turns the command line into a masthead, has templateIssue make the new issue's files from it in
// memory, and writes them under the named folder. Options and masthead are judged before the disk
// is looked at, and the folder before the first write, so a refusal leaves nothing behind. A
// folder found there is taken only when it is empty.
extern const char NewUsage[] = "new FOLDER --title TITLE --volume V --number N --date \"Month Year\" [--publisher P]\n";

namespace {

int usage(const std::string& why) { return wrongUse("new", NewUsage, why); }

}  // namespace

int newCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--title", "--volume", "--number", "--date", "--publisher"}, {});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 1)
        return usage("name one folder for the new issue");
    // This loop must stay ahead of the at() calls below, which throw for an option that was not
    // given. --publisher is not in it and falls back to an empty string.
    for (const char* needed : {"--title", "--volume", "--number", "--date"})
        if (!a.values.count(needed))
            return usage(std::string(needed) + " is missing");
    const auto publisher = a.values.find("--publisher");
    const Masthead m{a.values.at("--title"), a.values.at("--volume"), a.values.at("--number"), a.values.at("--date"),
                     publisher != a.values.end() ? publisher->second : ""};
    if (const std::string wrong = mastheadFault(m); !wrong.empty())
        return usage(wrong);

    const fs::path folder = a.words[0];
    std::error_code ec;
    if (fs::exists(folder, ec)) {
        if (!fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "%s: is there already and is no folder; nothing is written\n", folder.c_str());
            return 1;
        }
        // With ec given, is_empty answers false on an error too, so a folder that cannot be listed
        // is also refused.
        if (!fs::is_empty(folder, ec)) {
            std::fprintf(stderr,
                         "%s: the folder holds files already; a new issue goes into a new or empty folder, "
                         "nothing is written\n",
                         folder.c_str());
            return 1;
        }
    }
    const std::vector<TemplateFile> files = templateIssue(m);
    for (const TemplateFile& f : files) {
        const fs::path path = folder / f.path;
        std::string why;
        fs::create_directories(path.parent_path(), ec);
        // When the folder cannot be made, the write is not tried and why stays empty, hence the
        // choice of message below.
        if (ec || !writeWholeFile(path.string(), f.bytes, &why)) {
            std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), ec ? ec.message().c_str() : why.c_str());
            return 1;
        }
    }
    std::fprintf(stderr, "%s: a new issue, %zu files; check it with  brisquell-content check %s\n", folder.c_str(),
                 files.size(), (folder / "issue.manifest").c_str());
    return 0;
}
