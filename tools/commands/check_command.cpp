// check: every fault of the issue, and its warnings and notes; changes nothing.
#include <cstdio>

#include "tools/authoring/main_menu_boxes.h"
#include "tools/base/fault_json.h"
#include "tools/checks/checked_issue.h"
#include "tools/checks/menu_keys.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"

extern const char CheckUsage[] = "check [--json] MANIFEST\n";

int checkCommand(const std::vector<std::string>& args)
{
    // --json takes no value, so the word after it is read as the MANIFEST.
    const CommandArgs a = readArgs(args, {}, {"--json"});
    if (!a.wrong.empty())
        return wrongUse("check", CheckUsage, a.wrong);
    if (a.words.size() != 1)
        return wrongUse("check", CheckUsage, "one MANIFEST to check");
    // --json: every fault, warning and note as a line of JSON on standard output
    const bool json = a.flags.count("--json") > 0;
    const std::string& manifest = a.words[0];
    // The lists below all go through this one choice, so faults and notes cannot end up in
    // different forms.
    const auto tell = [json](const Faults& f) {
        if (json)
            tellFaultsJson(f);
        else
            tellFaults(f);
    };

    IssuePlan issue;
    Faults faults;
    const bool fine = loadCheckedIssue(manifest, issue, faults);
    // Told before the outcome is looked at, because a list that counts no faults can still hold
    // warnings.
    tell(faults);
    if (!fine) {
        std::fprintf(stderr, "%s: %zu fault%s; the issue is not built\n", manifest.c_str(), faultCount(faults),
                     faultCount(faults) == 1 ? "" : "s");
        return 1;
    }
    // Notes are worked out once the issue is known to be fine, and they leave the exit status at
    // 0.
    tell(menuKeyNotes(issue));
    tell(mainMenuBoxNotes(issue));
    // With --json the summary moves to standard error, so that standard output keeps to lines of
    // JSON.
    std::fprintf(json ? stderr : stdout, "%s: no faults: %zu sections, %d texts, %zu bytes\n", manifest.c_str(),
                 issue.sections.size(), issueTextCount(issue), issueBytes(issue));
    return 0;
}
