/*
 * Plays the caller's side of a telnet connection over loopback TCP. pump() reads the socket and
 * hands each block to receive(), a byte-by-byte state machine that answers option requests and
 * passes the remaining data to the screen model. Replies are sent from inside receive(), so
 * negotiation advances only while the owner keeps pumping. The parser state lives in the object,
 * so a command may be split between reads. Once fd_ is -1, sending and pumping do nothing.
 */
#include "support/telnet_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::uint8_t SE = 240, SB = 250, WILL = 251, WONT = 252, DO = 253, DONT = 254, IAC = 255;
constexpr std::uint8_t BINARY = 0, ECHO = 1, SGA = 3, TTYPE = 24, NAWS = 31;

std::string cmd(std::uint8_t verb, std::uint8_t option)
{
    return std::string{static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

TelnetClient::TelnetClient(int port, bool negotiate, int receiveBuffer) : negotiate_(negotiate)
{
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connect() because TCP settles its window scaling in the handshake, which depends
    // on the buffer size.
    if (receiveBuffer > 0)
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd_);
        fd_ = -1;
        return;
    }
    // Without this, small writes such as single keys could be held back until earlier data is
    // acknowledged.
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // What clients offer on their own as they connect.
    if (negotiate_)
        sendRaw(cmd(WILL, NAWS) + cmd(WILL, TTYPE) + cmd(DO, SGA));
}

// The unnamed bool only selects this overload. No offers are sent here, and the adopted socket is
// closed by the destructor like one opened above.
TelnetClient::TelnetClient(int fd, bool negotiate, bool) : fd_(fd), negotiate_(negotiate) {}

TelnetClient::~TelnetClient() { close(); }

void TelnetClient::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    // Makes a second close() harmless: the destructor after an explicit close() must not close a
    // descriptor number that may have been reused.
    fd_ = -1;
}

void TelnetClient::sendRaw(const std::string& bytes)
{
    std::size_t done = 0;
    while (fd_ >= 0 && done < bytes.size()) {
        // send() may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed peer into an error instead of a SIGPIPE that would end the process; the rest is
        // then dropped.
        const ssize_t w = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (w <= 0)
            return;
        done += static_cast<std::size_t>(w);
    }
}

void TelnetClient::send(const std::string& keys)
{
    std::string out;
    for (char c : keys) {
        out += c;
        if (static_cast<std::uint8_t>(c) == IAC && negotiate_)
            out += c;
    }
    sendRaw(out);
}

void TelnetClient::sendWindowSize(int cols, int rows)
{
    std::string s = std::string{static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(NAWS)};
    // Each size goes as two bytes, high first: 80 x 25 is 0, 80, 0, 25. A byte of 255 is doubled
    // so that it is not read as IAC: 255 columns go out as 0, 255, 255.
    for (int v : {cols >> 8, cols & 0xFF, rows >> 8, rows & 0xFF}) {
        s += static_cast<char>(v);
        if (v == IAC)
            s += static_cast<char>(v);
    }
    s += std::string{static_cast<char>(IAC), static_cast<char>(SE)};
    sendRaw(s);
}

void TelnetClient::askBinary()
{
    askedBinary_ = true;
    sendRaw(cmd(DO, BINARY) + cmd(WILL, BINARY));
}

void TelnetClient::answer(std::uint8_t verb, std::uint8_t option)
{
    // Applies only after askBinary(); an unasked BINARY offer or request falls through to the
    // refusals at the end. WONT and DONT get no reply from any branch.
    if (askedBinary_ && option == BINARY && (verb == WILL || verb == DO)) {
        // the answers to what it asked: not answered again
        (verb == WILL ? serverWillBinary : serverDoBinary) = true;
        return;
    }
    if (verb == WILL && option == ECHO)
        serverWillEcho = true, sendRaw(cmd(DO, ECHO));
    else if (verb == WILL && option == SGA)
        serverWillSga = true, sendRaw(cmd(DO, SGA));
    else if (verb == DO && option == SGA)
        serverDoSga = true, sendRaw(cmd(WILL, SGA));
    else if (verb == DO && option == NAWS)
        sendWindowSize(windowCols, windowRows);
    else if (verb == DO && option == TTYPE)
        ;  // the offer stands; the type goes when asked for in a subnegotiation
    else if (verb == WILL)
        sendRaw(cmd(DONT, option));
    else if (verb == DO)
        sendRaw(cmd(WONT, option));
}

void TelnetClient::receive(const std::uint8_t* p, std::size_t n)
{
    std::string drawn;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = p[i];
        switch (state_) {
        case State::Cr:
            // The state returns to Data first, so a byte that is not a swallowed NUL is handled as
            // usual: CR LF keeps both bytes, and CR IAC still starts a command.
            state_ = State::Data;
            if (b == 0 && !serverWillBinary)
                break;  // CR NUL is a CR
            [[fallthrough]];
        case State::Data:
            if (b == IAC && negotiate_) {
                state_ = State::Iac;
            } else {
                drawn += static_cast<char>(b);
                if (b == '\r' && negotiate_)
                    state_ = State::Cr;
            }
            break;
        case State::Iac:
            commands += static_cast<char>(IAC);
            commands += static_cast<char>(b);
            if (b == IAC) {
                // IAC IAC is a data byte of 0xFF, so the two bytes just logged as a command are
                // taken back.
                commands.resize(commands.size() - 2);
                drawn += static_cast<char>(b);
                // WILL, WONT, DO and DONT are 251 to 254, and 255 was handled above; these carry
                // one option byte, which the next state reads.
                state_ = State::Data;
            } else if (b >= WILL) {
                verb_ = b;
                state_ = State::Option;
            } else if (b == SB) {
                sub_.clear();
                state_ = State::Sub;
            } else {
                state_ = State::Data;
            }
            break;
        case State::Option:
            commands += static_cast<char>(b);
            answer(verb_, b);
            state_ = State::Data;
            break;
        case State::Sub:
            if (b == IAC)
                state_ = State::SubIac;
            else
                sub_.push_back(b);
            break;
        case State::SubIac:
            if (b == SE) {
                // A subnegotiation body of TTYPE, 1 asks for the terminal type; the answer carries
                // 0 before the name.
                if (sub_.size() >= 2 && sub_[0] == TTYPE && sub_[1] == 1)
                    sendRaw(std::string{static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(TTYPE), 0} +
                            terminalType + std::string{static_cast<char>(IAC), static_cast<char>(SE)});
                state_ = State::Data;
            } else {
                // An IAC not followed by SE was an escape: the second byte is kept once and the
                // body goes on.
                sub_.push_back(b);
                state_ = State::Sub;
            }
            break;
        }
    }
    data += drawn;
    screen.feed(drawn);
}

bool TelnetClient::pump(int timeoutMs)
{
    if (fd_ < 0 || ended)
        return false;
    pollfd p{fd_, POLLIN, 0};
    int wait = timeoutMs;
    // Only the first poll waits the full timeout; later rounds take what is already there. A
    // timeout with nothing read still returns true. Both a closed connection and a read error set
    // ended, after earlier blocks of the same call have been handled.
    while (::poll(&p, 1, wait) > 0) {
        std::uint8_t buf[8192];
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n <= 0) {
            ended = true;
            return false;
        }
        received += static_cast<std::size_t>(n);
        receive(buf, static_cast<std::size_t>(n));
        wait = 0;  // then whatever else is there already
    }
    return true;
}
