// Telnet on a caller's connection: negotiation out of the key stream, the
// door's answers, and what goes out.
#include <gtest/gtest.h>

#include <string>

#include "door/telnet_filter.h"

namespace {

// The tests feed bytes to a TelnetFilter as a client would send them, and compare the keys that
// remain, the replies drawn and the state kept. Small helpers build the commands, and receive
// hands them over in pieces of a chosen size, because the filter has to carry half-read commands
// from one call to the next. Most tests call telnetOpening first: it records what the door has
// asked for, and that decides whether a client's agreement needs an answer. The last test covers
// the other direction, the encoding of output.
const std::string IAC = "\xFF";
std::string cmd(std::uint8_t verb, std::uint8_t option) { return IAC + char(verb) + char(option); }
// Width and height go out as two bytes each, high byte first. For 255 by 25 the data is 00 FF FF
// 00 19: the 255 is doubled so that it cannot be read as the start of a command.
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
    // Both strings gather over all the pieces, so telnetReceive has to append to them and not
    // start them anew.
    Received r;
    for (std::size_t at = 0; at < in.size(); at += piece) {
        const std::string part = in.substr(at, piece);
        telnetReceive(f, reinterpret_cast<const std::uint8_t*>(part.data()), part.size(), r.keys, r.replies);
    }
    return r;
}

// The door's one request for the terminal type.
const std::string TypeSend = IAC + char(telnet::Sb) + char(telnet::Ttype) + char(telnet::Send) + IAC + char(telnet::Se);
std::string typeIs(const std::string& name)
{
    return IAC + char(telnet::Sb) + char(telnet::Ttype) + char(telnet::Is) + name + IAC + char(telnet::Se);
}

struct Case {
    const char* name;
    std::string in, keys, replies;
    // When false, the client speaks first. Its offer is then news to the door and gets an answer,
    // where after the opening the same bytes would merely agree to a request.
    bool opening = true;  // the door's opening was said first
};

// Replies follow changes of state. In TerminalTypeAgreedIsAskedForOnce the first WILL agrees to
// the opening and draws only the type request, WONT draws DONT, and the second WILL draws DO
// without another request. For the length limit, the option byte, the IS byte and MaxSubBytes - 2
// letters fill the subnegotiation exactly: a closing IAC SE still ends it, while a further byte
// drops it and counts as a key. Strings with a NUL inside are given a length, or the literal would
// end there.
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
    {"WindowSizeOfferedIsTaken", cmd(telnet::Will, telnet::Naws), "", cmd(telnet::Do, telnet::Naws), false},
    {"OfferMadeTwiceIsAnsweredOnce", cmd(telnet::Will, telnet::Naws) + cmd(telnet::Will, telnet::Naws), "",
     cmd(telnet::Do, telnet::Naws), false},
    {"WindowSizeAgreedDrawsNoAnswer", cmd(telnet::Will, telnet::Naws), "", ""},
    {"TerminalTypeOfferedIsTakenAndAskedFor", cmd(telnet::Will, telnet::Ttype), "",
     cmd(telnet::Do, telnet::Ttype) + TypeSend, false},
    {"TerminalTypeAgreedIsAskedForOnce",
     cmd(telnet::Will, telnet::Ttype) + cmd(telnet::Wont, telnet::Ttype) + cmd(telnet::Will, telnet::Ttype), "",
     TypeSend + cmd(telnet::Dont, telnet::Ttype) + cmd(telnet::Do, telnet::Ttype)},
    {"TerminalTypeRefusedIsAcknowledged", cmd(telnet::Wont, telnet::Ttype), "", cmd(telnet::Dont, telnet::Ttype)},
    {"TerminalTypeWithinKeysVanishes", "a" + cmd(telnet::Will, telnet::Ttype) + "b" + typeIs("xterm") + "c", "abc",
     TypeSend},
    {"DoorsTerminalTypeRefused", cmd(telnet::Do, telnet::Ttype), "", cmd(telnet::Wont, telnet::Ttype)},
    {"BinaryAgreedBothWays", cmd(telnet::Do, telnet::Binary) + cmd(telnet::Will, telnet::Binary), "",
     cmd(telnet::Will, telnet::Binary) + cmd(telnet::Do, telnet::Binary)},
    {"BinaryAskedTwiceIsAnsweredOnce",
     cmd(telnet::Do, telnet::Binary) + cmd(telnet::Will, telnet::Binary) + cmd(telnet::Do, telnet::Binary) +
         cmd(telnet::Will, telnet::Binary),
     "", cmd(telnet::Will, telnet::Binary) + cmd(telnet::Do, telnet::Binary)},
    {"BinaryOnThenOff",
     cmd(telnet::Do, telnet::Binary) + cmd(telnet::Dont, telnet::Binary) + cmd(telnet::Dont, telnet::Binary), "",
     cmd(telnet::Will, telnet::Binary) + cmd(telnet::Wont, telnet::Binary)},
    {"CrNulIsOneCrInBinaryToo", cmd(telnet::Will, telnet::Binary) + std::string("\r\0x", 3), "\rx",
     cmd(telnet::Do, telnet::Binary), false},
    {"LinemodeRefused", cmd(telnet::Will, telnet::Linemode), "", cmd(telnet::Dont, telnet::Linemode)},
    {"ClientEchoRefused", cmd(telnet::Will, telnet::Echo), "", cmd(telnet::Dont, telnet::Echo)},
    {"UnknownRequestRefused", cmd(telnet::Do, 99), "", cmd(telnet::Wont, 99)},
    {"EchoTurnedOffThenOnAgain", cmd(telnet::Dont, telnet::Echo) + cmd(telnet::Do, telnet::Echo), "",
     cmd(telnet::Wont, telnet::Echo) + cmd(telnet::Will, telnet::Echo)},
    {"RefusalOfSomethingOffIsQuiet", cmd(telnet::Wont, telnet::Naws) + cmd(telnet::Dont, telnet::Binary), "", "",
     false},
    {"CommandsWithoutOptionVanish", "a" + IAC + "\xF1" + IAC + "\xF9" + "b", "ab", ""},
    {"ReportCutByACommandIsDropped",
     IAC +
         "\xFA\x1F"
         "\x00\x50" +
         IAC + "\xF1" + "k",
     "k", ""},
    {"RefusalIsSaidOncePerOption",
     cmd(telnet::Do, 5) + cmd(telnet::Do, 5) + cmd(telnet::Will, 99) + cmd(telnet::Do, 5) + cmd(telnet::Will, 99), "",
     cmd(telnet::Wont, 5) + cmd(telnet::Dont, 99)},
    {"RefusalSaidAgainOnceTheClientSaidOff",
     cmd(telnet::Do, 5) + cmd(telnet::Dont, 5) + cmd(telnet::Do, 5) + cmd(telnet::Do, 5), "",
     cmd(telnet::Wont, 5) + cmd(telnet::Wont, 5)},
    {"AreYouThereIsAnswered", "a" + IAC + "\xF6" + "b", "ab", AreYouThereAnswer},
    {"SubnegotiationWithoutEndThenACommandAndKeys",
     IAC + "\xFA\x18" + std::string(1, '\0') + "ANSI" + cmd(telnet::Do, 5) + "q", "q", cmd(telnet::Wont, 5)},
    {"SubnegotiationCutByAByteThatIsNoCommand", IAC + "\xFA\x18" + std::string(1, '\0') + "ANSI" + IAC + "xq", "q", ""},
    {"SubnegotiationTooLongGivesTheKeysBack",
     IAC + "\xFA\x18" + std::string(1, '\0') + std::string(TelnetFilter::MaxSubBytes - 2, 'a') + "bcd", "bcd", ""},
    {"LongestSubnegotiationIsStillOne",
     IAC + "\xFA\x18" + std::string(1, '\0') + std::string(TelnetFilter::MaxSubBytes - 2, 'a') + IAC + "\xF0" + "k",
     "k", ""},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const Case& row, std::ostream* os) { *os << row.name; }

class Telnet : public ::testing::TestWithParam<Case> {};

TEST_P(Telnet, FiltersAndAnswers)
{
    const Case& c = GetParam();
    // Pieces of one and two bytes split commands, doubled IACs and CR NUL pairs across calls. The
    // result must be the same for every size.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
        SCOPED_TRACE(piece);
        // A new filter for each size, since options agreed and refusals already said would
        // otherwise change the next round's replies.
        TelnetFilter f;
        // The opening's own bytes are not kept, so the expected replies hold only what the
        // client's input drew.
        if (c.opening)
            telnetOpening(f);
        const Received r = receive(f, c.in, piece);
        EXPECT_EQ(r.keys, c.keys);
        EXPECT_EQ(r.replies, c.replies);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Telnet, ::testing::ValuesIn(Cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Telnet, OpeningAsksForCharacterModeTheTerminalTypeAndTheWindowSize)
{
    TelnetFilter f;
    // The comparison is exact, order included. The client is told that the door will echo, and
    // go-ahead is suppressed both ways, which together give key-by-key input.
    EXPECT_EQ(telnetOpening(f), cmd(telnet::Will, telnet::Echo) + cmd(telnet::Will, telnet::Sga) +
                                    cmd(telnet::Do, telnet::Sga) + cmd(telnet::Do, telnet::Ttype) +
                                    cmd(telnet::Do, telnet::Naws));
}

TEST(Telnet, TerminalTypeIsKeptAsANameOrNotAtAll)
{
    // A name of exactly the greatest length is kept; the row with one letter more must leave
    // nothing, not a shortened name.
    const std::string longest(TelnetFilter::MaxTypeLength, 'V');
    const struct {
        std::string answers, kept;
    } cases[] = {
        {typeIs("xterm-256color"), "XTERM-256COLOR"},
        {typeIs("ANSI"), "ANSI"},
        {typeIs("PuTTY") + typeIs("VT100"), "PUTTY"},  // the first answer counts
        {typeIs(longest), longest},
        {typeIs(longest + "V"), ""},
        {typeIs(""), ""},
        {typeIs("vt100\x1b[2J"), ""},
        {typeIs("ANSI BBS"), ""},
        {typeIs(std::string("AN\0SI", 5)), ""},
        {typeIs("X" + IAC + IAC + "Y"), ""},
        {IAC + char(telnet::Sb) + char(telnet::Ttype) + char(telnet::Send) + IAC + char(telnet::Se), ""},
    };
    // Names are kept in capitals. One unfit byte, be it a blank, an escape, a NUL or a 255,
    // rejects the whole name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        for (std::size_t piece : {std::size_t{1}, std::size_t{1000}}) {
            TelnetFilter f;
            telnetOpening(f);
            // The client's agreement makes the door send its request, and only after that is an
            // answer taken. Agreement alone does not settle the type yet.
            receive(f, cmd(telnet::Will, telnet::Ttype), 1000);
            EXPECT_FALSE(telnetTypeSettled(f));
            receive(f, c.answers, piece);
            EXPECT_EQ(std::string(f.typeText), c.kept);
            // The IS byte marks a real answer. Even one with an unusable name settles the
            // question, so nobody waits for another; the last row carries SEND instead and leaves
            // it open.
            EXPECT_EQ(telnetTypeSettled(f), c.answers.find(char(telnet::Is)) != std::string::npos);
        }
    }
}

TEST(Telnet, TerminalTypeNotAskedForIsNotTaken)
{
    TelnetFilter f;
    telnetOpening(f);
    // The client never agreed with WILL, so no request has gone out and this answer belongs to
    // none. It neither sets the name nor settles anything.
    receive(f, typeIs("XTERM"), 1000);
    EXPECT_EQ(std::string(f.typeText), "");
    EXPECT_FALSE(telnetTypeSettled(f));
}

TEST(Telnet, AnswersToTheOpeningSettleIt)
{
    TelnetFilter f;
    telnetOpening(f);
    EXPECT_FALSE(telnetTypeSettled(f));
    EXPECT_FALSE(telnetSizeSettled(f));
    // A refusal settles the type and a report settles the size, even one of 0 by 0. Settled means
    // that an answer came, not that a value is known.
    receive(f, cmd(telnet::Wont, telnet::Ttype) + naws(0, 0), 1);
    EXPECT_TRUE(telnetTypeSettled(f));
    EXPECT_TRUE(telnetSizeSettled(f)) << "a report of no known size is an answer too";
    EXPECT_EQ(f.width, 0) << "a side of 0 is not known";

    // A second filter shows that the two questions are independent: refusing the window size
    // leaves the type open.
    TelnetFilter g;
    telnetOpening(g);
    receive(g, cmd(telnet::Wont, telnet::Naws), 1);
    EXPECT_TRUE(telnetSizeSettled(g));
    EXPECT_FALSE(telnetTypeSettled(g));
}

TEST(Telnet, WindowSizeIsKept)
{
    TelnetFilter f;
    telnetOpening(f);
    receive(f, naws(132, 50), 1);
    EXPECT_EQ(f.width, 132);
    EXPECT_EQ(f.height, 50);
    // A later report replaces the earlier one. Pieces of three bytes part the closing IAC from its
    // SE, and the doubled 255 must still count as one byte.
    receive(f, naws(255, 25), 3);
    EXPECT_EQ(f.width, 255);
    EXPECT_EQ(f.height, 25);
}

TEST(Telnet, AReportCutShortIsNotTaken)
{
    TelnetFilter f;
    telnetOpening(f);
    const std::string cut = naws(132, 50);
    // The first report has all four size bytes but lacks its closing IAC SE, and another command
    // cuts it off. The second stops after the width, 00 64, and is left open. Neither may change
    // the size.
    receive(f, cut.substr(0, cut.size() - 2) + cmd(telnet::Do, 5) + naws(100, 40).substr(0, 5), 1);
    EXPECT_EQ(f.width, 0);
    EXPECT_FALSE(f.sizeReported);
    // the next whole report is taken
    receive(f, IAC + "\xF0" + naws(100, 40), 1);
    EXPECT_EQ(f.width, 100);
    EXPECT_EQ(f.height, 40);
}

TEST(Telnet, AFloodOfRequestsDrawsBoundedAnswers)
{
    // Are You There a million times in one batch, and every refusable
    // option asked for again and again: one line, and one refusal each.
    TelnetFilter f;
    telnetOpening(f);
    std::string in;
    for (int i = 0; i < 1000000; ++i)
        in += IAC + "\xF6";
    // Options 40 to 239 make 200 different ones, each asked for three times.
    for (int round = 0; round < 3; ++round)
        for (int option = 40; option < 240; ++option)
            in += cmd(telnet::Do, static_cast<std::uint8_t>(option));
    // All of it goes in with one call, because the single Are You There answer is expected for one
    // batch.
    const Received r = receive(f, in, in.size());
    EXPECT_EQ(r.keys, "");
    // The 3 is the length of one refusal in bytes, not the number of rounds: repeats in the later
    // rounds add nothing.
    EXPECT_EQ(r.replies.size(), std::string(AreYouThereAnswer).size() + 200 * 3);
}

TEST(Telnet, OutgoingBytes)
{
    // A CR not followed by LF gets a NUL after it, also when it is the last byte given. In binary
    // mode the CR stays alone, but a 255 is doubled in both modes, since it would begin a command
    // in either.
    const struct {
        std::string in, want;
        bool binary;
    } cases[] = {
        {"plain", "plain", false},
        {"a\xFF"
         "b",
         "a\xFF\xFF"
         "b",
         false},
        {"\r\n", "\r\n", false},
        {"\r\x1b[5C", std::string("\r\0\x1b[5C", 6), false},
        {"x\r", std::string("x\r\0", 3), false},
        {"\xFF\xFF", "\xFF\xFF\xFF\xFF", false},
        // binary: no NUL, which the terminal would take as a glyph
        {"\r\x1b[5C", "\r\x1b[5C", true},
        {"x\r", "x\r", true},
        {"\r\n\xFF", "\r\n\xFF\xFF", true},
    };
    for (const auto& c : cases) {
        std::string out;
        telnetEncode(reinterpret_cast<const std::uint8_t*>(c.in.data()), c.in.size(), out, c.binary);
        EXPECT_EQ(out, c.want) << c.in << (c.binary ? " (binary)" : "");
    }
}

}  // namespace
