// lint: the texts of an issue against the rules of its style sheet, kept as
// data beside it (style-rules.txt): every warning as file:line:column.
// Warnings do not change the exit status; a manifest or rules that cannot be
// read do.
#include <cstdio>

#include "tools/base/fault_json.h"
#include "tools/checks/checked_issue.h"
#include "tools/checks/style_lint.h"
#include "tools/checks/style_rules.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"

extern const char LintUsage[] = "lint [--json] [--rules RULES] [--manifest MANIFEST]\n";

namespace {

int usage(const std::string& why) { return wrongUse("lint", LintUsage, why); }

}  // namespace

int lintCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--rules", "--manifest"}, {"--json"});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (!a.words.empty())
        return usage("no words beside the options");
    const std::string manifest = manifestOf(a);
    const auto rulesGiven = a.values.find("--rules");
    const std::string rulesFile = rulesGiven != a.values.end() ? rulesGiven->second : styleRulesBeside(manifest);

    StyleRules rules;
    Faults faults;
    if (!readStyleRules(rulesFile, rules, faults)) {
        tellFaults(faults, stderr);
        return 1;
    }
    // The checker's faults are check's to tell; lint looks at whatever could be read.
    IssuePlan issue;
    Faults checked;
    loadCheckedIssue(manifest, issue, checked);
    if (issue.intros.empty() && issue.sections.empty() && issue.mainMenu.text.empty()) {
        tellFaults(checked, stderr);
        std::fprintf(stderr, "%s: no texts to lint\n", manifest.c_str());
        return 1;
    }
    Faults warnings;
    lintIssue(issue, rules, warnings);
    if (a.flags.count("--json"))
        tellFaultsJson(warnings, stdout);
    else
        tellFaults(warnings, stdout);
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %zu warning%s against %s%s\n", manifest.c_str(), warnings.size(),
                 warnings.size() == 1 ? "" : "s", rulesFile.c_str(),
                 faultCount(checked) == 0 ? "" : " (the issue has faults too: see brisquell-content check)");
    return 0;
}
