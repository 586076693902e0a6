// preview: the reader itself, on this terminal, over the issue as it is on
// disk: loaded at run time by the kit's one loader (fields filled, every rule
// checked) into the content model the reader reads through theIssue, with
// the reader's own console, renderer and key handling; nothing compiled.
//
// --at opens it at an address as the reader's own --at does (reader/open_at.h:
// the keys of the path pressed at its key waits, only the screen reached
// drawn); a path the issue has not whole is told on the last row until a key. --watch follows
// the issue's files: when one changes and the issue loads without a fault,
// the preview starts afresh on it at the place the reader was (the process
// is replaced, so the reader only ever runs on an issue that never changes
// under it); a fault is shown on the screen's last row, over the reader
// still running on the issue as it was, until it is mended.
//
// This file is built into the tool's program alone: it gives theIssue, which
// the reader built with an issue (content/) gives from its static data.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <poll.h>
#include <unistd.h>

#include "content/issue.h"
#include "dos/console.h"
#include "reader/main_menu.h"
#include "reader/open_at.h"
#include "reader/place_keys.h"
#include "reader/place_tracking.h"
#include "start/start_console.h"
#include "tools/base/file_watch.h"
#include "tools/checks/checked_issue.h"
#include "tools/commands/command_args.h"
#include "tools/commands/command_usage.h"
#include "tools/commands/commands.h"
#include "tools/commands/preview_notice.h"
#include "tools/issue/loaded_issue.h"

extern const char PreviewUsage[] = "preview [--manifest MANIFEST] [--at PATH] [--watch]\n";

namespace {

// The issue the reader runs on in this process: set once, before the reader starts.
const LoadedIssue* running = nullptr;

int usage(const std::string& why) { return wrongUse("preview", PreviewUsage, why); }

// What the reader would show differently: every text and every key, in order.
std::string contentOf(const LoadedIssue& issue)
{
    std::string all;
    for (const std::string& t : issue.texts)
        all += t + '\0';
    for (const Section& s : issue.sections)
        all += s.key;
    for (const std::vector<MenuItem>& items : issue.itemTables)
        for (const MenuItem& it : items)
            all += it.key;
    return all;
}

// The reader's display, with the preview's notice over its last row while
// there is one.
class PreviewDisplay final : public Display {
public:
    explicit PreviewDisplay(Display* shows) : shows_(shows) {}
    void present(const Screen& s) override
    {
        if (notice.empty())
            shows_->present(s);
        else
            shows_->present(screenWithNotice(s, notice));
    }
    void restore() override { shows_->restore(); }

    std::string notice;

private:
    Display* shows_;
};

struct Preview {
    std::string manifest;
    bool watching = false;
    FileWatch watch;
    std::string running;  // contentOf the issue on show
};

// The reader's keys: the terminal's, and while waiting for one the issue's
// files too.
class PreviewKeys final : public KeySource {
public:
    PreviewKeys(KeySource* terminal, PreviewDisplay* display, Preview& preview)
        : terminal_(terminal), display_(display), preview_(preview)
    {}

    int next() override
    {
        for (;;) {
            if (!preview_.watching || terminal_->pending())
                return taken(terminal_->next());
            pollfd fds[2] = {{0, POLLIN, 0}, {preview_.watch.fd(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if ((fds[1].revents & POLLIN) != 0 && preview_.watch.changed())
                reload();
            if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
                return taken(terminal_->next());
        }
    }
    bool pending() override { return terminal_->pending(); }

private:
    // A key ends the word on the address.
    int taken(int key)
    {
        if (display_ && !faulty_ && !display_->notice.empty()) {
            display_->notice.clear();
            presentScreen();
        }
        return key;
    }
    void reload();

    KeySource* terminal_;
    PreviewDisplay* display_;
    Preview& preview_;
    bool faulty_ = false;  // the notice tells a fault in the files
};

[[noreturn]] void restartAt(const Preview& p, const std::string& place)
{
    endConsole();
    std::vector<std::string> words = {
        "brisquell-content", "preview", "--manifest", p.manifest, "--at", place, "--watch"};
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    std::perror("brisquell-content preview: cannot start again");
    std::_Exit(1);
}

void PreviewKeys::reload()
{
    IssuePlan plan;
    Faults faults;
    if (!loadCheckedIssue(preview_.manifest, plan, faults)) {
        faulty_ = true;
        if (display_) {
            display_->notice = faultNotice(faults);
            presentScreen();
        }
        return;
    }
    const std::unique_ptr<LoadedIssue> loaded = loadedIssueOf(plan);
    if (contentOf(*loaded) != preview_.running)
        restartAt(preview_, placeText());
    if (faulty_ && display_) {  // mended back to what is on show
        faulty_ = false;
        display_->notice.clear();
        presentScreen();
    }
}

// With --watch, an issue that does not load yet: a blank screen with the
// first fault on its last row until the files are mended (then the preview
// starts on them at the address) or a key ends the wait (Esc, Q).
int waitForMend(Preview& p, const std::string& address, const Faults& faults)
{
    const Started started = startConsole();
    if (!started.error.empty()) {
        std::fprintf(stderr, "brisquell-content preview: %s\n", started.error.c_str());
        return 2;
    }
    Console& c = console();
    if (!c.setup.display) {
        endConsole();
        return 1;
    }
    PreviewDisplay display(c.setup.display);
    display.notice = faultNotice(faults);
    resetConsole({.keys = c.setup.keys, .outFd = 1, .toFile = false, .display = &display});
    presentScreen();
    for (;;) {
        if (!c.setup.keys->pending()) {
            pollfd fds[2] = {{0, POLLIN, 0}, {p.watch.fd(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0)
                continue;
            if ((fds[1].revents & POLLIN) != 0 && p.watch.changed()) {
                IssuePlan plan;
                Faults now;
                if (loadCheckedIssue(p.manifest, plan, now))
                    restartAt(p, address);
                display.notice = faultNotice(now);
                presentScreen();
            }
            if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
        }
        const int key = c.setup.keys->next();
        if (key == KeyEndOfInput || key == 27 || key == 'q' || key == 'Q') {
            endConsole();
            return 1;
        }
    }
}

}  // namespace

const Issue& theIssue() { return running->issue; }

int previewCommand(const std::vector<std::string>& args)
{
    const CommandArgs a = readArgs(args, {"--manifest", "--at"}, {"--watch"});
    if (!a.wrong.empty())
        return usage(a.wrong);
    if (!a.words.empty())
        return usage("no words beside the options");
    Preview p;
    p.manifest = manifestOf(a);
    p.watching = a.flags.count("--watch") > 0;
    const auto at = a.values.find("--at");
    const std::string address = at == a.values.end() ? "" : at->second;

    // Watched before it is read, so that no change falls between the two.
    std::string why;
    if (p.watching && !p.watch.start(std::filesystem::path(p.manifest).parent_path().string(), why)) {
        std::fprintf(stderr, "%s: the issue's files cannot be watched: %s\n", p.manifest.c_str(), why.c_str());
        return 1;
    }
    IssuePlan plan;
    Faults faults;
    const bool fine = loadCheckedIssue(p.manifest, plan, faults);
    tellFaults(faults);
    if (!fine) {
        std::fprintf(stderr, "%s: %zu fault%s; nothing to preview%s\n", p.manifest.c_str(), faultCount(faults),
                     faultCount(faults) == 1 ? "" : "s", p.watching ? " until they are mended" : "");
        return p.watching ? waitForMend(p, address, faults) : 1;
    }
    const std::unique_ptr<LoadedIssue> loaded = loadedIssueOf(plan);
    running = loaded.get();
    p.running = contentOf(*loaded);

    std::signal(SIGPIPE, SIG_IGN);
    const Started started = startConsole();
    if (!started.error.empty()) {
        std::fprintf(stderr, "brisquell-content preview: %s\n", started.error.c_str());
        return 2;
    }
    Console& c = console();
    PreviewDisplay display(c.setup.display);
    PreviewKeys keys(c.setup.keys, c.setup.display ? &display : nullptr, p);
    resetConsole({.keys = &keys,
                  .outFd = 1,
                  .toFile = c.setup.toFile,
                  .display = c.setup.display ? &display : nullptr,
                  .screenOnDemand = c.setup.display == nullptr});
    if (!address.empty()) {
        display.notice = addressNotice(address, placeKeys(loaded->issue, address).place);
        openAt(address.c_str());
    }
    char name[] = "brisquell-content";
    char* argv[] = {name, nullptr};
    runMainMenu(1, argv);
}
