// Telnet on a caller's connection, as pure state machines without I/O.
// Coming in: option negotiation and commands are taken out of the key
// stream (IAC IAC is one 0xFF byte; CR NUL and CR LF are one CR), and the
// answers to the client's requests are collected for sending. Going out:
// 0xFF is doubled and a CR that is not part of CR LF goes as CR NUL.
//
// The door asks for character mode: it will echo (so the client does not)
// and suppress go-ahead both ways. It takes the client's window size and
// binary mode, and refuses every other option.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace telnet {
constexpr std::uint8_t Se = 240, Nop = 241, Sb = 250, Will = 251, Wont = 252, Do = 253, Dont = 254, Iac = 255;
constexpr std::uint8_t Binary = 0, Echo = 1, Sga = 3, Ttype = 24, Naws = 31, Linemode = 34;
}  // namespace telnet

struct TelnetFilter {
    enum class State : std::uint8_t { Data, AfterCr, Iac, Option, Sub, SubIac };
    State state = State::Data;
    std::uint8_t verb = 0;  // WILL, WONT, DO or DONT awaiting its option
    // Whether each option is on: ours (we do it) and theirs (the client does).
    bool ours[256] = {};
    bool theirs[256] = {};
    // The client's window size from its last NAWS report (0: none yet).
    int width = 0, height = 0;
    std::uint8_t sub[8] = {};
    int subLength = 0;
};

// The bytes that open the session: WILL ECHO, WILL SGA, DO SGA. The filter
// counts them as said, so the client's agreement draws no second answer.
std::string telnetOpening(TelnetFilter& f);

// Takes n received bytes: the data (key bytes) are appended to keys, the
// answers to the client's requests to replies.
void telnetReceive(TelnetFilter& f, const std::uint8_t* in, std::size_t n, std::string& keys, std::string& replies);

// Appends n bytes of data to out as telnet sends them: 0xFF doubled, a CR
// that no LF follows within these bytes as CR NUL.
void telnetEncode(const std::uint8_t* in, std::size_t n, std::string& out);
