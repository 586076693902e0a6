/*
 * Parses the manifest into a plan and prints the unit names derived from it, so a failed parse
 * puts no partial list on standard output.
 */
#include "tools/units/unit_list.h"

#include <cstdio>

#include "tools/issue/manifest.h"
#include "tools/units/issue_writer.h"

int printIssueUnits(const std::string& manifest)
{
    IssuePlan issue;
    Faults faults;
    if (!parseManifest(manifest, issue, faults)) {
        tellFaults(faults);
        std::fprintf(stderr, "%s: the manifest has faults; its units are not known\n", manifest.c_str());
        return 1;
    }
    // The units point into the sections of issue, which must outlive them.
    for (const IssueUnit& u : issueUnits(issue))
        std::printf("%s\n", u.name.c_str());
    return 0;
}
