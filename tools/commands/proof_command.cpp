// proof: the whole issue on one PNG sheet, every screen the reader shows as a
// labelled thumbnail in reading order, for a last look before publishing.
#include <cstdio>

#include "tools/base/write_file.h"
#include "tools/checks/checked_issue.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_issue.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/draw/png_image.h"
#include "tools/draw/proof_sheet.h"
#include "tools/export/proof_changes.h"
#include "tools/issue/screen_list.h"

// A const at namespace scope is private to its file unless declared extern; this one can be named
// from other files.
extern const char ProofUsage[] = "proof [--manifest MANIFEST] [--since OLD [--changed-only]] OUT\n";

namespace {

int usage(const std::string& why) { return wrongUse("proof", ProofUsage, why); }

}  // namespace

int proofCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--manifest", "--since"}, {"--changed-only"});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 1)
        return usage("one OUT file for the sheet");
    const auto since = a.values.find("--since");
    // Checked before the issue is loaded, so a wrong combination costs no work.
    if (a.flags.count("--changed-only") && since == a.values.end())
        return usage("--changed-only goes with --since OLD");
    const std::string manifest = manifestOf(a);
    const std::string& out = a.words[0];

    IssuePlan issue;
    // The reason for stopping is handed over here, and this function prints nothing more itself.
    if (!checkedIssueFor(manifest, issue, "no proof sheet is made"))
        return 1;
    std::vector<ProofScreen> screens;
    const std::vector<IssueScreen> pages = issueScreens(issue);
    // The size is read before the push, so the numbering starts at 1: the first label is "1. " and
    // the page's name.
    for (const IssueScreen& p : pages)
        screens.push_back({std::to_string(screens.size() + 1) + ". " + p.name, p.screen});
    std::string heading =
        "Proof sheet of " + manifest + ": " + std::to_string(screens.size()) + " screens in reading order";
    std::vector<int> marked;
    // Has to come before proofSheet, which draws from heading and screens as they stand after this
    // call. marked stays empty without --since.
    if (since != a.values.end() &&
        !sinceOlder(manifest, since->second, a.flags.count("--changed-only") > 0, pages, screens, marked, heading))
        return 1;
    RgbImage sheet = proofSheet(heading, screens);
    // Marks go onto the finished sheet; drawn earlier, they would be lost when proofSheet makes
    // its image.
    for (int index : marked)
        markThumbnail(sheet, index);
    const std::string bytes = encodePng(sheet);
    // encodePng reports failure only by an empty result, so its reason is set beforehand. With
    // empty bytes the write is skipped and this text is what gets printed.
    std::string why = "the picture cannot be encoded";
    if (bytes.empty() || !writeNamedFile(out, bytes, &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", out.c_str(), why.c_str());
        return 1;
    }
    std::fprintf(stderr, "%s: %zu screens on the proof sheet %s\n", manifest.c_str(), screens.size(), out.c_str());
    return 0;
}
