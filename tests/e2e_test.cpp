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

// Letters alternate between upper and lower case: both must act the same.
char either(char key, std::size_t i) { return i % 2 ? static_cast<char>(key - 'A' + 'a') : key; }

const std::vector<Press> PastTheIntro = {letter('x'), named("Space")};

std::vector<Press> operator+(std::vector<Press> a, const std::vector<Press>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(EndToEnd, IntroScreensMainMenuAndInstantQuit)
{
    ReaderPane r({});
    ASSERT_EQ(r.error(), "");
    walk(r, PastTheIntro + std::vector<Press>{letter('I')});
    expectShellBack(r, 0);
}

TEST(EndToEnd, EverySectionThenQuitThroughTheClosingScreens)
{
    std::vector<Press> presses = PastTheIntro;
    for (int i = 0; i < issue().sectionCount; ++i) {
        const Section& s = issue().sections[i];
        presses.push_back(letter(either(s.key, static_cast<std::size_t>(i))));
        if (s.kind == MenuSection) {
            presses.push_back(i % 2 ? named("Escape") : letter('r'));
        } else {
            for (int p = 0; p < s.article->pageCount; ++p)
                presses.push_back(letter(either('D', static_cast<std::size_t>(p))));  // the last one leaves
        }
    }
    presses = presses + std::vector<Press>{letter('q'), named("Enter"), letter('z'), named("Space")};
    ReaderPane r({});
    ASSERT_EQ(r.error(), "");
    walk(r, presses);
    expectShellBack(r, 0);
}

TEST(EndToEnd, AdvertisementsAndTheFillersSubmenuDismissedByAnyKey)
{
    std::vector<Press> presses = PastTheIntro + std::vector<Press>{letter('B')};
    // Every key dismisses a single screen, those that mean something elsewhere too.
    const std::vector<Press> dismiss = {named("Space"), named("Escape"), letter('Q'), letter('I'),
                                        named("F1"),    letter('r'),     named("NPage"), named("Enter")};
    const Menu& ads = *sectionOf('B').menu;
    for (int i = 0; i < ads.itemCount; ++i) {
        presses.push_back(letter(either(ads.items[i].key, static_cast<std::size_t>(i))));
        presses.push_back(dismiss[static_cast<std::size_t>(i) % dismiss.size()]);
    }
    presses.push_back(letter('L'));  // not an item: nothing changes
    presses.push_back(named("Escape"));
    presses = presses + std::vector<Press>{letter('F'), letter('A')};
    const Menu& cooking = *itemOf(*sectionOf('F').menu, 'A').submenu;
    for (int i = 0; i < cooking.itemCount; ++i) {
        presses.push_back(letter(either(cooking.items[i].key, static_cast<std::size_t>(i + 1))));
        presses.push_back(dismiss[static_cast<std::size_t>(i + 3) % dismiss.size()]);
    }
    presses = presses + std::vector<Press>{letter('R'), named("Escape"), letter('i')};
    ReaderPane r({});
    ASSERT_EQ(r.error(), "");
    walk(r, presses);
    expectShellBack(r, 0);
}

TEST(EndToEnd, PagingWithLettersAndWithTheTerminalsPagingKeys)
{
    const Article& a = *itemOf(*sectionOf('F').menu, 'B').article;
    ASSERT_GE(a.pageCount, 4);
    std::vector<Press> presses = PastTheIntro + std::vector<Press>{letter('F'), letter('B')};
    presses = presses + std::vector<Press>{
                            letter('D'), letter('d'), letter('U'), letter('L'), letter('b'),
                            letter('u'),        // on the first page: shown again
                            named("NPage"), named("NPage"), named("PPage"), named("End"),
                            named("End"),       // on the last page: shown again
                            named("Home"),
                            // the same keys as other terminals send them
                            bytes({"1b", "4f", "46"}, {0, 0x4F}, "End as ESC O F"),
                            bytes({"1b", "5b", "48"}, {0, 0x47}, "Home as ESC [ H"),
                            bytes({"1b", "5b", "34", "7e"}, {0, 0x4F}, "End as ESC [ 4 ~"),
                            bytes({"1b", "5b", "31", "7e"}, {0, 0x47}, "Home as ESC [ 1 ~"),
                            bytes({"1b", "5b", "37", "7e"}, {0, 0x47}, "Home as ESC [ 7 ~"),
                            // keys the pager does not know: nothing changes
                            named("Up"), named("Down"), named("Enter"), named("Space"), named("F3"), letter('z'),
                            letter('L'), letter('D'),  // past the last page: back to the Fillers menu
                            letter('B'), named("Escape"),  // and out with Esc
                            letter('I')};
    ReaderPane r({});
    ASSERT_EQ(r.error(), "");
    walk(r, presses);
    expectShellBack(r, 0);
}

}  // namespace
