// units: the files build writes, named from the manifest alone, one a line.
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/units/unit_list.h"

extern const char UnitsUsage[] = "units MANIFEST\n";

int unitsCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {}, {});
    if (!a.wrong.empty())
        return wrongUse("units", UnitsUsage, a.wrong);
    if (a.words.size() != 1)
        return wrongUse("units", UnitsUsage, "one MANIFEST");
    return printIssueUnits(a.words[0]);
}
