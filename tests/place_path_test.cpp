// The reader's place at each wait for a key: the path of keys from the main
// menu to the screen on show (reader/place_path.h), for walks through every
// kind of screen.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

#include "dos/console.h"
#include "dos/key_codes.h"
#include "dos/place.h"
#include "reader/main_menu.h"
#include "support/run_reader.h"
#include "support/scripted_keys.h"

namespace {

// One press: its DOS codes.
using Codes = std::vector<int>;
// An extended key is two codes, 0 and then its scan code; a plain key is one.
const Codes F1{0, scan::F1}, F2{0, scan::F2}, PgDn{0, scan::PgDn}, PgUp{0, scan::PgUp}, Home{0, scan::Home},
    End{0, scan::End}, Esc{key::Esc}, Space{' '}, Enter{13};
// The cast keeps a char above 0x7F from turning into a negative code.
Codes k(char c) { return {static_cast<unsigned char>(c)}; }

// Hands out the presses and writes the place down a pipe, one line per
// wait for a fresh press.
class PlaceRecorder final : public ScriptedKeys {
public:
    // Codes after the first in a press are queued as already pending, so PgDn becomes a fresh 0
    // followed by a pending scan code and counts as one wait, not two.
    PlaceRecorder(const std::vector<Codes>& presses, int fd) : fd_(fd)
    {
        for (const Codes& p : presses)
            for (std::size_t i = 0; i < p.size(); ++i)
                key(p[i], i > 0);
    }
    int next() override
    {
        // The place is written before the key is handed out, so each line shows where the earlier
        // presses led. With a code still pending the reader is in the middle of a press, and
        // nothing is recorded.
        if (!pending()) {
            const std::string line = std::string(placeText()) + "\n";
            if (::write(fd_, line.data(), line.size()) < 0)
                return KeyEndOfInput;
        }
        return ScriptedKeys::next();
    }

private:
    // Borrowed: placesAtWaits opens and closes both ends of the pipe.
    int fd_;
};

// Plays the presses in a child and returns the place at each fresh wait, oldest first. The pipe is
// read only after the child has ended, so the lines of one walk must fit in its buffer.
std::vector<std::string> placesAtWaits(const std::vector<Codes>& presses)
{
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    PlaceRecorder keys{presses, fds[1]};
    const RunResult run = runInChild(keys, [] {
        char name[] = "brisquell";
        // No /0 argument, so the run starts in normal mode at the intro screens.
        char* argv[] = {name, nullptr};
        runMainMenu(1, argv);
    });
    ::close(fds[1]);
    EXPECT_EQ(run.status, 0);
    std::vector<std::string> places;
    std::string line;
    // The write end is closed by now, so the read meets the end of the data instead of waiting for
    // more.
    for (char c : readAll(fds[0])) {
        if (c == '\n') {
            // An empty line counts too: it is the main menu, whose path is "".
            places.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    ::close(fds[0]);
    return places;
}

struct Step {
    Codes press;        // pressed at this wait
    const char* after;  // the place at the next wait
};

struct Walk {
    const char* name;
    std::vector<Step> steps;
};

// clang-format off
const Walk Walks[] = {
    {"intro, main menu, an article paged every way, back out",
     {{Space, "intro/2"}, {Space, ""}, {k('w'), "W"}, {k('A'), "W/A"}, {PgDn, "W/A/2"}, {k('d'), "W/A/3"},
      {End, "W/A/12"}, {PgUp, "W/A/11"}, {Home, "W/A"}, {k('L'), "W/A/12"}, {k('u'), "W/A/11"}, {k('b'), "W/A"},
      {Esc, "W"}, {Esc, ""}}},
    {"past the last page leaves the article; a single-article section",
     {{Space, "intro/2"}, {Space, ""}, {k('W'), "W"}, {k('C'), "W/C"}, {End, "W/C/4"}, {PgDn, "W"},
      {k('r'), ""}, {k('A'), "A"}, {PgDn, "A/2"}, {Esc, ""}}},
    {"help popups over menus and pages",
     {{Space, "intro/2"}, {Space, ""}, {F1, "help"}, {k('x'), ""}, {k('W'), "W"}, {F1, "W/help"}, {Esc, "W"},
      {k('B'), "W/B"}, {PgDn, "W/B/2"}, {F1, "W/B/2/help"}, {k('q'), "W/B/2"}}},
    {"single screens and the submenu",
     {{Space, "intro/2"}, {Space, ""}, {k('B'), "B"}, {k('A'), "B/A"}, {k('x'), "B"}, {Esc, ""}, {k('F'), "F"},
      {k('A'), "F/A"}, {k('B'), "F/A/B"}, {Esc, "F/A"}, {k('R'), "F"}, {k('B'), "F/B"}}},
    {"a dialog and a message leave the place as it was; a save shows the first page",
     {{Space, "intro/2"}, {Space, ""}, {k('A'), "A"}, {PgDn, "A/2"}, {F2, "A/2"}, {Space, "A"}, {Esc, ""},
      {k('W'), "W"}, {k('B'), "W/B"}, {PgDn, "W/B/2"}, {F2, "W/B/2"}, {Esc, "W"}}},
    {"the closing screens",
     {{Space, "intro/2"}, {Space, ""}, {k('W'), "W"}, {k('q'), "closing/1"}, {Enter, "closing/2"},
      {Space, "closing/3"}}},
};
// clang-format on

TEST(PlacePath, FollowsTheReaderAtEveryKeyWait)
{
    for (const Walk& walk : Walks) {
        std::vector<Codes> presses;
        // The first wait comes before any press, and the last one finds no keys left, so a walk of
        // 6 steps yields 7 places.
        std::vector<std::string> want{"intro/1"};
        for (const Step& s : walk.steps) {
            presses.push_back(s.press);
            want.push_back(s.after);
        }
        // Whole lists are compared, so a missing or additional wait fails as well as a wrong
        // place.
        EXPECT_EQ(placesAtWaits(presses), want) << walk.name;
    }
}

}  // namespace
