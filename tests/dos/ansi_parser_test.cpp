// The parser alone: what a listener hears for a byte stream, with nothing
// drawn. The console (ansi_test.cpp) and the kit's tracer listen to the same.
#include <gtest/gtest.h>

#include <string>

#include "dos/ansi_parser.h"

namespace {

// Writes down what it hears: text as it came, "LF", "CR", and each sequence
// as its final byte and parameters ("m(1,-1,31)", "-1" for a parameter
// left empty; a foreign one as "!" and its final byte alone).
struct Transcript {
    // The parser reads this constant from the listener's type; true asks for glyphs, lineFeed and
    // carriageReturn as well as sequences.
    static constexpr bool SeesText = true;
    std::string heard;
    void glyphs(const std::uint8_t* run, std::size_t n)
    {
        // The brackets show where a run starts and ends, so text handed over in two pieces would
        // read "[Hel][lo]" and not match "[Hello]".
        heard += "[";
        heard.append(reinterpret_cast<const char*>(run), n);
        heard += "]";
    }
    void lineFeed() { heard += "LF "; }
    void carriageReturn() { heard += "CR "; }
    void sequence(const AnsiState& st, std::uint8_t final)
    {
        if (st.foreign) {  // its parameters mean nothing
            heard += "!";
            heard += static_cast<char>(final);
            heard += " ";
            return;
        }
        heard += static_cast<char>(final);
        heard += "(";
        // The second bound keeps the index below MaxParams whatever paramCount holds.
        for (int i = 0; i < st.paramCount && i < AnsiState::MaxParams; ++i)
            heard += (i ? "," : "") + std::to_string(st.params[i]);
        heard += ") ";
    }
};

// The name becomes part of the gtest name, so it must be unique in the table and made of letters,
// digits or underscores. The strings come from plain literals, which end at the first zero byte,
// so a row written that way cannot carry one.
struct ParseCase {
    const char* name;
    std::string bytes;
    std::string heard;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// The table's cases run as "Table/ParserHears", which lets the plain TESTs below use the same name
// without using this fixture.
class ParserHears : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParserHears, WhatTheBytesSay)
{
    const ParseCase& c = GetParam();
    AnsiState st;
    Transcript t;
    ansiParse(st, reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), t);
    EXPECT_EQ(t.heard, c.heard);
}

TEST(ParserHears, ASequenceSplitAcrossWritesIsHeardOnce)
{
    AnsiState st;
    Transcript t;
    // The cut falls inside the number 33. The first call reports "[x]" and leaves the 1 and the
    // first 3 in st; the second call adds the other 3 and meets the final m. With a fresh state
    // for the second call, "3mY" would be plain text.
    const std::string a = "x\x1b[1;3", b = "3mY";
    ansiParse(st, reinterpret_cast<const std::uint8_t*>(a.data()), a.size(), t);
    ansiParse(st, reinterpret_cast<const std::uint8_t*>(b.data()), b.size(), t);
    EXPECT_EQ(t.heard, "[x]m(1,33) [Y]");
}

// A listener that does not see text hears the sequences alone.
struct SequencesOnly {
    static constexpr bool SeesText = false;
    std::string heard;
    // The three text callbacks leave a mark, so a single unwanted call would spoil the expected
    // "Jms".
    void glyphs(const std::uint8_t*, std::size_t) { heard += "text!"; }
    void lineFeed() { heard += "LF!"; }
    void carriageReturn() { heard += "CR!"; }
    void sequence(const AnsiState&, std::uint8_t final) { heard += static_cast<char>(final); }
};

TEST(ParserHears, AListenerWithoutTextHearsOnlyTheSequences)
{
    AnsiState st;
    SequencesOnly t;
    const std::string bytes = "ab\r\n\x1b[2Jcd\x1b[1;31mef\n\x1b[s";
    ansiParse(st, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), t);
    EXPECT_EQ(t.heard, "Jms");
}

// A listener that places what it reads: told the offset of every ESC, in
// every state of the parse, whether it sees the text or not.
template <bool Text> struct Placing {
    static constexpr bool SeesText = Text;
    // The other listeners here declare neither this constant nor escapeAt, so both must stay
    // optional for the parser.
    static constexpr bool SeesWhere = true;
    std::string heard;
    void glyphs(const std::uint8_t*, std::size_t) {}
    void lineFeed() {}
    void carriageReturn() {}
    // The offset counts from the start of the buffer given to ansiParse. It is reported at the ESC
    // itself, before it is known whether a sequence will be completed.
    void escapeAt(std::size_t offset) { heard += "@" + std::to_string(offset) + " "; }
    void sequence(const AnsiState&, std::uint8_t final)
    {
        heard += static_cast<char>(final);
        heard += " ";
    }
};

TEST(ParserHears, AListenerThatPlacesIsToldWhereEverySequenceBegins)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::string heard;
    };
    // An offset with no letter after it is an ESC whose sequence never finished. In
    // "\x1b[1\nx\x1b[m" the line feed breaks off the sequence begun at 0, and the next ESC is byte
    // 5, which gives "@0 @5 m".
    const Case cases[] = {
        {"complete ones", "ab\x1b[2Jc\x1b[1;31m", "@2 J @7 m "},
        {"an ESC again, in the escape", "\x1b\x1b[H", "@0 @1 H "},
        {"an ESC inside the parameters", "\x1b[12\x1b[s", "@0 @4 s "},
        {"an ESC in a skipped sequence", "\x1b(\x1b[u", "@0 @2 u "},
        {"broken off by a control byte", "\x1b[1\nx\x1b[m", "@0 @5 m "},
        {"cut off by the end", "x\x1b[1;", "@1 "},
    };
    for (const Case& c : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
        // Two states are needed because the cut-off case ends in the middle of a sequence; a
        // shared state would start the second parse there.
        AnsiState seeing, blind;
        Placing<true> withText;
        Placing<false> withoutText;
        ansiParse(seeing, bytes, c.bytes.size(), withText);
        ansiParse(blind, bytes, c.bytes.size(), withoutText);
        EXPECT_EQ(withText.heard, c.heard) << c.what;
        EXPECT_EQ(withoutText.heard, c.heard) << c.what;
    }
}

// In the expected text -1 is an empty parameter, so "\x1b[;5H" gives H(-1,5), while "\x1b[m" has
// no parameters at all and gives m(). The literal before "7x" is split because a hex escape takes
// in all the hex digits that follow it, and "\x1b7" would be read as one number.
INSTANTIATE_TEST_SUITE_P(Table, ParserHears,
                         ::testing::Values(ParseCase{"TextInOneRunUpToAControl", "Hello\r\nWorld",
                                                     "[Hello]CR LF [World]"},
                                           ParseCase{"ParametersAndEmptyOnes", "\x1b[;5H\x1b[m", "H(-1,5) m() "},
                                           ParseCase{"ABigParameterStopsAtTheCeiling", "\x1b[123456C", "C(9999) "},
                                           ParseCase{"APrivateMarkerIsForeign", "\x1b[?25l", "!l "},
                                           ParseCase{"SubParametersAreForeign", "\x1b[38:5:1m", "!m "},
                                           ParseCase{"AnIntermediateSkipsTheSequence", "\x1b(Bx", "[x]"},
                                           ParseCase{"ATwoByteSequenceIsConsumed",
                                                     "\x1b"
                                                     "7x",
                                                     "[x]"},
                                           ParseCase{"AControlBreaksASequenceAndIsText", "\x1b[1\x01y", "[\x01y]"},
                                           ParseCase{"EscapeAgainStartsOver", "\x1b\x1b[2J", "J(2) "},
                                           ParseCase{"SeventeenParametersAreForeign",
                                                     "\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17m", "!m "}),
                         [](const ::testing::TestParamInfo<ParseCase>& row) { return std::string(row.param.name); });

}  // namespace
