// brisquell-content: checks an issue's texts against the rules the reader
// relies on, and builds them into C++ units.
//
//   brisquell-content check [--json] MANIFEST report every fault, change nothing
//   brisquell-content build MANIFEST OUTDIR   check, then write the units into OUTDIR
//   brisquell-content units MANIFEST          name the files build writes, one a line
//
// The build asks for the units when it is configured, from the manifest
// alone: the texts are read and checked only when the units are built.
//
// and, for the editors, on the reader's own console (tools/commands.h):
//   brisquell-content preview ...             the reader itself on the issue as it is on disk
//   brisquell-content show ...                one text as the reader shows it
//   brisquell-content paginate ...            a plain text as the pages of an article
//   brisquell-content export ...              the issue as text files, a static site, PNG or .ans pictures
//   brisquell-content proof ...               the whole issue on one PNG sheet
//   brisquell-content lint ...                the texts against the style sheet's rules
//
// Exit status 0 when the issue is fine, 1 when it has faults, 2 on wrong use.
#include <cstdio>
#include <cstring>

#include "tools/authoring/main_menu_boxes.h"
#include "tools/base/fault_json.h"
#include "tools/checks/issue_check.h"
#include "tools/checks/menu_keys.h"
#include "tools/commands/commands.h"
#include "tools/units/issue_writer.h"
#include "tools/units/unit_list.h"

namespace {

int usage()
{
    std::fputs("usage: brisquell-content check [--json] MANIFEST\n"
               "       brisquell-content build MANIFEST OUTDIR\n"
               "       brisquell-content units MANIFEST\n",
               stderr);
    std::fputs(EditorUsage, stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "preview") == 0)
        return previewCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (const EditorCommand command = editorCommand(argc > 1 ? argv[1] : ""))
        return command(std::vector<std::string>(argv + 2, argv + argc));
    if (argc < 3)
        return usage();
    if (std::strcmp(argv[1], "units") == 0)
        return argc == 3 ? printIssueUnits(argv[2]) : usage();
    const bool build = std::strcmp(argv[1], "build") == 0;
    if (!build && std::strcmp(argv[1], "check") != 0)
        return usage();
    // check --json: every fault, warning and note as a line of JSON on standard output
    std::vector<char*> words(argv, argv + argc);
    bool json = false;
    if (!build && words.size() == 4 && (std::strcmp(words[2], "--json") == 0 || std::strcmp(words[3], "--json") == 0)) {
        json = true;
        words.erase(std::strcmp(words[2], "--json") == 0 ? words.begin() + 2 : words.begin() + 3);
    }
    if (words.size() != (build ? 4u : 3u))
        return usage();
    const char* manifest = words[2];
    const auto tell = [json](const Faults& f) {
        if (json)
            tellFaultsJson(f);
        else
            tellFaults(f);
    };

    IssuePlan issue;
    Faults faults;
    const bool fine = loadIssue(manifest, issue, faults);
    tell(faults);
    if (!fine) {
        std::fprintf(stderr, "%s: %zu fault%s; the issue is not built\n", manifest, faultCount(faults),
                     faultCount(faults) == 1 ? "" : "s");
        return 1;
    }
    if (build) {
        Faults written;
        if (!writeIssueUnits(issue, words[3], written)) {
            tellFaults(written);
            return 1;
        }
        return 0;
    }
    tell(menuKeyNotes(issue));
    tell(mainMenuBoxNotes(issue));
    std::fprintf(json ? stderr : stdout, "%s: no faults: %zu sections, %d texts, %zu bytes\n", manifest,
                 issue.sections.size(), issueTextCount(issue), issueBytes(issue));
    return 0;
}
