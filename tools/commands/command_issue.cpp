/*
 * Loads and checks an issue for a command, tells what was found even when the issue is fine, and
 * leaves the exit status to the caller.
 */
#include "tools/commands/command_issue.h"

#include <cstdio>

#include "tools/base/fault.h"
#include "tools/checks/checked_issue.h"

bool checkedIssueFor(const std::string& manifest, IssuePlan& issue, const char* notDone)
{
    Faults faults;
    const bool fine = loadCheckedIssue(manifest, issue, faults);
    tellFaults(faults);
    if (!fine)
        std::fprintf(stderr, "%s: %zu fault%s; %s\n", manifest.c_str(), faultCount(faults),
                     faultCount(faults) == 1 ? "" : "s", notDone);
    return fine;
}
