// Standard output to a file while the keys come from the terminal: the
// terminal shows the console as DOS shows a program whose output is
// redirected, with only what is drawn on it directly (the help popup, the
// save dialog and what is typed into it) on a screen the stream never
// reached; the file gets the stream's bytes exactly. The reader runs on a
// pseudo-terminal of the test's own, its controlling terminal.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/console.h"
#include "dos/key_codes.h"
#include "reader/extended_keys.h"
#include "support/issue_views.h"
#include "support/own_pty.h"
#include "support/process_watch.h"
#include "support/run_reader.h"
#include "support/screen_on_terminal.h"
#include "support/terminal_model.h"
#include "support/wait_for.h"

namespace {

// Keeps the screen as it is when the first key is asked for.
class SnapshotAtFirstKey final : public KeySource {
public:
    int next() override
    {
        if (!taken) {
            shot = consoleScreen();
            taken = true;
        }
        return ' ';
    }
    bool pending() override { return false; }
    Screen shot;
    bool taken = false;
};

// The main menu's help popup over a screen the stream never reached.
Screen helpOnTheBareConsole()
{
    SnapshotAtFirstKey keys;
    resetConsole({.keys = &keys, .outFd = -1, .streamUnseen = true});
    showHelp(MenuHelp);
    return keys.shot;
}

struct Terminal {
    int master = -1;
    pid_t pid = -1;
    TerminalModel model{25, 80};
    unsigned long long keysRead = 0;

    // Plays what the reader drew until it waits for a key with every key
    // sent read.
    ::testing::AssertionResult settle(const std::string& what)
    {
        return waitFor(what, [&]() -> std::string {
            // in the key wait first: then all it drew is there to read
            const ProcessView v = lookAt(pid);
            pollfd p{master, POLLIN, 0};
            while (::poll(&p, 1, 0) > 0) {
                char buf[4096];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n <= 0)
                    return "the terminal has gone";
                model.feed(std::string_view(buf, static_cast<std::size_t>(n)));
            }
            const bool allRead = !v.ioKnown || v.bytesRead >= keysRead;
            return allRead && keyWait(v) == KeyWait::Yes ? "" : describe(v);
        });
    }
    ::testing::AssertionResult press(const std::string& bytes)
    {
        const ProcessView v = lookAt(pid);
        keysRead = v.bytesRead + bytes.size();
        if (::write(master, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            return ::testing::AssertionFailure() << "could not type " << bytes;
        return settle("the key wait after " + bytes);
    }
};

TEST(RedirectedOutput, TheTerminalShowsWhatIsDrawnOnTheConsoleDirectly)
{
    const Screen bare{};
    const Screen help = helpOnTheBareConsole();
    const Place article = firstItem(ArticleItem);
    TempDir dir;
    const std::string out = dir.file("out");

    Terminal t;
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ChildSetup setup{.fds = {{o, 1}},
                     .env = {{"LANG", "C.UTF-8"}, {"TERM", "xterm-256color"}},
                     .unsetEnv = {"COLORTERM"},
                     .alarmSeconds = 60};
    const PtyChild child = startReaderOnPty({}, setup);
    ::close(o);
    t.pid = child.pid;
    t.master = child.master;
    ASSERT_GE(t.pid, 0) << std::strerror(errno);
    ASSERT_TRUE(t.settle("the first intro screen's key wait"));
    EXPECT_TRUE(t.model.grid().alternateScreen);
    EXPECT_EQ(screenDifferences(t.model.grid(), bare), "") << "the intro went to the file, not to the screen";
    ASSERT_TRUE(t.press(" "));
    ASSERT_TRUE(t.press(" "));
    EXPECT_EQ(screenDifferences(t.model.grid(), bare), "");
    ASSERT_TRUE(t.press("\x1bOP"));
    EXPECT_EQ(screenDifferences(t.model.grid(), help), "") << "the help popup";
    ASSERT_TRUE(t.press(" "));
    EXPECT_EQ(screenDifferences(t.model.grid(), bare), "") << "the popup taken down";

    // the save dialog, and the name echoed as it is typed
    ASSERT_TRUE(t.press(std::string(1, article.section->key)));
    ASSERT_TRUE(t.press(std::string(1, article.item->key)));
    ASSERT_TRUE(t.press("\x1bOQ"));
    EXPECT_NE(t.model.grid().allText().find("Save this article as :"), std::string::npos) << t.model.grid().allText();
    ASSERT_TRUE(t.press("q"));
    bool echoed = false;
    for (int row = 0; row < 25; ++row) {
        const std::string text = t.model.grid().text(row);
        const std::size_t first = text.find_first_not_of(' ');
        echoed =
            echoed || (first != std::string::npos && text.substr(first, text.find_last_not_of(' ') - first + 1) == "q");
    }
    EXPECT_TRUE(echoed) << t.model.grid().allText();
    ASSERT_TRUE(t.press("\x1b"));
    ASSERT_TRUE(t.press("\x1b"));
    ::write(t.master, "I", 1);
    int st = 0;
    const auto ended = waitFor("the reader to end", [&]() -> std::string {
        pollfd p{t.master, POLLIN, 0};
        char buf[4096];
        ssize_t n = 0;
        while (::poll(&p, 1, 0) > 0 && (n = ::read(t.master, buf, sizeof buf)) > 0)
            t.model.feed(std::string_view(buf, static_cast<std::size_t>(n)));
        return ::waitpid(t.pid, &st, WNOHANG) == t.pid ? "" : describe(lookAt(t.pid));
    });
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << "wait status " << st;
    EXPECT_FALSE(t.model.grid().alternateScreen) << "the terminal's own screen back";
    ::close(t.master);

    // The file: the same bytes as from a recording of the same keys.
    const std::string keys = std::string("  ") + ext(scan::F1) + " " + article.section->key + article.item->key +
                             ext(scan::F2) + "q\x1b\x1bI";
    const RunResult want = runReader({}, keys);
    const std::string got = readFile(out);
    EXPECT_EQ(got.size(), want.out.size());
    EXPECT_TRUE(got == want.out);
}

}  // namespace
