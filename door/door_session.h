// The door: the reader for a caller of a bulletin board, on the caller's
// connection (an inherited socket, or standard input and output). The
// emulated screen goes out through the renderer's BBS target, or, for a
// caller whose telnet client announces a VT or xterm kind of terminal (or
// when told so), the UTF-8 target of a local terminal, with auto-wrap off
// for the session and no alternate screen. A caller's window smaller than
// the screen (from its window-size reports) gets the too-small notice until
// it grows. Keys come in
// through the telnet filter (when telnet is on) and the key decoder in the
// target's character set (CP437 and the DOS form for a BBS terminal, UTF-8
// for the UTF-8 target); the time left and the inactivity limit come out of the key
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
// at the next key wait. A caller who sends without anything coming of it is
// held back, then ended, by its flood guard. A stop signal ends every wait
// at once: nothing more is read, no further screen is drawn, and what is
// still to go (the reset of the attributes) has StopFlushMs to go out. The
// door session writes no file.
//
// A key that comes while a screen is still being sent (the caller's line
// is slow, or paced) cuts the rest of that screen, at the start of an
// escape sequence, and is kept for the next key wait rather than dropped
// as keys typed ahead are; the next screen is drawn in full, and when that
// key draws none, the screen cut short is drawn again in full before the
// next wait.
#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>

#include "door/door_clock.h"
#include "door/door_limits.h"
#include "door/flood_guard.h"
#include "door/telnet_filter.h"
#include "door/terminal_kind.h"
#include "dos/display.h"
#include "dos/key_source.h"
#include "keys/key_pump.h"
#include "render/renderer.h"

struct DoorSetup {
    int inFd = 0, outFd = 1;
    bool telnet = false;
    int minutesLeft = -1;  // -1: no time limit
    int idleMinutes = 10;  // 0: no inactivity limit
    // The target told (--terminal); otherwise it goes by the terminal type
    // the caller announces over telnet, and is the BBS one without telnet.
    bool terminalForced = false;
    TerminalKind terminal = TerminalKind::Bbs;
    // Without telnet: ask the caller's terminal for its window size by
    // ANSI (a cursor position report) before the first screen, and again
    // at each key while the too-small notice is up.
    bool askWindowSize = false;
    // Output no faster than this line speed (bits a second, ten to a
    // byte); 0: as fast as the connection takes it.
    int paceBaud = 0;
    // The pipe the stop signals write to (catchStopSignals); -1: none.
    int stopFd = -1;
};

class DoorSession final : public Display, public KeySource, private ByteWait {
public:
    // How long an Esc waits for the rest of a key sequence: a caller's
    // bytes cross a network.
    static constexpr int EscapeWaitMs = 250;
    // Bytes of answers to telnet requests that may pile up while the door
    // waits to send; beyond that the requests wait in the connection.
    static constexpr std::size_t MaxHeldReplies = 4096;
    // How long the opening waits for the caller's terminal type and window
    // size before the first screen.
    static constexpr int AnswerWaitMs = 1000;
    // How long output may still take once a stop signal came.
    static constexpr int StopFlushMs = 500;

    DoorSession(const DoorSetup& setup, DoorClock& clock);
    ~DoorSession();
    DoorSession(const DoorSession&) = delete;
    DoorSession& operator=(const DoorSession&) = delete;

    // The telnet opening (when telnet is on), and the wait for its answers;
    // then the target is chosen. Nothing else is sent first.
    void open();
    // Sends text as it stands (through telnet when on), and waits until it is out.
    void sendText(const std::string& text);
    bool hungUp() const { return gone_; }
    // Nothing more will come from the caller, or nothing more reach them.
    bool callerGone() const { return gone_ || ended_; }
    // The stop signal that ends the session; 0: none came.
    int stoppedBy() const { return stoppedBy_; }
    // The caller sent noise until the flood guard ended the session.
    bool flooded() const { return flood_.flooded; }
    int stopFd() const { return setup_.stopFd; }
    const TelnetFilter& telnet() const { return telnet_; }
    // The target chosen by open(), and the terminal type the caller
    // announced ("" when none came, or it was no terminal's name; letters
    // in upper case).
    TerminalKind terminalKind() const { return kind_; }
    const char* announcedTerminal() const { return telnet_.typeText; }
    const DoorLimits& limits() const { return limits_; }
    // Bytes written to the caller so far, telnet's included.
    std::uint64_t bytesSent() const { return bytesSent_; }

    void present(const Screen& s) override;
    // The caller's attributes back to normal; the connection stays open for the board.
    void restore() override;
    int next() override;
    bool pending() override { return !keepKeys_ && pump_.pending(); }

private:
    // The door's wait for bytes, and its limits as what is due, for the pump.
    WaitOutcome wait(int ms) override;
    DueBeforeWait due() override;
    void take(const std::uint8_t* bytes, std::size_t n);
    void queueOut(const std::string& bytes);
    void flushOut();
    ssize_t writeSome(const char* bytes, std::size_t n);
    void awaitAnswers();
    void askWindowSize();
    bool takeWindowSize();
    // Waits up to ms for the caller's bytes, taking them in when mayRead
    // and there is room.
    void takeKeysFor(int ms, bool mayRead);
    // The rest of the screen being sent is left out: a key came.
    void cutFrame();
    std::size_t paceAllowance(std::int64_t nowMs);
    int paceWaitMs() const;
    void takeStop();
    ssize_t readCaller(std::size_t room);
    void draw(const Screen& s);

    DoorSetup setup_;
    DoorClock& clock_;
    DoorLimits limits_;
    FloodGuard flood_;
    TelnetFilter telnet_;
    // The caller's keys; while the door waits to send, they are read only
    // while the pump has room, and beyond that wait in the connection.
    KeyPump pump_;
    TerminalView view_;
    TerminalCaps caps_;
    TerminalKind kind_ = TerminalKind::Bbs;
    bool opened_ = false;
    const Screen* last_ = nullptr;  // the screen presented last, drawn again when the window changes
    std::string frame_, out_;
    std::size_t sent_ = 0;
    std::uint64_t bytesSent_ = 0;
    bool gone_ = false, ended_ = false;
    int stoppedBy_ = 0;
    std::int64_t stopFlushUntil_ = -1;
    bool outSocket_ = false;
    // Where the output is written: the board's descriptor, or a non-blocking
    // one of the door's own on the same pipe or terminal.
    int writeFd_ = -1, ownWriteFd_ = -1;
    bool nonBlockingEachWrite_ = false;
    // The answer to AskWindowSize while it is awaited, and the size it gave.
    bool awaitingReport_ = false, askedAgain_ = false;
    std::string report_;
    int reportedRows_ = 0, reportedCols_ = 0;
    // A screen is being sent up to frameEnd_ of out_; a key came meanwhile;
    // the last screen was cut; its key is kept from the next wait's drop.
    bool framing_ = false, keyCame_ = false, cut_ = false, keepKeys_ = false;
    std::size_t frameEnd_ = 0;
    // Pacing: what may be sent now, in thousandths of a byte, as of paceAtMs_.
    std::int64_t paceMilli_ = 0, paceAtMs_ = -1;
};
