// The reader end to end, in a real terminal: the built program runs in a
// tmux pane, keys go in as the terminal sends them, and after every key the
// pane must show what the emulated console holds at that moment, cell by
// cell with its colours; every way out leaves the shell's terminal as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "content/issue.h"
#include "support/e2e_reader.h"
#include "support/run_reader.h"

using namespace e2e;

namespace {

const Issue& issue() { return theIssue(); }

// Runs the presses against the pane and the emulated console together: after
// each press the pane must show the screen the reader waits on next.
void walk(const ReaderPane& r, const std::vector<Press>& presses, ColourDepth depth = ColourDepth::Basic)
{
    const std::vector<Screen> want = emulatedWaits(r.args, presses);
    ASSERT_GE(want.size(), presses.size()) << "the emulated run ended early";
    PaneGrid g = r.waitFor(want[0], depth);
    std::string d = paneVersusScreen(g, want[0], depth);
    ASSERT_TRUE(d.empty()) << "at the start:\n" << d;
    for (std::size_t i = 0; i < presses.size(); ++i) {
        if (i + 1 >= want.size()) {
            r.pane.sendKeys(presses[i].sendKeys);  // the reader ends with this press
            return;
        }
        g = r.press(presses[i], want[i + 1], depth);
        d = paneVersusScreen(g, want[i + 1], depth);
        ASSERT_TRUE(d.empty()) << "after press " << i + 1 << " (" << presses[i].label << "):\n" << d;
    }
}

// The reader has ended with this status, and the shell has its terminal back.
void expectShellBack(const ReaderPane& r, int status)
{
    ASSERT_TRUE(r.waitForEnd()) << "the reader did not end; the pane shows:\n" << r.pane.capture().allText();
    const PaneGrid g = r.pane.settle();
    EXPECT_EQ(shellScreenProblems(g, status), "");
    EXPECT_FALSE(r.sttyBefore().empty());
    EXPECT_EQ(r.sttyAfter(), r.sttyBefore()) << "the terminal settings differ after the reader";
}

TEST(EndToEnd, IntroScreensMainMenuAndInstantQuit)
{
    ReaderPane r({});
    ASSERT_EQ(r.error(), "");
    const std::vector<Press> presses = {letter('x'), named("Space"), letter('I')};
    walk(r, presses);
    expectShellBack(r, 0);
}

}  // namespace
