// Telnet on a caller's connection: negotiation out of the key stream, the
// door's answers, and what goes out.
#include <gtest/gtest.h>

#include <string>

#include "door/telnet_filter.h"

namespace {

// Defined ahead of the Cases table below, whose entries are built from it: objects in one source
// file are initialised in order, so moving it after the table would leave the table reading an
// unbuilt string.
const std::string IAC = "\xFF";
std::string cmd(std::uint8_t verb, std::uint8_t option) { return IAC + char(verb) + char(option); }
// Builds a complete window size report, each dimension as two bytes, high byte first: naws(132,
// 50) carries 0, 132, 0, 50 between its opening and closing commands, and naws(255, 25) carries 0,
// 255, 255, 0, 25.
std::string naws(int w, int h)
{
    std::string s = IAC + char(telnet::Sb) + char(telnet::Naws);
    for (int v : {w >> 8, w & 0xFF, h >> 8, h & 0xFF}) {
        s += char(v);
        if (v == 0xFF)
            s += char(v);  // doubled inside a subnegotiation too
    }
    return s + IAC + char(telnet::Se);
}

struct Received {
    std::string keys, replies;
};

// After the door's opening, the bytes fed in pieces of the given size.
Received receive(TelnetFilter& f, const std::string& in, std::size_t piece)
{
    // Gathers the output of every piece, so the totals can be compared whole however the input was
    // cut. This relies on telnetReceive adding to both strings.
    Received r;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        const std::string part = in.substr(at, piece);
        telnetReceive(f, reinterpret_cast<const std::uint8_t*>(part.data()), part.size(), r.keys, r.replies);
    }
    return r;
}

// The name becomes part of the test's name, so it must be unique in the table and hold only
// characters GoogleTest accepts there.
struct Case {
    const char* name;
    std::string in, keys, replies;
};

// Strings holding a NUL are given an explicit length, since a plain literal would end at it.
// "a\xFF" and "b" are separate literals because the hex escape would otherwise swallow the b.
const Case Cases[] = {
    {"DataAsItStands", "ab\x1b[V", "ab\x1b[V", ""},
    {"DoubledIacIsOneByte", "a" + IAC + IAC + "b",
     "a\xFF"
     "b",
     ""},
    {"CrNulIsOneCr", std::string("\r\0x", 3), "\rx", ""},
    {"CrLfIsOneCr", "\r\nx", "\rx", ""},
    {"CrThenAKey", "\rq", "\rq", ""},
    {"TwoEnters", std::string("\r\0\r\0", 4), "\r\r", ""},
    {"LoneLfStays", "\n", "\n", ""},
    {"WindowSizeInsideAKeySequence", "\x1b" + naws(80, 25) + "[U", "\x1b[U", ""},
    {"WindowSizeWithA255", naws(255, 25) + "x", "x", ""},
    {"AgreementToTheOpeningIsNotAnswered",
     cmd(telnet::Do, telnet::Echo) + cmd(telnet::Do, telnet::Sga) + cmd(telnet::Will, telnet::Sga), "", ""},
    {"WindowSizeOfferedIsTaken", cmd(telnet::Will, telnet::Naws), "", cmd(telnet::Do, telnet::Naws)},
    {"OfferMadeTwiceIsAnsweredOnce", cmd(telnet::Will, telnet::Naws) + cmd(telnet::Will, telnet::Naws), "",
     cmd(telnet::Do, telnet::Naws)},
    {"TerminalTypeRefused", cmd(telnet::Will, telnet::Ttype), "", cmd(telnet::Dont, telnet::Ttype)},
    {"LinemodeRefused", cmd(telnet::Will, telnet::Linemode), "", cmd(telnet::Dont, telnet::Linemode)},
    {"ClientEchoRefused", cmd(telnet::Will, telnet::Echo), "", cmd(telnet::Dont, telnet::Echo)},
    {"UnknownRequestRefused", cmd(telnet::Do, 99), "", cmd(telnet::Wont, 99)},
    {"EchoTurnedOffThenOnAgain", cmd(telnet::Dont, telnet::Echo) + cmd(telnet::Do, telnet::Echo), "",
     cmd(telnet::Wont, telnet::Echo) + cmd(telnet::Will, telnet::Echo)},
    {"RefusalOfSomethingOffIsQuiet", cmd(telnet::Wont, telnet::Naws) + cmd(telnet::Dont, telnet::Binary), "", ""},
    {"CommandsWithoutOptionVanish", "a" + IAC + "\xF1" + IAC + "\xF6" + "b", "ab", ""},
    {"ReportWithoutItsEndStillEnds",
     IAC +
         "\xFA\x1F"
         "\x00\x50" +
         IAC + "\xF1" + "k",
     "k", ""},
};

class Telnet : public ::testing::TestWithParam<Case> {};

TEST_P(Telnet, FiltersAndAnswers)
{
    const Case& c = GetParam();
    // One byte at a time cuts every command between its bytes, so the filter must carry its state
    // from call to call; 1000 exceeds every input in the table and delivers it in one call.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
        SCOPED_TRACE(piece);
        TelnetFilter f;
        // A fresh filter has to make its offers first, or the client's agreement would count as a
        // new request. The opening's bytes are dropped, so replies holds only answers to the
        // input.
        telnetOpening(f);
        const Received r = receive(f, c.in, piece);
        EXPECT_EQ(r.keys, c.keys);
        EXPECT_EQ(r.replies, c.replies);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Telnet, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Telnet, OpeningAsksForCharacterMode)
{
    TelnetFilter f;
    EXPECT_EQ(telnetOpening(f),
              cmd(telnet::Will, telnet::Echo) + cmd(telnet::Will, telnet::Sga) + cmd(telnet::Do, telnet::Sga));
}

TEST(Telnet, WindowSizeIsKept)
{
    TelnetFilter f;
    telnetOpening(f);
    receive(f, naws(132, 50), 1);
    EXPECT_EQ(f.width, 132);
    EXPECT_EQ(f.height, 50);
    // The same filter takes a second report, which must replace the first. Pieces of three split
    // its closing command, leaving the last byte to arrive alone.
    receive(f, naws(255, 25), 3);
    EXPECT_EQ(f.width, 255);
    EXPECT_EQ(f.height, 25);
}

TEST(Telnet, OutgoingBytes)
{
    // A carriage return gains a NUL unless a line feed follows, even when it is the last byte:
    // "x\r" goes out as three bytes.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a\xFF"
         "b",
         "a\xFF\xFF"
         "b"},
        {"\r\n", "\r\n"},
        {"\r\x1b[5C", std::string("\r\0\x1b[5C", 6)},
        {"x\r", std::string("x\r\0", 3)},
        {"\xFF\xFF", "\xFF\xFF\xFF\xFF"},
    };
    for (const auto& [in, want] : cases) {
        std::string out;
        telnetEncode(reinterpret_cast<const std::uint8_t*>(in.data()), in.size(), out);
        EXPECT_EQ(out, want) << in;
    }
}

}  // namespace
