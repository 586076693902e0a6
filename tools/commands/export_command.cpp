// export: the whole issue out of the build, for archives and for searching:
// every article as a UTF-8 text file, every screen as a static site or as a
// PNG picture, every picture as an .ans file with its SAUCE record.
#include <cstdio>
#include <filesystem>

#include "tools/checks/checked_issue.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_issue.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/export/article_text.h"
#include "tools/export/issue_ansi.h"
#include "tools/export/issue_png.h"
#include "tools/export/issue_site.h"

// One string with a form on each line; usageLines splits it at the LFs.
extern const char ExportUsage[] = "export --text DIR [--manifest MANIFEST]\n"
                                  "export --html DIR [--manifest MANIFEST]\n"
                                  "export --png DIR [--manifest MANIFEST]\n"
                                  "export --ans DIR [--manifest MANIFEST]\n";

namespace {

int usage(const std::string& why) { return wrongUse("export", ExportUsage, why); }

}  // namespace

int exportCommand(const std::vector<std::string>& args)
{
    // Each form takes its folder as its value, so "--text" as the last word is already wrong here.
    const CommandArgs a = readArgs(args, {"--text", "--html", "--png", "--ans", "--manifest"}, {});
    if (!a.wrong.empty())
        return usage(a.wrong);
    std::string form, dir;
    int forms = 0;
    // Counts the forms given: "--text a --png b" makes 2 and is refused below, as is none at all.
    // The same form given twice counts once, with the last folder.
    for (const char* f : {"--text", "--html", "--png", "--ans"}) {
        if (const auto it = a.values.find(f); it != a.values.end()) {
            ++forms;
            form = f;
            dir = it->second;
        }
    }
    if (forms != 1 || !a.words.empty())
        return usage("one of --text DIR, --html DIR, --png DIR or --ans DIR");
    const std::string manifest = manifestOf(a);

    IssuePlan issue;
    // The whole issue must be free of faults before the first file is written, whichever form is
    // asked for.
    if (!checkedIssueFor(manifest, issue, "nothing is exported"))
        return 1;
    std::vector<std::string> written;
    Faults failed;
    bool done = false;
    // The writers share one shape: they add the names of what they wrote to written and what went
    // wrong to failed.
    if (form == "--text") {
        done = writeArticleTexts(issue, dir, written, failed);
    } else if (form == "--html") {
        done = writeIssueSite(issue, dir, written, failed);
    } else if (form == "--png") {
        done = writeIssuePngs(issue, dir, written, failed);
    } else {
        // Style rules are read for this form alone, as the SAUCE records take the artist and group
        // from them.
        StyleRules rules;
        const std::string rulesFile = styleRulesBeside(manifest);
        std::error_code ec;
        // A missing rules file is told and the export goes on with empty rules; one that exists
        // but cannot be read stops it. With ec given, exists does not throw, and an error counts
        // as missing.
        if (!std::filesystem::exists(rulesFile, ec))
            std::fprintf(stderr, "%s: no style rules; the records name no artist or group\n", rulesFile.c_str());
        else if (!readStyleRules(rulesFile, rules, failed)) {
            tellFaults(failed);
            return 1;
        }
        done = writeIssueAnsi(issue, rules, dir, written, failed);
    }
    tellFaults(failed);
    // Listed even when the export failed, so that the files already in the folder are known.
    for (const std::string& name : written)
        std::printf("%s\n", name.c_str());
    if (!done)
        return 1;
    // The count goes to standard error, which leaves standard output with the file names and
    // nothing else.
    std::fprintf(stderr, "%s: %zu files written to %s\n", manifest.c_str(), written.size(), dir.c_str());
    return 0;
}
