// A caller's telnet client on the loopback, as real clients negotiate: it
// offers its window size and terminal type (terminalType, windowCols x
// windowRows, as set before the door asks), agrees to the door's echo and
// go-ahead suppression, answers requests it does not know with a refusal,
// can ask for binary mode both ways, and can report a window size at any
// moment. The data it receives (IAC IAC as one 0xFF, CR NUL as CR unless
// the door sends in binary) is drawn on a BBS screen model.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/bbs_screen_model.h"

class TelnetClient {
public:
    // Connected to 127.0.0.1 at port; fd() < 0 when that failed.
    // A receive buffer (SO_RCVBUF) other than 0 is set before connecting.
    explicit TelnetClient(int port, bool negotiate = true, int receiveBuffer = 0);
    // Takes over a connected socket.
    explicit TelnetClient(int fd, bool negotiate, bool /*adopt*/);
    ~TelnetClient();
    TelnetClient(const TelnetClient&) = delete;
    TelnetClient& operator=(const TelnetClient&) = delete;

    int fd() const { return fd_; }
    // Sends key bytes (0xFF doubled).
    void send(const std::string& keys);
    // Sends bytes exactly as given, telnet commands included.
    void sendRaw(const std::string& bytes);
    void sendWindowSize(int cols, int rows);
    // DO BINARY and WILL BINARY.
    void askBinary();
    // Reads what has come within timeoutMs (0: only what is there); false at
    // the connection's end.
    bool pump(int timeoutMs);
    void close();

    BbsScreenModel screen;
    std::string data;          // every data byte received, as the terminal got it
    std::string commands;      // every telnet command received, as sent
    std::size_t received = 0;  // bytes read from the connection, telnet and all
    bool serverWillEcho = false, serverWillSga = false, serverDoSga = false;
    bool serverWillBinary = false, serverDoBinary = false;  // agreed to what askBinary() asked
    std::string terminalType = "ANSI";                      // told when the door sends TTYPE SEND
    int windowCols = 80, windowRows = 25;                   // reported when the door says DO NAWS
    bool ended = false;

private:
    void receive(const std::uint8_t* p, std::size_t n);
    void answer(std::uint8_t verb, std::uint8_t option);
    int fd_ = -1;
    bool negotiate_ = true;
    bool askedBinary_ = false;
    enum class State { Data, Cr, Iac, Option, Sub, SubIac } state_ = State::Data;
    std::uint8_t verb_ = 0;
    std::vector<std::uint8_t> sub_;
};
