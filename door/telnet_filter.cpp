#include "door/telnet_filter.h"

namespace {

// What the door does with each option the client may raise: whether it
// does the option itself (answering DO with WILL) and whether the client
// may (answering WILL with DO). Every option not listed is refused.
struct OptionPolicy {
    std::uint8_t option;
    bool weWill, theyMay;
};
constexpr OptionPolicy Policies[] = {
    {telnet::Echo, true, false},    // the door echoes; the client must not
    {telnet::Sga, true, true},      // character at a time, both ways
    {telnet::Binary, false, true},  // the client may send 8-bit bytes as they are
    {telnet::Naws, false, true},    // window-size reports are taken (and not acted on)
};

OptionPolicy policyOf(std::uint8_t option)
{
    for (const OptionPolicy& p : Policies)
        if (p.option == option)
            return p;
    return {option, false, false};
}

void say(std::string& out, std::uint8_t verb, std::uint8_t option)
{
    out += static_cast<char>(telnet::Iac);
    out += static_cast<char>(verb);
    out += static_cast<char>(option);
}

// One request of the client, answered so that no loop can start: an answer
// goes out only when the option's state changes, or to refuse.
void negotiate(TelnetFilter& f, std::uint8_t verb, std::uint8_t option, std::string& replies)
{
    const OptionPolicy p = policyOf(option);
    switch (verb) {
    case telnet::Do:
        if (p.weWill && !f.ours[option]) {
            f.ours[option] = true;
            say(replies, telnet::Will, option);
        } else if (!p.weWill) {
            say(replies, telnet::Wont, option);
        }
        break;
    case telnet::Dont:
        if (f.ours[option]) {
            f.ours[option] = false;
            say(replies, telnet::Wont, option);
        }
        break;
    case telnet::Will:
        if (p.theyMay && !f.theirs[option]) {
            f.theirs[option] = true;
            say(replies, telnet::Do, option);
        } else if (!p.theyMay) {
            say(replies, telnet::Dont, option);
        }
        break;
    case telnet::Wont:
        if (f.theirs[option]) {
            f.theirs[option] = false;
            say(replies, telnet::Dont, option);
        }
        break;
    default: break;
    }
}

void endSub(TelnetFilter& f)
{
    if (f.subLength >= 5 && f.sub[0] == telnet::Naws) {
        f.width = f.sub[1] << 8 | f.sub[2];
        f.height = f.sub[3] << 8 | f.sub[4];
    }
    f.subLength = 0;
}

void subByte(TelnetFilter& f, std::uint8_t b)
{
    if (f.subLength < static_cast<int>(sizeof f.sub))
        f.sub[f.subLength++] = b;
}

}  // namespace

std::string telnetOpening(TelnetFilter& f)
{
    std::string out;
    f.ours[telnet::Echo] = f.ours[telnet::Sga] = f.theirs[telnet::Sga] = true;
    say(out, telnet::Will, telnet::Echo);
    say(out, telnet::Will, telnet::Sga);
    say(out, telnet::Do, telnet::Sga);
    return out;
}

void telnetReceive(TelnetFilter& f, const std::uint8_t* in, std::size_t n, std::string& keys, std::string& replies)
{
    using State = TelnetFilter::State;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = in[i];
        switch (f.state) {
        case State::AfterCr:
            f.state = State::Data;
            if (b == 0 || b == '\n')
                break;  // CR NUL, CR LF: the CR alone was the key
            [[fallthrough]];
        case State::Data:
            if (b == telnet::Iac) {
                f.state = State::Iac;
            } else {
                keys += static_cast<char>(b);
                if (b == '\r')
                    f.state = State::AfterCr;
            }
            break;
        case State::Iac:
            if (b == telnet::Iac) {
                keys += static_cast<char>(0xFF);
                f.state = State::Data;
            } else if (b >= telnet::Will) {
                f.verb = b;
                f.state = State::Option;
            } else if (b == telnet::Sb) {
                f.subLength = 0;
                f.state = State::Sub;
            } else {
                f.state = State::Data;  // NOP, GA, AYT, a stray SE...: nothing for the reader
            }
            break;
        case State::Option:
            negotiate(f, f.verb, b, replies);
            f.state = State::Data;
            break;
        case State::Sub:
            if (b == telnet::Iac)
                f.state = State::SubIac;
            else
                subByte(f, b);
            break;
        case State::SubIac:
            if (b == telnet::Se) {
                endSub(f);
                f.state = State::Data;
            } else if (b == telnet::Iac) {
                subByte(f, b);
                f.state = State::Sub;
            } else {
                // A client that forgot IAC SE: the command after IAC ends
                // the report and is taken as it stands.
                endSub(f);
                f.state = State::Iac;
                const std::uint8_t again[1] = {b};
                telnetReceive(f, again, 1, keys, replies);
            }
            break;
        }
    }
}

void telnetEncode(const std::uint8_t* in, std::size_t n, std::string& out)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = in[i];
        out += static_cast<char>(b);
        if (b == telnet::Iac)
            out += static_cast<char>(telnet::Iac);
        else if (b == '\r' && (i + 1 == n || in[i + 1] != '\n'))
            out += '\0';
    }
}
