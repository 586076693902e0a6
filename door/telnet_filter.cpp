#include "door/telnet_filter.h"

#include <cstring>

namespace {

// What the door does with each option the client may raise: whether it
// does the option itself (answering DO with WILL) and whether the client
// may (answering WILL with DO). Every option not listed is refused.
struct OptionPolicy {
    std::uint8_t option;
    bool weWill, theyMay;
};
constexpr OptionPolicy Policies[] = {
    {telnet::Echo, true, false},   // the door echoes; the client must not
    {telnet::Sga, true, true},     // character at a time, both ways
    {telnet::Binary, true, true},  // 8-bit bytes as they are, both ways
    {telnet::Naws, false, true},   // window-size reports are taken
    {telnet::Ttype, false, true},  // the terminal type is asked for once
};

// IAC SB TTYPE SEND IAC SE: the client is to say its terminal type.
constexpr char TypeRequest[] = {static_cast<char>(telnet::Iac),   static_cast<char>(telnet::Sb),
                                static_cast<char>(telnet::Ttype), static_cast<char>(telnet::Send),
                                static_cast<char>(telnet::Iac),   static_cast<char>(telnet::Se)};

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
// goes out only when the option's state changes, or to refuse, once until
// the client says the option is off.
void negotiate(TelnetFilter& f, std::uint8_t verb, std::uint8_t option, std::string& replies)
{
    const OptionPolicy p = policyOf(option);
    switch (verb) {
    case telnet::Do:
        if (p.weWill && !f.ours[option]) {
            f.ours[option] = true;
            say(replies, telnet::Will, option);
        } else if (!p.weWill && !f.refusedOurs[option]) {
            f.refusedOurs[option] = true;
            say(replies, telnet::Wont, option);
        }
        break;
    case telnet::Dont:
        f.refusedOurs[option] = false;
        if (f.ours[option]) {
            f.ours[option] = false;
            say(replies, telnet::Wont, option);
        }
        break;
    case telnet::Will:
        if (p.theyMay && !f.theirs[option]) {
            f.theirs[option] = true;
            say(replies, telnet::Do, option);
        } else if (!p.theyMay && !f.refusedTheirs[option]) {
            f.refusedTheirs[option] = true;
            say(replies, telnet::Dont, option);
        }
        // The client will tell its terminal type: it is asked for, once
        // in the session, however often the client says it again.
        if (option == telnet::Ttype && f.theirs[option] && !f.typeAsked) {
            f.typeAsked = true;
            replies.append(TypeRequest, sizeof TypeRequest);
        }
        break;
    case telnet::Wont:
        f.refusedTheirs[option] = false;
        if (f.theirs[option]) {
            f.theirs[option] = false;
            say(replies, telnet::Dont, option);
        }
        break;
    default: break;
    }
}

// A byte of a terminal's name as the filter keeps it (upper case), or 0
// for a byte no terminal name has.
char typeByte(std::uint8_t b)
{
    if (b >= 'a' && b <= 'z')
        return static_cast<char>(b - 'a' + 'A');
    if ((b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' || b == '_' || b == '.' || b == '/' || b == '+')
        return static_cast<char>(b);
    return 0;
}

// TTYPE IS and its name, the first answer to the door's one SEND only.
void takeType(TelnetFilter& f)
{
    if (!f.typeAsked || f.typeAnswered)
        return;
    f.typeAnswered = true;
    const int length = f.subLength - 2;
    if (f.subTooLong || length <= 0 || length > TelnetFilter::MaxTypeLength)
        return;
    char name[TelnetFilter::MaxTypeLength + 1] = {};
    for (int i = 0; i < length; ++i)
        if (!(name[i] = typeByte(f.sub[i + 2])))
            return;  // not a terminal's name: none at all
    std::memcpy(f.typeText, name, sizeof name);
}

void endSub(TelnetFilter& f)
{
    if (f.subLength >= 5 && f.sub[0] == telnet::Naws) {
        f.sizeReported = true;
        const int width = f.sub[1] << 8 | f.sub[2], height = f.sub[3] << 8 | f.sub[4];
        if (width > 0 && height > 0) {  // 0: that side is not known
            f.width = width;
            f.height = height;
        }
    } else if (f.subLength >= 2 && f.sub[0] == telnet::Ttype && f.sub[1] == telnet::Is) {
        takeType(f);
    }
    f.subLength = 0;
    f.subTooLong = false;
}

// A byte of the subnegotiation; false when it is one too many, and the
// subnegotiation is dropped.
bool subByte(TelnetFilter& f, std::uint8_t b)
{
    if (++f.subBytes > TelnetFilter::MaxSubBytes) {
        f.subLength = 0;
        f.subTooLong = false;
        return false;
    }
    if (f.subLength < static_cast<int>(sizeof f.sub))
        f.sub[f.subLength++] = b;
    else
        f.subTooLong = true;
    return true;
}

}  // namespace

std::string telnetOpening(TelnetFilter& f)
{
    std::string out;
    f.ours[telnet::Echo] = f.ours[telnet::Sga] = f.theirs[telnet::Sga] = true;
    f.theirs[telnet::Ttype] = f.theirs[telnet::Naws] = true;
    say(out, telnet::Will, telnet::Echo);
    say(out, telnet::Will, telnet::Sga);
    say(out, telnet::Do, telnet::Sga);
    say(out, telnet::Do, telnet::Ttype);
    say(out, telnet::Do, telnet::Naws);
    return out;
}

bool telnetTypeSettled(const TelnetFilter& f) { return f.typeAnswered || !f.theirs[telnet::Ttype]; }

bool telnetSizeSettled(const TelnetFilter& f) { return f.sizeReported || !f.theirs[telnet::Naws]; }

namespace {

void receiveByte(TelnetFilter& f, std::uint8_t b, std::string& keys, std::string& replies, bool& answeredAyt)
{
    using State = TelnetFilter::State;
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
            f.subBytes = 0;
            f.subTooLong = false;
            f.state = State::Sub;
        } else if (b == telnet::Ayt) {
            if (!answeredAyt)
                replies += AreYouThereAnswer;
            answeredAyt = true;
            f.state = State::Data;
        } else {
            f.state = State::Data;  // NOP, GA, AYT, a stray SE...: nothing for the reader
        }
        break;
    case State::Option:
        negotiate(f, f.verb, b, replies);
        f.state = State::Data;
        break;
    case State::Sub:
        if (b == telnet::Iac) {
            f.state = State::SubIac;
        } else if (!subByte(f, b)) {
            // Too long to be one the door takes: the client's bytes
            // are keys again, from this one on.
            f.state = State::Data;
            receiveByte(f, b, keys, replies, answeredAyt);
        }
        break;
    case State::SubIac:
        if (b == telnet::Se) {
            endSub(f);
            f.state = State::Data;
        } else if (b == telnet::Iac) {
            f.state = subByte(f, b) ? State::Sub : State::Data;
        } else {
            // A client that forgot IAC SE: the subnegotiation is
            // dropped, and the command after IAC taken as it stands.
            f.subLength = 0;
            f.subTooLong = false;
            f.state = State::Iac;
            receiveByte(f, b, keys, replies, answeredAyt);
        }
        break;
    }
}

}  // namespace

void telnetReceive(TelnetFilter& f, const std::uint8_t* in, std::size_t n, std::string& keys, std::string& replies)
{
    bool answeredAyt = false;
    for (std::size_t i = 0; i < n; ++i)
        receiveByte(f, in[i], keys, replies, answeredAyt);
}

void telnetEncode(const std::uint8_t* in, std::size_t n, std::string& out, bool binary)
{
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = in[i];
        out += static_cast<char>(b);
        if (b == telnet::Iac)
            out += static_cast<char>(telnet::Iac);
        else if (b == '\r' && !binary && (i + 1 == n || in[i + 1] != '\n'))
            out += '\0';
    }
}
