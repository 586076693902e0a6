// pack: the issue as boards carry it, one ZIP named in the 8.3 form
// (BRISQ308.ZIP): FILE_ID.DIZ first, then the pictures as .ans files with
// their SAUCE records (ANS/), every article as text (TEXT/), the static site
// (HTML/), the proof sheet (PROOF.PNG) and, with --reader FILE, the reader
// built from the issue. The same issue gives the same bytes: the entries in
// one order, all with the date of the issue's masthead.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tools/base/scratch_folder.h"
#include "tools/base/text_file.h"
#include "tools/base/write_file.h"
#include "tools/checks/checked_issue.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_issue.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/draw/png_image.h"
#include "tools/draw/proof_sheet.h"
#include "tools/export/article_text.h"
#include "tools/export/file_id_diz.h"
#include "tools/export/issue_ansi.h"
#include "tools/export/issue_site.h"
#include "tools/export/zip_archive.h"
#include "tools/issue/screen_list.h"

namespace fs = std::filesystem;

// Builds the whole archive in memory and touches the OUT folder last, so that a failure in
// loading, exporting or encoding leaves no half-made pack there. The exporters write into a
// scratch folder, addFolder reads their files back as entries, and the proof sheet and the
// optional reader follow. The order in which entries is filled is the order handed to zipArchive.
extern const char PackUsage[] = "pack [--manifest MANIFEST] [--about TEXT] [--reader FILE] OUT\n";

namespace {

int usage(const std::string& why) { return wrongUse("pack", PackUsage, why); }

// Every file under dir, as entries under the folder name in the archive, by name.
void addFolder(const std::string& dir, const std::string& as, std::vector<ZipEntry>& entries)
{
    // Gathered apart from entries, so that the sort below orders this folder's files alone and
    // FILE_ID.DIZ and the earlier folders keep their places.
    std::vector<ZipEntry> found;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) {
            bool read = false;
            // The name is relative to dir, with forward slashes: dir/a/b.txt added as TEXT becomes
            // TEXT/a/b.txt.
            found.push_back({as + "/" + fs::relative(it->path(), dir, ec).generic_string(),
                             readFileBytes(it->path().string(), read), false});
        }
    // The iterator's order is unspecified, so without the sort the same issue could give different
    // archives. Names compare as text: ANS/10.ans comes before ANS/2.ans.
    std::sort(found.begin(), found.end(), [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
    entries.insert(entries.end(), found.begin(), found.end());
}

}  // namespace

int packCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--manifest", "--about", "--reader"}, {});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (a.words.size() != 1)
        return usage("one OUT folder for the archive");
    const std::string manifest = manifestOf(a);
    const std::string& out = a.words[0];

    IssuePlan issue;
    if (!checkedIssueFor(manifest, issue, "nothing is packed"))
        return 1;
    StyleRules rules;
    const std::string rulesFile = styleRulesBeside(manifest);
    std::error_code ec;
    Faults faults;
    // The rules file may be absent, and rules then keeps its defaults; one that is there but
    // cannot be read stops the pack.
    if (fs::exists(rulesFile, ec) && !readStyleRules(rulesFile, rules, faults)) {
        tellFaults(faults);
        return 1;
    }

    const auto about = a.values.find("--about");
    std::vector<ZipEntry> entries = {{"FILE_ID.DIZ", fileIdDiz(issue, about == a.values.end() ? "" : about->second)}};
    ScratchFolder scratch("brisquell-pack");
    if (scratch.dir.empty()) {
        std::fprintf(stderr, "%s: no folder for the exports: %s\n", fs::temp_directory_path().c_str(),
                     std::strerror(errno));
        return 1;
    }
    std::vector<std::string> written;
    Faults failed;
    // The three exports go to folders of their own, since each becomes one folder of the archive;
    // the first to fail keeps the later ones from running.
    if (!writeIssueAnsi(issue, rules, scratch.dir + "/ans", written, failed) ||
        !writeArticleTexts(issue, scratch.dir + "/text", written, failed) ||
        !writeIssueSite(issue, scratch.dir + "/html", written, failed)) {
        tellFaults(failed);
        return 1;
    }
    addFolder(scratch.dir + "/ans", "ANS", entries);
    addFolder(scratch.dir + "/text", "TEXT", entries);
    addFolder(scratch.dir + "/html", "HTML", entries);

    std::vector<ProofScreen> screens;
    // The label is made before the push, so size() + 1 counts from 1 and the last label agrees
    // with the count in the sheet's title: 12 screens end with "12. ".
    for (IssueScreen& p : issueScreens(issue))
        screens.push_back({std::to_string(screens.size() + 1) + ". " + p.name, p.screen});
    const std::string proof =
        encodePng(proofSheet("Proof sheet: " + std::to_string(screens.size()) + " screens in reading order", screens));
    if (proof.empty()) {
        std::fputs("brisquell-content pack: the proof sheet cannot be encoded\n", stderr);
        return 1;
    }
    entries.push_back({"PROOF.PNG", proof});

    if (const auto reader = a.values.find("--reader"); reader != a.values.end()) {
        bool found = false;
        std::string bytes = readFileBytes(reader->second, found);
        if (!found) {
            std::fprintf(stderr, "%s: the reader cannot be read\n", reader->second.c_str());
            return 1;
        }
        // Only the file name is kept, so --reader build/reader is stored as reader at the
        // archive's top.
        entries.push_back({fs::path(reader->second).filename().string(), std::move(bytes), true});
    }

    std::string archive, why;
    if (!zipArchive(entries, packDate(issue.masthead), archive, why)) {
        std::fprintf(stderr, "brisquell-content pack: the archive cannot be made: %s\n", why.c_str());
        return 1;
    }
    Faults made;
    if (!makeFolder(out, made)) {
        tellFaults(made);
        return 1;
    }
    const std::string path = (fs::path(out) / packName(issue.masthead)).string();
    if (!writeWholeFile(path, archive, &why)) {
        std::fprintf(stderr, "%s: cannot be written: %s\n", path.c_str(), why.c_str());
        return 1;
    }
    // Standard output gets the path alone, so a caller can read it without the summary, which goes
    // to standard error. The count there includes FILE_ID.DIZ and PROOF.PNG: 20 exported files
    // without a reader make 22.
    std::printf("%s\n", path.c_str());
    std::fprintf(stderr, "%s: %zu files, %zu bytes packed\n", path.c_str(), entries.size(), archive.size());
    return 0;
}
