// The door: the reader for a caller of a bulletin board, on the caller's
// connection (an inherited socket, or standard input and output). The
// emulated screen goes out through the renderer's BBS target; keys come in
// through the telnet filter (when telnet is on) and the key decoder with
// the DOS form; the time left and the inactivity limit come out of the key
// waits as KeyIdleWarning, KeyTimeWarning and KeyTimeUp.
//
// Descriptors may be blocking or non-blocking, as boards pass them; the
// door's writes never block: a write that cannot go on waits for the
// descriptor (up to the limits), taking in the caller's keys meanwhile, so
// a caller that stops reading loses nothing and gets the rest of the screen
// once reading again. What a caller can make the door hold meanwhile is
// bounded (keys, answers to telnet requests, one screen); beyond that the
// door stops reading until its output moves. A caller who never reads is
// given up after the inactivity limit. A caller that hangs up ends the door
// at the next key wait. The door session writes no file.
#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <sys/types.h>

#include "dos/display.h"
#include "dos/key_source.h"
#include "door/door_clock.h"
#include "door/door_limits.h"
#include "keys/key_decoder.h"
#include "render/renderer.h"
#include "door/telnet_filter.h"

struct DoorSetup {
    int inFd = 0, outFd = 1;
    bool telnet = false;
    int minutesLeft = -1;  // -1: no time limit
    int idleMinutes = 10;  // 0: no inactivity limit
};

class DoorSession final : public Display, public KeySource {
public:
    // How long an Esc waits for the rest of a key sequence: a caller's
    // bytes cross a network.
    static constexpr int EscapeWaitMs = 250;
    // Keys kept while the door waits to send; beyond that they wait in the
    // connection.
    static constexpr std::size_t MaxQueuedKeys = 4096;
    // Bytes of answers to telnet requests that may pile up while the door
    // waits to send; beyond that the requests wait in the connection.
    static constexpr std::size_t MaxHeldReplies = 4096;

    DoorSession(const DoorSetup& setup, DoorClock& clock);
    ~DoorSession();
    DoorSession(const DoorSession&) = delete;
    DoorSession& operator=(const DoorSession&) = delete;

    // The telnet opening (when telnet is on). Nothing else is sent first.
    void open();
    // Sends text as it stands (through telnet when on), and waits until it is out.
    void sendText(const std::string& text);
    bool hungUp() const { return gone_; }
    // Nothing more will come from the caller, or nothing more reach them.
    bool callerGone() const { return gone_ || ended_; }
    const TelnetFilter& telnet() const { return telnet_; }
    const DoorLimits& limits() const { return limits_; }
    // Bytes written to the caller so far, telnet's included.
    std::uint64_t bytesSent() const { return bytesSent_; }

    void present(const Screen& s) override;
    // The caller's attributes back to normal; the connection stays open for the board.
    void restore() override;
    int next() override;
    bool pending() override;

private:
    enum class Read { Bytes, Nothing, End };
    Read fill(int timeoutMs);
    void take(const std::uint8_t* bytes, std::size_t n);
    void queueOut(const std::string& bytes);
    void flushOut();
    ssize_t writeSome(const char* bytes, std::size_t n);

    DoorSetup setup_;
    DoorClock& clock_;
    DoorLimits limits_;
    TelnetFilter telnet_;
    KeyDecoder decoder_;
    std::deque<std::uint8_t> keys_;
    TerminalView view_;
    TerminalCaps caps_;
    std::string frame_, out_;
    std::size_t sent_ = 0;
    std::uint64_t bytesSent_ = 0;
    bool gone_ = false, ended_ = false;
    bool outSocket_ = false;
    // Where the output is written: the board's descriptor, or a non-blocking
    // one of the door's own on the same pipe or terminal.
    int writeFd_ = -1, ownWriteFd_ = -1;
    bool nonBlockingEachWrite_ = false;
};
