/*
 * Finds how a file is used in an issue and gathers its text, role and faults. lookUpText reads the
 * file, picks a manifest and walks the loaded plan for a text with the same path. On a match the
 * plan's role and filled text are used; otherwise the file's name decides the role and the rules
 * are run on it directly. Paths are compared in canonical form, so different spellings of one file
 * meet.
 */
#include "tools/commands/text_lookup.h"

#include <filesystem>

#include "tools/base/text_file.h"
#include "tools/checks/checked_issue.h"
#include "tools/checks/screen_rules.h"
#include "tools/checks/text_rules.h"
#include "tools/issue/plan_walk.h"
#include "tools/issue/text_fields.h"

namespace fs = std::filesystem;

namespace {

// weakly_canonical also takes a path whose last parts do not exist. On an error the path is
// returned as given, so a comparison then needs the same spelling.
std::string canonical(const std::string& path)
{
    std::error_code ec;
    const fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    return ec ? path : p.string();
}

struct Found {
    bool named = false;
    TextRole role = TextRole::Screen;
    std::string text;  // as the issue has it, its fields filled
};

// The first match wins: a file the plan holds twice keeps the role met first in the walk. Texts
// without a path are passed over.
void find(const PlannedText& t, TextRole role, const std::string& want, Found& found)
{
    if (!found.named && !t.path.empty() && canonical(t.path) == want)
        found = {true, role, t.text};
}

Found findInIssue(const IssuePlan& issue, const std::string& want)
{
    Found found;
    walkPlan(issue, [&](const PlannedText& t, const PlanPlace& at) { find(t, at.role, want, found); });
    return found;
}

bool isPageName(const std::string& name, const char* ext)
{
    const std::string prefix = "page-";
    const std::string e = ext;
    // The size must exceed prefix and ending together, which demands at least one digit:
    // "page-.txt" has 9 characters, 5 + 4, and is refused, while "page-12.txt" passes. Letter case
    // counts.
    if (name.size() <= prefix.size() + e.size() || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - e.size(), e.size(), e) != 0)
        return false;
    for (std::size_t i = prefix.size(); i < name.size() - e.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// A file no manifest names: its fields are filled from the nearest
// manifest's masthead (none when there is no manifest).
void checkAlone(LookedUpText& t, const std::string& file, const Masthead& masthead)
{
    const std::string name = fs::path(file).filename().string();
    const bool plainPage = isPageName(name, ".txt");
    // Fields are filled before the rules run, so the checks judge the filled text.
    t.text = fillFields(t.text, masthead, !plainPage, file, t.faults);
    if (plainPage) {
        t.role = TextRole::SavablePage;
        checkSavablePage(t.text, {file, "a page of a savable article, named by no manifest"}, t.faults);
    } else {
        const bool page = isPageName(name, ".ans");
        t.role = page ? TextRole::PicturePage : TextRole::Screen;
        const TextPlace where{file, page ? "a picture page, named by no manifest" : "a screen, named by no manifest"};
        checkScreen(t.text, where, t.faults);
        checkScreenLanding(t.text, t.role, where, false, t.faults);
    }
}

}  // namespace

std::string nearestManifest(const std::string& dir)
{
    std::error_code ec;
    fs::path at = fs::absolute(dir.empty() ? "." : dir, ec);
    for (; !ec && !at.empty(); at = at.parent_path()) {
        const fs::path candidate = at / "issue.manifest";
        // Has its own error code: ec governs the loop, and a folder without the manifest must not
        // end the climb.
        std::error_code missing;
        if (fs::is_regular_file(candidate, missing))
            return candidate.string();
        // The root is its own parent, so without this the loop would never end there.
        if (at == at.parent_path())
            break;
    }
    return {};
}

LookedUpText lookUpText(const std::string& file, const std::string& manifest)
{
    LookedUpText t;
    const TextFile f = readTextFile(file);
    if (!f.found)
        return t;
    t.readable = true;
    t.text = f.bytes;

    const std::string m = manifest.empty() ? nearestManifest(fs::path(file).parent_path().string()) : manifest;
    // Keeps its default masthead when there is no manifest. When one is loaded but does not name
    // the file, its masthead still serves checkAlone.
    IssuePlan issue;
    if (!m.empty()) {
        Faults all;
        loadCheckedIssue(m, issue, all);
        const std::string want = canonical(file);
        const Found found = findInIssue(issue, want);
        if (found.named) {
            t.manifest = m;
            t.role = found.role;
            t.text = found.text;
            // Selects by the fault's own path, so this must run before the loop below overwrites
            // that path with the typed one.
            for (Fault& fault : all)
                if (canonical(fault.file) == want)
                    t.faults.push_back(std::move(fault));
            // The checker names the file as the manifest joins it; the editor typed it this way.
            for (Fault& fault : t.faults)
                fault.file = file;
            return t;
        }
    }
    checkAlone(t, file, issue.masthead);
    return t;
}
