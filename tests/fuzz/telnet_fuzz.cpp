// libFuzzer target for the telnet filter, which takes whatever a caller
// sends. The first byte says whether the door's opening was said first, the
// next two where the input is cut; the rest is what the caller sends.
//
// The same bytes fed whole, in two pieces and one at a time give the same
// keys, the same replies and the same filter state; the replies are whole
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
           a.subLength == b.subLength &&
           std::memcmp(a.sub, b.sub, static_cast<std::size_t>(a.subLength < 0 ? 0 : a.subLength)) == 0;
}

// Every reply is IAC, a verb and an option.
bool wholeCommands(const std::string& replies)
{
    if (replies.size() % 3 != 0)
        return false;
    for (std::size_t i = 0; i < replies.size(); i += 3) {
        const auto verb = static_cast<std::uint8_t>(replies[i + 1]);
        if (static_cast<std::uint8_t>(replies[i]) != telnet::Iac || verb < telnet::Will || verb > telnet::Dont)
            return false;
    }
    return true;
}

void receiving(bool opening, const std::uint8_t* in, std::size_t n, std::size_t cut)
{
    const Fed whole = feed(opening, in, n, n ? n : 1, 0);
    const Fed split = feed(opening, in, n, 0, cut);
    const Fed bytes = feed(opening, in, n, 1, 0);
    for (const Fed* other : {&split, &bytes})
        if (other->keys != whole.keys || other->replies != whole.replies || !sameState(other->filter, whole.filter))
            __builtin_trap();
    // a reply takes at least an IAC, a verb and an option from the caller
    if (whole.keys.size() > n || whole.replies.size() > n || !wholeCommands(whole.replies))
        __builtin_trap();
    const int subLength = whole.filter.subLength;
    if (subLength < 0 || subLength > static_cast<int>(sizeof whole.filter.sub))
        __builtin_trap();
}

// The bytes as the door sends them, read back by a fresh filter: the same
// data (a CR LF is one CR to the reader) and nothing to answer.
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
