// libFuzzer target for the telnet filter, which takes whatever a caller
// sends. The first byte says whether the door's opening was said first, the
// next two where the input is cut; the rest is what the caller sends.
//
// The same bytes fed whole, in two pieces and one at a time give the same
// keys, the same replies (but for the answers to "are you there", one a
// piece at most) and the same filter state; the replies are whole
// commands and never more than the input; what the door sends out reads
// back as the data it was.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "door/telnet_filter.h"

namespace {

struct Fed {
    TelnetFilter filter;
    std::string keys, replies;
};

// The input in pieces of the given size (0: in two pieces, cut at cut).
Fed feed(bool opening, const std::uint8_t* in, std::size_t n, std::size_t piece, std::size_t cut)
{
    Fed r;
    if (opening)
        telnetOpening(r.filter);
    if (piece == 0) {
        telnetReceive(r.filter, in, cut, r.keys, r.replies);
        telnetReceive(r.filter, in + cut, n - cut, r.keys, r.replies);
        return r;
    }
    for (std::size_t at = 0; at < n; at += piece)
        telnetReceive(r.filter, in + at, n - at < piece ? n - at : piece, r.keys, r.replies);
    return r;
}

bool sameState(const TelnetFilter& a, const TelnetFilter& b)
{
    return a.state == b.state && a.verb == b.verb && std::memcmp(a.ours, b.ours, sizeof a.ours) == 0 &&
           std::memcmp(a.theirs, b.theirs, sizeof a.theirs) == 0 && a.width == b.width && a.height == b.height &&
           a.sizeReported == b.sizeReported && a.subLength == b.subLength && a.subTooLong == b.subTooLong &&
           std::memcmp(a.sub, b.sub, static_cast<std::size_t>(a.subLength < 0 ? 0 : a.subLength)) == 0 &&
           a.typeAsked == b.typeAsked && a.typeAnswered == b.typeAnswered &&
           std::memcmp(a.typeText, b.typeText, sizeof a.typeText) == 0;
}

// The one request for the terminal type: IAC SB TTYPE SEND IAC SE.
const std::string TypeRequest = {'\xFF', '\xFA', '\x18', '\x01', '\xFF', '\xF0'};

// Every reply is IAC, a verb and an option, or the one request for the
// terminal type; that request comes at most once.
bool wholeCommands(const std::string& replies)
{
    bool asked = false;
    for (std::size_t i = 0; i < replies.size();) {
        if (replies.compare(i, TypeRequest.size(), TypeRequest) == 0 && !asked) {
            asked = true;
            i += TypeRequest.size();
            continue;
        }
        if (i + 3 > replies.size())
            return false;
        const auto verb = static_cast<std::uint8_t>(replies[i + 1]);
        if (static_cast<std::uint8_t>(replies[i]) != telnet::Iac || verb < telnet::Will || verb > telnet::Dont)
            return false;
        i += 3;
    }
    return true;
}

// The terminal type as kept: nothing but name bytes, ended within its room.
bool typeKept(const TelnetFilter& f)
{
    const void* end = std::memchr(f.typeText, 0, sizeof f.typeText);
    const std::size_t n =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - f.typeText) : sizeof f.typeText;
    if (n == sizeof f.typeText || (n > 0 && !f.typeAnswered))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!std::strchr("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./+", f.typeText[i]))
            return false;
    return true;
}

// The answers to "are you there" taken out of the replies: at most one for
// each batch of input the filter is given (a flood of requests draws one
// answer a read), so pieces of other sizes answer as often as they come.
std::size_t takeAytAnswers(std::string& replies)
{
    const std::string answer = AreYouThereAnswer;
    std::size_t count = 0;
    for (std::size_t at; (at = replies.find(answer)) != std::string::npos; ++count)
        replies.erase(at, answer.size());
    return count;
}

void receiving(bool opening, const std::uint8_t* in, std::size_t n, std::size_t cut)
{
    Fed whole = feed(opening, in, n, n ? n : 1, 0);
    Fed split = feed(opening, in, n, 0, cut);
    Fed bytes = feed(opening, in, n, 1, 0);
    if (takeAytAnswers(whole.replies) > 1 || takeAytAnswers(split.replies) > 2 || takeAytAnswers(bytes.replies) > n)
        __builtin_trap();
    for (const Fed* other : {&split, &bytes})
        if (other->keys != whole.keys || other->replies != whole.replies || !sameState(other->filter, whole.filter))
            __builtin_trap();
    // a reply takes at least an IAC, a verb and an option from the caller,
    // and the one request for the terminal type adds its six bytes
    if (whole.keys.size() > n || whole.replies.size() > n + TypeRequest.size() || !wholeCommands(whole.replies) ||
        !typeKept(whole.filter))
        __builtin_trap();
    const int subLength = whole.filter.subLength;
    if (subLength < 0 || subLength > static_cast<int>(sizeof whole.filter.sub))
        __builtin_trap();
}

// The bytes as the door sends them, read back by a fresh filter: the same
// data (a CR LF is one CR to the reader) and nothing to answer. In binary
// mode no NUL is added: the bytes are the data with 0xFF doubled.
void sending(const std::uint8_t* in, std::size_t n)
{
    std::string out;
    telnetEncode(in, n, out);
    std::string expected;
    for (std::size_t i = 0; i < n; ++i)
        if (!(in[i] == '\n' && i > 0 && in[i - 1] == '\r'))
            expected += static_cast<char>(in[i]);
    Fed back;
    telnetReceive(back.filter, reinterpret_cast<const std::uint8_t*>(out.data()), out.size(), back.keys, back.replies);
    if (back.keys != expected || !back.replies.empty() || back.filter.state != TelnetFilter::State::Data ||
        out.size() > 2 * n)
        __builtin_trap();
    std::string binary, doubled;
    telnetEncode(in, n, binary, true);
    for (std::size_t i = 0; i < n; ++i) {
        doubled += static_cast<char>(in[i]);
        if (in[i] == telnet::Iac)
            doubled += static_cast<char>(in[i]);
    }
    if (binary != doubled)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const bool opening = data[0] & 1;
    const std::size_t at = static_cast<std::size_t>(data[1] | data[2] << 8);
    data += 3;
    size -= 3;
    receiving(opening, data, size, at % (size + 1));
    sending(data, size);
    return 0;
}
