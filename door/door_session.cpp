#include "door/door_session.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "door/cursor_report.h"
#include "door/stop_signals.h"
#include "render/bbs_target.h"
#include "render/vt_target.h"

namespace {

// A BBS terminal's keys (CP437 bytes, and the DOS form of extended keys)
// until the caller's terminal is known.
KeyDecoder bbsDecoder()
{
    KeyDecoder d;
    d.charset = KeyCharset::Cp437;
    return d;
}

}  // namespace

DoorSession::DoorSession(const DoorSetup& setup, DoorClock& clock)
    : setup_(setup),
      clock_(clock),
      limits_(startLimits(clock.nowMs(), setup.minutesLeft, setup.idleMinutes)),
      pump_(*this, EscapeWaitMs, bbsDecoder()),
      caps_(bbsTerminalCaps())
{
    writeFd_ = setup.outFd;
    struct stat st {};
    const bool known = ::fstat(setup.outFd, &st) == 0;
    outSocket_ = known && S_ISSOCK(st.st_mode);
    // A blocking pipe or terminal would hold a write until the caller reads,
    // past every limit. Its mode belongs to the board (and to whoever else
    // shares it), so the door writes through a non-blocking descriptor of its
    // own on the same pipe or terminal; where none can be opened, it makes
    // its own writes non-blocking one by one. A regular file never holds a
    // write; a socket's sends are non-blocking each.
    if (known && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
        const int flags = ::fcntl(setup.outFd, F_GETFL);
        if (flags >= 0 && !(flags & O_NONBLOCK)) {
            const std::string self = "/proc/self/fd/" + std::to_string(setup.outFd);
            ownWriteFd_ = ::open(self.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
            writeFd_ = ownWriteFd_ >= 0 ? ownWriteFd_ : setup.outFd;
            nonBlockingEachWrite_ = ownWriteFd_ < 0;
        }
    }
}

DoorSession::~DoorSession()
{
    if (ownWriteFd_ >= 0)
        ::close(ownWriteFd_);
}

void DoorSession::open()
{
    if (setup_.telnet) {
        out_ += telnetOpening(telnet_);
        flushOut();
        awaitAnswers();
    } else if (setup_.askWindowSize) {
        askWindowSize();
    }
    kind_ = setup_.terminalForced ? setup_.terminal
            : setup_.telnet       ? terminalKindOf(telnet_.typeText)
                                  : TerminalKind::Bbs;
    caps_ = terminalCapsOf(kind_);
    pump_.setCharset(keyCharsetOf(kind_));
    opened_ = true;
    takeWindowSize();
    if (kind_ == TerminalKind::Utf8)
        sendText(AutoWrapOff);  // as the renderer draws for this target
}

// The caller's terminal type and window size, or their refusal, up to
// AnswerWaitMs; keys typed meanwhile are kept.
void DoorSession::awaitAnswers()
{
    const std::int64_t until = clock_.nowMs() + AnswerWaitMs;
    while (!gone_ && !ended_ && !(telnetTypeSettled(telnet_) && telnetSizeSettled(telnet_))) {
        const std::int64_t left = until - clock_.nowMs();
        if (left <= 0 || wait(static_cast<int>(left)) == WaitOutcome::End)
            break;
    }
}

// The caller's terminal asked by ANSI for its window size, up to
// AnswerWaitMs; keys typed meanwhile are kept, and taken in once the
// answer came or the time is over.
void DoorSession::askWindowSize()
{
    awaitingReport_ = true;
    sendText(AskWindowSize);
    const std::int64_t until = clock_.nowMs() + AnswerWaitMs;
    while (!gone_ && !ended_ && report_.size() < 4096 && !takeCursorReport(report_, reportedRows_, reportedCols_)) {
        const std::int64_t left = until - clock_.nowMs();
        if (left <= 0 || wait(static_cast<int>(left)) == WaitOutcome::End)
            break;
    }
    awaitingReport_ = false;
    std::string keys;
    keys.swap(report_);
    if (!keys.empty())
        take(reinterpret_cast<const std::uint8_t*>(keys.data()), keys.size());
}

// The view takes the caller's last window-size report: a window smaller
// than the screen gets the notice. A larger one is the terminal's size on
// the UTF-8 target, as on a local terminal; a BBS terminal is drawn as one
// of 80 x 25 however large its window says it is, since its wrap is known
// only there. True when the size changed.
bool DoorSession::takeWindowSize()
{
    int rows = ScreenRows, cols = ScreenCols;
    const int width = setup_.telnet ? telnet_.width : reportedCols_;
    const int height = setup_.telnet ? telnet_.height : reportedRows_;
    if (width > 0 && height > 0 && (width < ScreenCols || height < ScreenRows || kind_ == TerminalKind::Utf8)) {
        rows = height;
        cols = width;
    }
    if (rows == view_.rows && cols == view_.cols)
        return false;
    resizeView(view_, rows, cols);
    return true;
}

void DoorSession::queueOut(const std::string& bytes)
{
    if (setup_.telnet)
        telnetEncode(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), out_,
                     telnet_.ours[telnet::Binary]);
    else
        out_ += bytes;
}

void DoorSession::sendText(const std::string& text)
{
    outputMade(flood_);
    queueOut(text);
    flushOut();
}

void DoorSession::present(const Screen& s)
{
    outputMade(flood_);
    draw(s);
}

void DoorSession::draw(const Screen& s)
{
    if (gone_ || stoppedBy_)
        return;
    last_ = &s;
    if (opened_)
        takeWindowSize();
    frame_.clear();
    renderFrame(view_, s, caps_, frame_);
    queueOut(frame_);
    framing_ = true;
    keyCame_ = cut_ = false;
    frameEnd_ = out_.size();
    flushOut();
    framing_ = false;
}

void DoorSession::cutFrame()
{
    keyCame_ = false;
    const std::size_t at = out_.find('\x1b', sent_);
    if (at == std::string::npos || at >= frameEnd_)
        return;  // nothing is left but the end of a row
    out_.erase(at, frameEnd_ - at);
    frameEnd_ = at;
    framing_ = false;
    // What the terminal shows is no longer known: the next frame is whole.
    forgetView(view_);
    cut_ = keepKeys_ = true;
}

void DoorSession::restore()
{
    sendText("\x1b[0m");
    if (opened_ && kind_ == TerminalKind::Utf8)
        sendText(AutoWrapOn);
}

// Bytes from the caller: telnet taken out, keys decoded into the queue.
void DoorSession::take(const std::uint8_t* bytes, std::size_t n)
{
    inputTaken(flood_, n, clock_.nowMs());
    if (flood_.flooded)
        ended_ = true;  // nothing more is read: the session ends
    std::string data, replies;
    const std::uint8_t* p = bytes;
    if (setup_.telnet) {
        telnetReceive(telnet_, bytes, n, data, replies);
        out_ += replies;  // answers are telnet already
        p = reinterpret_cast<const std::uint8_t*>(data.data());
        n = data.size();
    }
    if (awaitingReport_) {
        report_.append(reinterpret_cast<const char*>(p), n);
        return;
    }
    if (!setup_.telnet && setup_.askWindowSize && n > 0) {
        // Without telnet no window reports itself: while the too-small
        // notice is up, each key asks again (the caller may have made the
        // window larger), and the answer is taken out of the keys.
        data.assign(reinterpret_cast<const char*>(p), n);
        if (askedAgain_ && takeCursorReport(data, reportedRows_, reportedCols_)) {
            askedAgain_ = false;
            p = reinterpret_cast<const std::uint8_t*>(data.data());
            n = data.size();
        } else if (view_.notice) {
            askedAgain_ = true;
            out_ += AskWindowSize;
        }
    }
    if (n > 0 && framing_)
        keyCame_ = true;
    if (pump_.feed(p, n) > 0)
        keyArrived(limits_, clock_.nowMs());
}

// A stop signal came: nothing more is read, and what is still to be sent
// has StopFlushMs.
void DoorSession::takeStop()
{
    const int sig = takeStopSignal(setup_.stopFd);
    if (sig == 0 || stoppedBy_)
        return;
    stoppedBy_ = sig;
    ended_ = true;
    stopFlushUntil_ = clock_.nowMs() + StopFlushMs;
}

// Reads up to room bytes of the caller's that poll said are there: how
// many came (0 when a non-blocking descriptor had nothing after all), or -1
// when the caller hung up.
ssize_t DoorSession::readCaller(std::size_t room)
{
    std::uint8_t buf[4096];
    const ssize_t n = ::read(setup_.inFd, buf, std::min(room, sizeof buf));
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    if (n <= 0) {
        ended_ = true;  // the caller hung up
        return -1;
    }
    take(buf, static_cast<std::size_t>(n));
    return n;
}

WaitOutcome DoorSession::wait(int ms)
{
    if (ended_ || gone_)
        return WaitOutcome::End;
    // Reading stopped for a flood: only a stop signal is watched meanwhile.
    const int paused = readingPausedMs(flood_, clock_.nowMs());
    if (paused > 0 && (ms < 0 || ms > paused))
        ms = paused;
    pollfd p[2] = {{setup_.stopFd, POLLIN, 0}, {setup_.inFd, POLLIN, 0}};
    const nfds_t count = paused > 0 ? 1 : 2;
    const int r = clock_.wait(setup_.stopFd >= 0 ? p : p + 1, setup_.stopFd >= 0 ? count : count - 1, ms);
    if (r < 0 && errno != EINTR) {
        ended_ = true;
        return WaitOutcome::End;
    }
    if (r > 0 && setup_.stopFd >= 0 && (p[0].revents & POLLIN)) {
        takeStop();
        if (stoppedBy_)
            return WaitOutcome::End;
    }
    const std::size_t room = std::min<std::size_t>(4096, pump_.feedRoom());
    if (r <= 0 || room == 0 || paused > 0 || !p[1].revents)
        return WaitOutcome::Nothing;
    const ssize_t n = readCaller(room);
    if (n < 0 || ended_)
        return WaitOutcome::End;
    if (n == 0)
        return WaitOutcome::Nothing;
    if (!out_.empty())
        flushOut();
    // A window-size report in a key wait: the screen as the window now takes it.
    if (opened_ && last_ && takeWindowSize())
        draw(*last_);  // the caller's own doing: no output of the reader's
    return WaitOutcome::Bytes;
}

// Writes what it can of n bytes without waiting; -1 with EAGAIN when the
// caller has not read enough to make room.
ssize_t DoorSession::writeSome(const char* bytes, std::size_t n)
{
    // On a socket each send is non-blocking by itself (the descriptor's own
    // mode is the board's and stays as it is), so that a caller who does not
    // read never stops the door from taking keys.
    if (outSocket_)
        return ::send(setup_.outFd, bytes, n, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (!nonBlockingEachWrite_)
        return ::write(writeFd_, bytes, n);
    const int flags = ::fcntl(writeFd_, F_GETFL);
    ::fcntl(writeFd_, F_SETFL, flags | O_NONBLOCK);
    const ssize_t w = ::write(writeFd_, bytes, n);
    const int writeErrno = errno;
    ::fcntl(writeFd_, F_SETFL, flags);
    errno = writeErrno;
    return w;
}

void DoorSession::flushOut()
{
    std::int64_t stuckSince = -1;
    // What the caller's requests may add while the door waits to send.
    const std::size_t heldLimit = out_.size() + MaxHeldReplies;
    while (sent_ < out_.size() && !gone_) {
        std::size_t n = out_.size() - sent_;
        if (setup_.paceBaud > 0 && !stoppedBy_) {  // stopped: the reset goes out at once
            const std::size_t allowed = paceAllowance(clock_.nowMs());
            if (allowed == 0) {
                takeKeysFor(paceWaitMs(), out_.size() < heldLimit);
                if (framing_ && keyCame_)
                    cutFrame();
                continue;
            }
            n = std::min(n, allowed);
        }
        const ssize_t w = writeSome(out_.data() + sent_, n);
        if (w > 0) {
            sent_ += static_cast<std::size_t>(w);
            bytesSent_ += static_cast<std::uint64_t>(w);
            paceMilli_ -= static_cast<std::int64_t>(w) * 1000;
            stuckSince = -1;
            continue;
        }
        if (w < 0 && errno == EINTR)
            continue;
        if (w == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
            gone_ = true;  // hung up
            break;
        }
        // The caller is not reading: wait for room, and take keys meanwhile.
        const std::int64_t now = clock_.nowMs();
        if (stuckSince < 0)
            stuckSince = now;
        std::int64_t giveUp = giveUpAt(limits_, stuckSince);
        if (stoppedBy_ && (giveUp < 0 || stopFlushUntil_ < giveUp))
            giveUp = stopFlushUntil_;
        if (giveUp >= 0 && now >= giveUp) {
            if (!stoppedBy_)
                givenUp(limits_, now);
            gone_ = true;  // not read for as long as a caller may stay idle, or stopped
            break;
        }
        // The caller is read meanwhile only while what it makes the door
        // hold has room: beyond that its bytes wait in the connection, and
        // a caller who sends without reading is held back there (and by
        // the flood guard).
        const std::size_t room = std::min<std::size_t>(1024, pump_.feedRoom());
        const bool readKeys = !ended_ && room > 0 && out_.size() < heldLimit && readingPausedMs(flood_, now) == 0;
        // Three entries whatever is watched (-1 where nothing is), so that
        // a wait to send differs from a key wait (two) as a watcher of the
        // process sees its system calls.
        const bool oneFd = setup_.inFd == writeFd_;
        pollfd p[3] = {{writeFd_, static_cast<short>(POLLOUT | (readKeys && oneFd ? POLLIN : 0)), 0},
                       {setup_.stopFd, static_cast<short>(stoppedBy_ ? 0 : POLLIN), 0},
                       {readKeys && !oneFd ? setup_.inFd : -1, POLLIN, 0}};
        const nfds_t count = 3;
        int timeout = giveUp < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(giveUp - now, 1 << 30));
        const int paused = readingPausedMs(flood_, now);
        if (paused > 0 && !ended_ && (timeout < 0 || paused < timeout))
            timeout = paused;  // reading again after the pause
        if (clock_.wait(p, count, timeout) <= 0)
            continue;
        if (p[0].revents & (POLLERR | POLLNVAL)) {
            gone_ = true;
            break;
        }
        if (p[1].revents & POLLIN) {
            takeStop();
            continue;
        }
        const bool input =
            (readKeys && oneFd && (p[0].revents & POLLIN)) || (count == 3 && (p[2].revents & (POLLIN | POLLHUP)));
        if (input)
            readCaller(room);
        if (framing_ && keyCame_)
            cutFrame();
    }
    if (gone_ || sent_ == out_.size()) {
        out_.clear();
        sent_ = 0;
    }
}

DueBeforeWait DoorSession::due()
{
    if (gone_ || stoppedBy_ || flood_.flooded)
        return {KeyEndOfInput};  // the caller's side is closed: nothing more can reach them
    const LimitCheck c = checkLimits(limits_, clock_.nowMs());
    switch (c.event) {
    case LimitEvent::End: return {KeyTimeUp};
    case LimitEvent::TimeWarning: return {KeyTimeWarning};
    case LimitEvent::IdleWarning: return {KeyIdleWarning};
    case LimitEvent::None: break;
    }
    return {DueBeforeWait::None, c.waitMs < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(c.waitMs, 1 << 30))};
}

int DoorSession::next()
{
    if (gone_ || stoppedBy_ || flood_.flooded)
        return KeyEndOfInput;  // the caller's side is closed: nothing more can reach them
    if (keepKeys_) {
        keepKeys_ = false;  // the kept key is this one
    } else if (cut_ && last_ && pump_.queued() == 0) {
        // The key that cut the screen drew none: the screen whole, before the wait.
        cut_ = false;
        present(*last_);
    }
    return pump_.next();
}

void DoorSession::takeKeysFor(int ms, bool mayRead)
{
    const std::size_t room = std::min<std::size_t>(1024, pump_.feedRoom());
    const bool readKeys = mayRead && !ended_ && room > 0 && readingPausedMs(flood_, clock_.nowMs()) == 0;
    // a stop signal ends the pause at once
    pollfd p[2] = {{setup_.stopFd, static_cast<short>(stoppedBy_ ? 0 : POLLIN), 0},
                   {readKeys ? setup_.inFd : -1, POLLIN, 0}};
    if (clock_.wait(p, 2, ms) <= 0)
        return;
    if (p[0].revents & POLLIN) {
        takeStop();
        return;
    }
    if (readKeys && (p[1].revents & (POLLIN | POLLHUP)))
        readCaller(room);
}

// What pacing lets go now: the line's bytes a second since the last look,
// at most a tenth of a second's worth at once (after a pause, no burst).
std::size_t DoorSession::paceAllowance(std::int64_t nowMs)
{
    const std::int64_t perSecond = std::max(setup_.paceBaud / 10, 1);
    if (paceAtMs_ >= 0)
        paceMilli_ += (nowMs - paceAtMs_) * perSecond;
    paceAtMs_ = nowMs;
    paceMilli_ = std::min(paceMilli_, std::max<std::int64_t>(perSecond / 10, 2) * 1000);
    return paceMilli_ > 0 ? static_cast<std::size_t>(paceMilli_ / 1000) : 0;
}

// Until the next byte may go, but no less than 20 ms, so that a slow line
// is written a few bytes at a time rather than one.
int DoorSession::paceWaitMs() const
{
    const std::int64_t perSecond = std::max(setup_.paceBaud / 10, 1);
    const std::int64_t untilByte = (1000 - paceMilli_ + perSecond - 1) / perSecond;
    return static_cast<int>(std::clamp<std::int64_t>(untilByte, 20, 1000));
}
