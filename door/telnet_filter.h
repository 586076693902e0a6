// Telnet on a caller's connection, as pure state machines without I/O.
// Coming in: option negotiation and commands are taken out of the key
// stream (IAC IAC is one 0xFF byte; CR NUL and CR LF are one CR, in binary
// mode too, where a NUL would be taken for the first half of an extended
// key), and the
// answers to the client's requests are collected for sending. Going out:
// 0xFF is doubled and a CR that is not part of CR LF goes as CR NUL.
//
// The door asks for character mode: it will echo (so the client does not)
// and suppress go-ahead both ways; and it asks for the client's terminal
// type and window size. It agrees to binary mode both ways, and refuses
// every other option, once per option: a request repeated draws no second
// refusal until the client has said the option is off. Are You There is
// answered with a short line, once per batch of bytes received. A
// subnegotiation is at most MaxSubBytes long: one longer, or one that an
// IAC and anything but SE or IAC cuts, is dropped, and the bytes after it
// are the client's again (keys, or the command after that IAC). Nothing a
// client sends can make the filter hold more than a few bytes or answer
// more than once per request (the one request for the terminal type aside).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace telnet {
constexpr std::uint8_t Is = 0, Send = 1;  // TTYPE subnegotiation
constexpr std::uint8_t Se = 240, Nop = 241, Ayt = 246, Sb = 250, Will = 251, Wont = 252, Do = 253, Dont = 254,
                       Iac = 255;
constexpr std::uint8_t Binary = 0, Echo = 1, Sga = 3, Ttype = 24, Naws = 31, Linemode = 34;
}  // namespace telnet

struct TelnetFilter {
    enum class State : std::uint8_t { Data, AfterCr, Iac, Option, Sub, SubIac };
    State state = State::Data;
    std::uint8_t verb = 0;  // WILL, WONT, DO or DONT awaiting its option
    // Whether each option is on: ours (we do it) and theirs (the client does).
    bool ours[256] = {};
    bool theirs[256] = {};
    // The client's window size from its last NAWS report with both sides
    // known (0: none yet).
    int width = 0, height = 0;
    bool sizeReported = false;  // a NAWS report came, of whatever size
    // The client's terminal type from its first TTYPE IS, as upper-case
    // letters, digits and "-_./+" only; a name with anything else, empty or
    // longer than MaxTypeLength is taken as no name at all (typeText empty).
    static constexpr int MaxTypeLength = 40;
    char typeText[MaxTypeLength + 1] = {};
    bool typeAsked = false;     // SEND went out (once only)
    bool typeAnswered = false;  // an IS came for it
    // The subnegotiation being read: its first bytes, and whether more came
    // than are kept.
    std::uint8_t sub[MaxTypeLength + 2] = {};
    int subLength = 0;
    bool subTooLong = false;
    static constexpr int MaxSubBytes = 64;
    int subBytes = 0;  // of the subnegotiation being read, kept or not
    // A refusal sent for the option: DONT (theirs) or WONT (ours), until the
    // client says the option is off.
    bool refusedOurs[256] = {};
    bool refusedTheirs[256] = {};
};

// What Are You There is answered with.
constexpr char AreYouThereAnswer[] = "\r\n[Brisquell Magazine: yes]\r\n";

// The bytes that open the session: WILL ECHO, WILL SGA, DO SGA, DO TTYPE,
// DO NAWS. The filter counts them as said, so the client's agreement draws
// no second answer; an agreement to TTYPE draws the one SEND.
std::string telnetOpening(TelnetFilter& f);

// Whether the client has answered what the opening asked: its terminal type
// came (or it refused to give one), and so did its window size.
bool telnetTypeSettled(const TelnetFilter& f);
bool telnetSizeSettled(const TelnetFilter& f);

// Takes n received bytes: the data (key bytes) are appended to keys, the
// answers to the client's requests to replies.
void telnetReceive(TelnetFilter& f, const std::uint8_t* in, std::size_t n, std::string& keys, std::string& replies);

// Appends n bytes of data to out as telnet sends them: 0xFF doubled, and,
// unless binary (the door sends in BINARY mode), a CR that no LF follows
// within these bytes as CR NUL. A binary receiver takes a NUL as data, and
// a BBS terminal would draw it as a blank.
void telnetEncode(const std::uint8_t* in, std::size_t n, std::string& out, bool binary = false);
