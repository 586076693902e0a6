// The key pump through a scripted wait for bytes: each wait takes the next
// step of the script (what the wait came to, and the bytes it feeds), and
// the pump's waits are checked as asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/key_pump.h"

namespace {

constexpr int Esc = 7;  // the Esc wait of these tests, in ms

struct Step {
    WaitOutcome result;
    std::string bytes;
};

class ScriptedWait final : public ByteWait {
public:
    explicit ScriptedWait(std::vector<Step> script, std::vector<DueBeforeWait> dues = {})
        : script_(std::move(script)), dues_(std::move(dues))
    {}
    KeyPump pump{*this, Esc};
    std::vector<int> asked;  // the ms of each wait

    WaitOutcome wait(int ms) override
    {
        asked.push_back(ms);
        if (next_ == script_.size())
            return WaitOutcome::End;
        const Step& s = script_[next_++];
        pump.feed(reinterpret_cast<const std::uint8_t*>(s.bytes.data()), s.bytes.size());
        return s.result;
    }
    DueBeforeWait due() override { return nextDue_ < dues_.size() ? dues_[nextDue_++] : DueBeforeWait{}; }

private:
    std::vector<Step> script_;
    std::vector<DueBeforeWait> dues_;
    std::size_t next_ = 0, nextDue_ = 0;
};

// calls: 'n' for next(), 'p' for pending(); out: what each gave (pending as
// 1 or 0).
struct Case {
    const char* name;
    std::vector<Step> script;
    std::vector<DueBeforeWait> dues;
    const char* calls;
    std::vector<int> out;
    std::vector<int> asked;
};

const Case Cases[] = {
    {"KeyWaitsForEver", {{WaitOutcome::Bytes, "a"}}, {}, "n", {'a'}, {-1}},
    {"LoneEscAfterTheEscWait", {{WaitOutcome::Bytes, "\x1b"}, {WaitOutcome::Nothing, ""}}, {}, "n", {27}, {-1, Esc}},
    {"SequenceWithinTheEscWait",
     {{WaitOutcome::Bytes, "\x1b"}, {WaitOutcome::Bytes, "[A"}},
     {},
     "nn",
     {0, 0x48},
     {-1, Esc}},
    {"InterruptedEscWaitWaitsAgain",
     {{WaitOutcome::Bytes, "\x1b"}, {WaitOutcome::Interrupted, ""}, {WaitOutcome::Nothing, ""}},
     {},
     "n",
     {27},
     {-1, Esc, Esc}},
    {"PendingTakesOnlyWhatIsThere", {{WaitOutcome::Nothing, ""}}, {}, "p", {0}, {0}},
    {"PendingSettlesAHalfReceivedKey",
     {{WaitOutcome::Bytes, "\x1b"}, {WaitOutcome::Nothing, ""}},
     {},
     "pn",
     {1, 27},
     {0, Esc}},
    {"PendingDropsAHalfReceivedSequence",
     {{WaitOutcome::Bytes, "\x1b[9"}, {WaitOutcome::Nothing, ""}, {WaitOutcome::Bytes, "z"}},
     {},
     "pn",
     {0, 'z'},
     {0, Esc, -1}},
    {"PendingLeavesTheSecondCodeOfAnExtendedKey",
     {{WaitOutcome::Bytes, "\x1b[6~"}},
     {},
     "pnpnp",
     {1, 0, 1, 0x51, 0},
     {0, 0}},
    {"EndSettlesAndEnds",
     {{WaitOutcome::Bytes, "\x1b"}, {WaitOutcome::End, ""}},
     {},
     "nnn",
     {27, KeyEndOfInput, KeyEndOfInput},
     {-1, Esc}},
    {"KeysBeforeTheEndComeFirst",
     {{WaitOutcome::Bytes, "ab"}, {WaitOutcome::End, ""}},
     {},
     "nnnp",
     {'a', 'b', KeyEndOfInput, 0},
     {-1, -1}},
    {"DueComesInPlaceOfAKey", {{WaitOutcome::Bytes, "k"}}, {{KeyIdleWarning}}, "nn", {KeyIdleWarning, 'k'}, {-1}},
    {"DueCutsTheKeyWaitShort",
     {{WaitOutcome::Nothing, ""}, {WaitOutcome::Bytes, "k"}},
     {{DueBeforeWait::None, 30}},
     "n",
     {'k'},
     {30, -1}},
    {"EscWaitCutShortByADueIsNoWholeEscWait",
     {{WaitOutcome::Bytes, "\x1b"}, {WaitOutcome::Nothing, ""}, {WaitOutcome::Bytes, "[B"}},
     {{}, {DueBeforeWait::None, 3}, {KeyTimeWarning}},
     "nnn",
     {KeyTimeWarning, 0, 0x50},
     {-1, 3, Esc}},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

class Pump : public ::testing::TestWithParam<Case> {};

TEST_P(Pump, Gives)
{
    const Case& c = GetParam();
    ScriptedWait side{c.script, c.dues};
    std::vector<int> out;
    for (const char* call = c.calls; *call; ++call)
        out.push_back(*call == 'n' ? side.pump.next() : side.pump.pending() ? 1 : 0);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(side.asked, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Table, Pump, ::testing::ValuesIn(Cases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A full queue: the room a side may feed shrinks with what is queued, and a
// key fed past it is lost whole, never in part.
TEST(Pump, FullQueueLosesAKeyWholeAndTellsTheRoom)
{
    ScriptedWait side{{}};
    EXPECT_EQ(side.pump.feedRoom(), KeyPump::Capacity / 3);
    const std::string flood(KeyPump::Capacity - 1, 'a');
    side.pump.feed(reinterpret_cast<const std::uint8_t*>(flood.data()), flood.size());
    EXPECT_EQ(side.pump.feedRoom(), 0u);
    const std::string pageDown = "\x1b[6~x";  // two codes: no room; then one: room
    EXPECT_EQ(side.pump.feed(reinterpret_cast<const std::uint8_t*>(pageDown.data()), pageDown.size()), 1u);
    for (std::size_t i = 0; i < flood.size(); ++i)
        ASSERT_EQ(side.pump.next(), 'a');
    EXPECT_EQ(side.pump.next(), 'x');
    EXPECT_EQ(side.pump.feedRoom(), KeyPump::Capacity / 3);
}

}  // namespace
