/*
 * Compares the issue's screens with those of an older issue and shows the outcome on a proof
 * sheet. The older issue comes from a manifest file or is taken out of git into a scratch folder,
 * then both lists of screens are matched by stem and compared cell by cell. Depending on the
 * caller's choice, the sheet is cut down to the changed screens or their positions are handed back
 * for framing.
 */
#include "tools/export/proof_changes.h"
#include "tools/base/scratch_folder.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/checks/checked_issue.h"
#include "tools/draw/proof_sheet.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr Rgb MarkColour{0xE0, 0x10, 0x10};
constexpr int MarkWidth = 4;

// Runs the program with these words, standard output into *out when given
// (else to /dev/null), standard error to /dev/null; its exit status, or -1.
int run(const std::vector<std::string>& words, std::string* out)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // posix_spawnp wants pointers to writable characters, so the words are copied; the copy must
    // not change once argv points into it. No shell takes part, so a word with spaces arrives as
    // one argument.
    std::vector<std::string> copy = words;
    std::vector<char*> argv;
    for (std::string& w : copy)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent's write end is closed by now, or the read would never see the end of the output.
    // Reading comes before waitpid because a child that fills the pipe would block and never exit.
    // Without out the bytes are read and dropped.
    char buf[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;)
        if (out)
            out->append(buf, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    if (spawned != 0)
        return -1;
    int status = 0;
    // A program ended by a signal has no exit status and counts as -1.
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

bool loadOlderIssue(const std::string& old, const std::string& manifest, const std::string& scratch, IssuePlan& older,
                    std::string& why)
{
    std::error_code ec;
    std::string oldManifest = old;
    if (!fs::is_regular_file(old, ec)) {
        // a revision of the git repository the issue's folder is in
        const std::string dir = fs::absolute(manifest, ec).parent_path().string();
        std::string top, prefix;
        if (run({"git", "-C", dir, "rev-parse", "--show-toplevel"}, &top) != 0 ||
            run({"git", "-C", dir, "rev-parse", "--show-prefix"}, &prefix) != 0) {
            why = "\"" + old + "\" is neither a manifest nor a revision: " + dir + " is not in a git repository";
            return false;
        }
        // git ends its answer with a newline, which would become part of the path. The prefix is
        // empty when the issue lies at the top of the repository.
        for (std::string* s : {&top, &prefix})
            while (!s->empty() && (s->back() == '\n' || s->back() == '\r'))
                s->pop_back();
        const std::string tar = scratch + "/older.tar", into = scratch + "/older";
        fs::create_directories(into, ec);
        // Revision and folder together name one tree: "HEAD~1" and "issues/08/" give
        // "HEAD~1:issues/08/". The archive then holds that folder's files without the path above
        // them, which is why the manifest is looked for directly in the folder unpacked to.
        if (run({"git", "-C", top, "archive", "--format=tar", "-o", tar, old + ":" + prefix}, nullptr) != 0) {
            why = "\"" + old + "\" is neither a manifest nor a revision of the issue in its git repository";
            return false;
        }
        if (run({"tar", "-xf", tar, "-C", into}, nullptr) != 0) {
            why = "the issue at " + old + " could not be taken out of git";
            return false;
        }
        oldManifest = into + "/" + fs::path(manifest).filename().string();
        if (!fs::is_regular_file(oldManifest, ec)) {
            why = "the issue at " + old + " has no " + fs::path(manifest).filename().string();
            return false;
        }
    }
    Faults faults;
    // The faults are not passed on: an older issue that has some can still be compared, as long as
    // anything of it was read.
    loadCheckedIssue(oldManifest, older, faults);
    if (older.intros.empty() && older.sections.empty() && older.mainMenu.text.empty()) {
        why = oldManifest + ": no issue could be read there";
        return false;
    }
    return true;
}

// The answer has one entry for each screen of now, in the same order. What counts is the drawn
// screen, so a file whose bytes changed but which draws the same cells is unchanged.
std::vector<bool> changedScreens(const std::vector<IssueScreen>& now, const std::vector<IssueScreen>& before)
{
    std::map<std::string, const Screen*> was;
    // The map points into before, which has to stay as it is while the map is in use.
    for (const IssueScreen& p : before)
        was[p.stem] = &p.screen;
    std::vector<bool> changed;
    for (const IssueScreen& p : now) {
        const auto it = was.find(p.stem);
        // A screen with no older one of its stem counts as changed. That also keeps the loops
        // below from running, where the iterator has nothing to point to.
        bool differs = it == was.end();
        for (int y = 0; y < ScreenRows && !differs; ++y)
            for (int x = 0; x < ScreenCols && !differs; ++x)
                differs = !(p.screen.cells[y][x] == it->second->cells[y][x]);
        changed.push_back(differs);
    }
    return changed;
}

// Stems are the only tie between the issues, so a screen that got a new stem is listed here as
// gone and by changedScreens as changed.
std::vector<std::string> goneScreens(const std::vector<IssueScreen>& now, const std::vector<IssueScreen>& before)
{
    std::map<std::string, bool> is;
    for (const IssueScreen& p : now)
        is[p.stem] = true;
    std::vector<std::string> gone;
    for (const IssueScreen& p : before)
        if (!is.count(p.stem))
            gone.push_back(p.stem);
    return gone;
}

void markThumbnail(RgbImage& sheet, int index)
{
    const ProofPlace at = thumbnailPlace(index);
    // The frame lies outside the thumbnail with 2 pixels between, so it hides nothing of it. For a
    // thumbnail at x 20 it starts at 14, covers 14 to 17 and leaves 18 and 19 free; the width
    // grows by 12 in all.
    const int x = at.x - 2 - MarkWidth, y = at.y - 2 - MarkWidth;
    const int w = ThumbnailWidth + 2 * (2 + MarkWidth), h = ThumbnailHeight + 2 * (2 + MarkWidth);
    fillArea(sheet, x, y, w, MarkWidth, MarkColour);
    fillArea(sheet, x, y + h - MarkWidth, w, MarkWidth, MarkColour);
    fillArea(sheet, x, y, MarkWidth, h, MarkColour);
    fillArea(sheet, x + w - MarkWidth, y, MarkWidth, h, MarkColour);
}

namespace {

// A screen named as the static site names its page (export --html), which
// the editor can open to see it.
std::string sitePageName(const std::string& stem) { return stem + ".html"; }

}  // namespace

// The entries of screens must stand in the order of pages, as one index serves both. When it
// fails, screens, marked and heading are left as they were.
bool sinceOlder(const std::string& manifest, const std::string& old, bool onlyChanged,
                const std::vector<IssueScreen>& pages, std::vector<ProofScreen>& screens, std::vector<int>& marked,
                std::string& heading)
{
    ScratchFolder scratch("brisquell-proof");
    IssuePlan older;
    // Taken at once, for the case that the scratch folder could not be made; loadOlderIssue puts
    // its own reason in its place when it fails.
    std::string why = std::strerror(errno);
    if (scratch.dir.empty() || !loadOlderIssue(old, manifest, scratch.dir, older, why)) {
        std::fprintf(stderr, "brisquell-content proof: --since %s: %s\n", old.c_str(), why.c_str());
        return false;
    }
    const std::vector<IssueScreen> before = issueScreens(older);
    const std::vector<bool> changed = changedScreens(pages, before);
    std::vector<ProofScreen> kept;
    std::size_t count = 0;
    for (std::size_t i = 0; i < changed.size(); ++i) {
        if (!changed[i])
            continue;
        ++count;
        std::fprintf(stderr, "%s: changed since %s\n", sitePageName(pages[i].stem).c_str(), old.c_str());
        // marked holds positions in the full list, so it is filled only when that list is kept
        // whole.
        if (onlyChanged)
            kept.push_back(screens[i]);
        else
            marked.push_back(static_cast<int>(i));
    }
    for (const std::string& name : goneScreens(pages, before))
        std::fprintf(stderr, "%s: gone since %s\n", sitePageName(name).c_str(), old.c_str());
    std::fprintf(stderr, "%zu of %zu screens changed since %s\n", count, pages.size(), old.c_str());
    if (onlyChanged)
        screens = kept;
    heading += "; " + std::to_string(count) + " changed since " + old +
               (onlyChanged ? ", only those shown" : ", framed in red");
    return true;
}
