// export: the whole issue out of the build, for archives and for searching:
// every article as a UTF-8 text file, every screen as a static site or as a
// PNG picture.
#include <cstdio>

#include "tools/article_text.h"
#include "tools/command_args.h"
#include "tools/commands.h"
#include "tools/issue_check.h"
#include "tools/issue_png.h"
#include "tools/issue_site.h"

namespace {

// Relative to the working directory, so without --manifest the command depends on where it is run.
constexpr char DefaultManifest[] = "content/issue.manifest";

// Returns 2, the exit status of a wrong command line; a faulty issue or a failed writer gives 1.
int usage(const std::string& why)
{
    std::fprintf(stderr,
                 "brisquell-content export: %s\nusage: brisquell-content export --text DIR [--manifest MANIFEST]\n"
                 "       brisquell-content export --html DIR [--manifest MANIFEST]\n"
                 "       brisquell-content export --png DIR [--manifest MANIFEST]\n",
                 why.c_str());
    return 2;
}

void report(const Faults& faults)
{
    for (const Fault& f : faults)
        std::fprintf(stderr, "%s\n", formatFault(f).c_str());
}

}  // namespace

int exportCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--text", "--html", "--png", "--manifest"}, {});
    if (!a.wrong.empty())
        return usage(a.wrong);
    const auto text = a.values.find("--text");
    const auto html = a.values.find("--html");
    const auto png = a.values.find("--png");
    // Counted, so that --text a --html b (2 forms) is refused just as no form at all (0) is,
    // instead of one of them winning.
    const int forms =
        (text != a.values.end() ? 1 : 0) + (html != a.values.end() ? 1 : 0) + (png != a.values.end() ? 1 : 0);
    if (forms != 1 || !a.words.empty())
        return usage("one of --text DIR, --html DIR or --png DIR");
    const auto given = a.values.find("--manifest");
    const std::string manifest = given != a.values.end() ? given->second : DefaultManifest;

    IssuePlan issue;
    Faults faults;
    const bool fine = loadIssue(manifest, issue, faults);
    // Told before fine is looked at, so that what loadIssue put into faults is seen even when the
    // export goes on.
    report(faults);
    if (!fine) {
        std::fprintf(stderr, "%s: %zu fault%s; nothing is exported\n", manifest.c_str(), faults.size(),
                     faults.size() == 1 ? "" : "s");
        return 1;
    }
    std::vector<std::string> written;
    Faults failed;
    // Exactly one form was given, so with text and html both absent png is a valid iterator. dir
    // refers into a, which lives to the end of the command.
    const std::string& dir = text != a.values.end()   ? text->second
                             : html != a.values.end() ? html->second
                                                      : png->second;
    const bool done = text != a.values.end()   ? writeArticleTexts(issue, dir, written, failed)
                      : html != a.values.end() ? writeIssueSite(issue, dir, written, failed)
                                               : writeIssuePngs(issue, dir, written, failed);
    report(failed);
    // Printed after a failed writer too, so that the files it lists as written are known. The
    // names go to standard output and the messages to standard error, so the list can be piped on.
    for (const std::string& name : written)
        std::printf("%s\n", name.c_str());
    if (!done)
        return 1;
    std::fprintf(stderr, "%s: %zu files written to %s\n", manifest.c_str(), written.size(), dir.c_str());
    return 0;
}
