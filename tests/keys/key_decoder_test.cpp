// Terminal byte sequences to DOS key codes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "dos/cp437.h"
#include "keys/key_decoder.h"
#include "local/terminal_keys.h"

namespace {

using Codes = std::vector<int>;

// Feeds the bytes in pieces of the given size, then lets a pending Esc time out.
Codes decode(const std::string& bytes, std::size_t piece = 1024, KeyCharset charset = KeyCharset::Utf8)
{
    KeyDecoder d;
    d.charset = charset;
    Codes out;
    // One byte can give no code, being inside a sequence, or several: 0 and a scan code, or an Esc
    // that began no sequence followed by the next key.
    auto take = [&](const KeyCodes& k) {
        for (int i = 0; i < k.count; ++i)
            out.push_back(k.code[i]);
    };
    // The last piece may be shorter than the rest; with the default of 1024 the table's inputs go
    // in as one piece.
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        for (std::size_t i = at; i < std::min(bytes.size(), at + piece); ++i)
            take(decodeKeyByte(d, static_cast<std::uint8_t>(bytes[i])));
    // A last Esc comes out only here, since further bytes could still have made it a sequence. A
    // UTF-8 character left unfinished gives nothing.
    take(finishKeyDecoding(d));
    return out;
}

struct KeyCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // A std::string, so that a row can hold a 0 byte. Such rows pass their length, because a bare
    // literal would be cut at the 0.
    std::string bytes;
    // An extended key takes two entries, 0 and its scan code. Empty means the bytes give no key at
    // all.
    Codes codes;
};

// The rows are read as UTF-8. A modifier is dropped: ESC [ 12 ; 2 ~ is number 12 with modifier 2
// and gives plain F2. The bytes E2 95 90 are U+2550, which is 0xCD in the DOS code page; a
// character with no place there gives nothing. Some literals are split because the letter or digit
// that follows would otherwise be read as part of the hex escape.
const KeyCase Keys[] = {
    {"LetterAsItStands", "a", {'a'}},
    {"CarriageReturnIsEnter", "\r", {13}},
    {"LineFeedIsEnter", "\n", {13}},
    {"DeleteByteIsBackspace", "\x7f", {8}},
    {"ControlHIsBackspace", "\x08", {8}},
    {"LoneEscape", "\x1b", {27}},
    {"TwoEscapes", "\x1b\x1b", {27, 27}},
    {"ControlAtIsExtended", std::string("\0", 1), {0, 0x03}},
    {"F1Ss3", "\x1bOP", {0, 0x3B}},
    {"F2Ss3", "\x1bOQ", {0, 0x3C}},
    {"F3Ss3", "\x1bOR", {0, 0x3D}},
    {"F4Ss3", "\x1bOS", {0, 0x3E}},
    {"F1Tilde", "\x1b[11~", {0, 0x3B}},
    {"F2Tilde", "\x1b[12~", {0, 0x3C}},
    {"F3Tilde", "\x1b[13~", {0, 0x3D}},
    {"F4Tilde", "\x1b[14~", {0, 0x3E}},
    {"F1Linux", "\x1b[[A", {0, 0x3B}},
    {"F2Linux", "\x1b[[B", {0, 0x3C}},
    {"F4Linux", "\x1b[[D", {0, 0x3E}},
    {"F5Linux", "\x1b[[E", {0, 0x3F}},
    {"ShiftF1Xterm", "\x1b[1;2P", {0, 0x3B}},
    {"ControlF2Ss3Modifier", "\x1bO5Q", {0, 0x3C}},
    {"ShiftF2Tilde", "\x1b[12;2~", {0, 0x3C}},
    {"F5", "\x1b[15~", {0, 0x3F}},
    {"F6", "\x1b[17~", {0, 0x40}},
    {"F7", "\x1b[18~", {0, 0x41}},
    {"F8", "\x1b[19~", {0, 0x42}},
    {"F9", "\x1b[20~", {0, 0x43}},
    {"F10", "\x1b[21~", {0, 0x44}},
    {"F11", "\x1b[23~", {0, 0x85}},
    {"F12", "\x1b[24~", {0, 0x86}},
    {"HomeCsi", "\x1b[H", {0, 0x47}},
    {"HomeSs3", "\x1bOH", {0, 0x47}},
    {"HomeTilde1", "\x1b[1~", {0, 0x47}},
    {"HomeTilde7", "\x1b[7~", {0, 0x47}},
    {"EndCsi", "\x1b[F", {0, 0x4F}},
    {"EndSs3", "\x1bOF", {0, 0x4F}},
    {"EndTilde4", "\x1b[4~", {0, 0x4F}},
    {"EndTilde8", "\x1b[8~", {0, 0x4F}},
    {"PgUp", "\x1b[5~", {0, 0x49}},
    {"PgDn", "\x1b[6~", {0, 0x51}},
    {"ShiftPgDnRxvt", "\x1b[6$", {0, 0x51}},
    {"ControlPgUpRxvt", "\x1b[5^", {0, 0x49}},
    {"Insert", "\x1b[2~", {0, 0x52}},
    {"Delete", "\x1b[3~", {0, 0x53}},
    {"UpCsi", "\x1b[A", {0, 0x48}},
    {"DownCsi", "\x1b[B", {0, 0x50}},
    {"RightCsi", "\x1b[C", {0, 0x4D}},
    {"LeftCsi", "\x1b[D", {0, 0x4B}},
    {"UpSs3", "\x1bOA", {0, 0x48}},
    {"DownSs3", "\x1bOB", {0, 0x50}},
    {"RightSs3", "\x1bOC", {0, 0x4D}},
    {"LeftSs3", "\x1bOD", {0, 0x4B}},
    {"ControlUpXterm", "\x1b[1;5A", {0, 0x48}},
    {"KeypadEnter", "\x1bOM", {13}},
    {"KeypadDigit", "\x1bOq", {'1'}},
    {"UnknownTildeYieldsNothing", "\x1b[99~", {}},
    {"UnknownFinalYieldsNothing", "\x1b[1;2X", {}},
    {"PrivateSequenceYieldsNothing", "\x1b[?1;2c", {}},
    {"FocusEventYieldsNothing", "\x1b[I\x1b[O", {}},
    {"UnknownThenLetter", "\x1b[99~x", {'x'}},
    {"EscapeThenALetter", "\x1bx", {27, 'x'}},
    {"EscapeThenALetterThatEndsNoSequence", "\x1bI", {27, 'I'}},
    {"EscapeThenADigit",
     "\x1b"
     "5",
     {27, '5'}},
    {"EscapeThenEnter", "\x1b\r", {27, 13}},
    {"EscapeThenAUtf8Character", "\x1b\xc3\xa9", {27, 0x82}},
    {"EscapeThenControlAt", std::string("\x1b\0", 2), {27, 0, 0x03}},
    {"EndAnsiBbs", "\x1b[K", {0, 0x4F}},
    {"PgUpAnsiBbs", "\x1b[V", {0, 0x49}},
    {"PgDnAnsiBbs", "\x1b[U", {0, 0x51}},
    {"SequenceThenKeys", "\x1b[6~d\x1bOP", {0, 0x51, 'd', 0, 0x3B}},
    {"Utf8BoxCharacter", "\xe2\x95\x90", {0xCD}},
    {"Utf8Latin", "\xc3\xa9", {0x82}},
    {"Utf8Sterling", "\xc2\xa3", {0x9C}},
    {"Utf8WithoutCp437Form", "\xe2\x82\xac", {}},
    {"Utf8Emoji", "\xf0\x9f\x98\x80", {}},
    {"BrokenUtf8DropsOnlyItself",
     "\xc3"
     "a",
     {'a'}},
    {"StrayContinuationByte",
     "\x80"
     "b",
     {'b'}},
};

// A row of the table by its name in gtest's messages.
void PrintTo(const KeyCase& row, std::ostream* os) { *os << row.name; }

class Decoding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(Decoding, GivesTheDosCodes)
{
    const auto& c = GetParam();
    EXPECT_EQ(decode(c.bytes), c.codes);
    // the same bytes arriving one at a time, and in pieces of two
    EXPECT_EQ(decode(c.bytes, 1), c.codes);
    EXPECT_EQ(decode(c.bytes, 2), c.codes);
}

// These instances are registered under Table/Decoding, which keeps them apart from the plain
// TEST(Decoding, ...) cases below that share the name.
INSTANTIATE_TEST_SUITE_P(Table, Decoding, ::testing::ValuesIn(Keys),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Decoding, DosFormOfABbsTerminal)
{
    // 0 then a scan code, as a BBS terminal sends it, is that key as it stands.
    auto dosForm = [](const std::string& bytes, std::size_t piece) {
        KeyDecoder d;
        d.charset = KeyCharset::Cp437;
        Codes out;
        auto take = [&](const KeyCodes& k) { out.insert(out.end(), k.code, k.code + k.count); };
        for (std::size_t at = 0; at < bytes.size(); at += piece)
            for (std::size_t i = at; i < std::min(bytes.size(), at + piece); ++i)
                take(decodeKeyByte(d, static_cast<std::uint8_t>(bytes[i])));
        // A 0 at the very end has no scan code after it; ending the input settles it as Ctrl-@,
        // which is 0 and 0x03.
        take(finishKeyDecoding(d));
        return out;
    };
    // The lengths are given because the 0 bytes would cut the literals short, and F2's row is
    // split because d is a hex digit. The 0x1B row shows that the byte after a 0 is taken as a
    // scan code and not as the start of a sequence.
    const std::pair<std::string, Codes> cases[] = {
        {std::string("\0\x51", 2), {0, 0x51}},  // PgDn
        {std::string("\0\x3b", 2), {0, 0x3B}},  // F1
        {std::string("\0\x1b", 2), {0, 0x1B}},  // a scan code that is Esc's byte
        {std::string("\0\x3c"
                     "d",
                     3),
         {0, 0x3C, 'd'}},                               // F2, then a letter
        {std::string("\x1b\0\x47", 3), {27, 0, 0x47}},  // Esc, then Home
        {std::string("\0", 1), {0, 0x03}},              // a 0 alone stays Ctrl-@
    };
    for (const auto& [bytes, codes] : cases)
        for (std::size_t piece : {std::size_t{1}, std::size_t{1024}})
            EXPECT_EQ(dosForm(bytes, piece), codes) << piece;
}

TEST(Decoding, NonUtf8LocaleReadsLatin1)
{
    // 0xE9 is an accented e in Latin-1, which the DOS code page has at 0x82. In UTF-8 the same
    // byte opens a three-byte character whose rest never comes, so it gives nothing.
    EXPECT_EQ(decode("\xe9", 1024, KeyCharset::Latin1), (Codes{0x82}));
    EXPECT_EQ(decode("\xe9", 1024, KeyCharset::Utf8), (Codes{}));
}

// Every character byte of the DOS code page, as each kind of terminal sends
// it, comes out as that byte: a BBS terminal sends the byte itself, a UTF-8
// terminal the character's UTF-8 form, a Latin-1 terminal the character's
// byte where Latin-1 has it.
TEST(Decoding, EachCharsetPassesEveryCharacterThrough)
{
    int latin1Found = 0;
    // Bytes below 0x20 are left out: they arrive as control keys such as Enter and Esc, not as
    // characters.
    for (int b = 0x20; b <= 0xFF; ++b) {
        if (b == 0x7F)
            continue;  // Delete is Backspace
        SCOPED_TRACE(b);
        // The braces make one element of value b; parentheses would make b zeros.
        const Codes want{b};
        EXPECT_EQ(decode(std::string(1, static_cast<char>(b)), 1024, KeyCharset::Cp437), want);
        // 0xFF is the no-break space, given here directly instead of through the table.
        const char32_t cp = b == 0xFF ? U'\u00A0' : Cp437ToUnicode[b];
        std::string utf8;
        // UTF-8 by hand: one byte below 0x80, two below 0x800, otherwise three. 0x82 is U+00E9 and
        // becomes C3 A9; 0xCD is U+2550 and becomes E2 95 90. The code page has no character above
        // U+FFFF, so four bytes are not needed.
        if (cp < 0x80) {
            utf8 += static_cast<char>(cp);
        } else if (cp < 0x800) {
            utf8 += static_cast<char>(0xC0 | (cp >> 6));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (cp >> 12));
            utf8 += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (cp & 0x3F));
        }
        EXPECT_EQ(decode(utf8, 1, KeyCharset::Utf8), want);
        // Latin-1's bytes are the first 256 code points, so cp itself is the byte to send: for
        // 0x82 that is 0xE9, and 0x82 must come back.
        if (cp < 0x100) {
            ++latin1Found;
            EXPECT_EQ(decode(std::string(1, static_cast<char>(cp)), 1024, KeyCharset::Latin1), want);
        }
    }
    // 0x20 to 0x7E are 95 characters. The bound keeps the Latin-1 check from being skipped
    // unnoticed for most of the accented ones.
    EXPECT_GT(latin1Found, 95 + 40) << "ASCII and the accented letters at least";
    // A BBS terminal's bytes that Latin-1 reads otherwise, or not at all.
    for (int b : {0x81, 0x82, 0xDA, 0xA4, 0xE9})
        EXPECT_EQ(decode(std::string(1, static_cast<char>(b)), 1024, KeyCharset::Cp437), (Codes{b}));
}

// A socket pair stands in for a terminal: bytes written at chosen moments.
class TerminalKeysTest : public ::testing::Test {
protected:
    // fds[0] is the end the keys are read from, fds[1] the terminal's end.
    void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0); }
    void TearDown() override
    {
        ::close(fds[0]);
        // After hangUp this end is already closed and set to -1; closing its old number again
        // could hit a descriptor opened since.
        if (fds[1] >= 0)
            ::close(fds[1]);
    }
    void send(const std::string& s) { ASSERT_EQ(::write(fds[1], s.data(), s.size()), (ssize_t)s.size()); }
    void hangUp()
    {
        ::close(fds[1]);
        fds[1] = -1;
    }
    int fds[2] = {-1, -1};
};

TEST_F(TerminalKeysTest, ExtendedKeyLeavesItsSecondCodePending)
{
    TerminalKeys keys(fds[0]);
    send("\x1b[6~");
    // next() has not been called yet, so pending() itself has to take in and decode the waiting
    // bytes.
    EXPECT_TRUE(keys.pending());
    EXPECT_EQ(keys.next(), 0);
    // The whole sequence had to be decoded to give the 0, so what is pending now is the scan code
    // and no longer any byte on the socket.
    EXPECT_TRUE(keys.pending());
    EXPECT_EQ(keys.next(), 0x51);
    EXPECT_FALSE(keys.pending());
}

TEST_F(TerminalKeysTest, LoneEscapeComesOutAfterTheWait)
{
    TerminalKeys keys(fds[0]);
    send("\x1b");
    // An Esc may be the start of a sequence, so it counts as a key only once nothing follows it.
    // The q is sent after that and must come out as a key of its own.
    EXPECT_EQ(keys.next(), 27);
    send("q");
    EXPECT_EQ(keys.next(), 'q');
}

TEST_F(TerminalKeysTest, UnknownSequenceIsNotPending)
{
    TerminalKeys keys(fds[0]);
    send("\x1b[99~");
    // Bytes have arrived, but they make no key. An answer of true would send a caller into a
    // next() that blocks.
    EXPECT_FALSE(keys.pending());
    send("z");
    EXPECT_EQ(keys.next(), 'z');
}

TEST_F(TerminalKeysTest, EndOfInputEndsTheKeys)
{
    TerminalKeys keys(fds[0]);
    send("k");
    hangUp();
    // The k was written before the hang-up and must still be delivered ahead of the end.
    EXPECT_EQ(keys.next(), 'k');
    EXPECT_EQ(keys.next(), KeyEndOfInput);
}

TEST_F(TerminalKeysTest, EscapeJustBeforeTheEndStillCounts)
{
    TerminalKeys keys(fds[0]);
    send("\x1b");
    hangUp();
    // The end of input must not swallow an Esc that could have started a sequence: it comes out
    // first, and the end is reported by the read after it.
    EXPECT_EQ(keys.next(), 27);
    EXPECT_EQ(keys.next(), KeyEndOfInput);
}

}  // namespace
