// build: the issue checked, then written as the reader's C++ units.
#include <cstdio>

#include "tools/checks/checked_issue.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_issue.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/units/issue_writer.h"

// The command table in another unit points at this array, so it needs external linkage, which a
// const at namespace scope lacks by default.
extern const char BuildUsage[] = "build MANIFEST OUTDIR\n";

int buildCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {}, {});
    if (!a.wrong.empty())
        return wrongUse("build", BuildUsage, a.wrong);
    if (a.words.size() != 2)
        return wrongUse("build", BuildUsage, "a MANIFEST and the OUTDIR to write the units into");
    const std::string& manifest = a.words[0];
    IssuePlan issue;
    // The faults are told by then, and the writer is not reached, so a faulty issue puts no units
    // into OUTDIR.
    if (!checkedIssueFor(manifest, issue, "the issue is not built"))
        return 1;
    // A list of its own, so that the faults of the check are not told twice.
    Faults written;
    if (!writeIssueUnits(issue, a.words[1], written)) {
        tellFaults(written);
        return 1;
    }
    return 0;
}
