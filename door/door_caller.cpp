/*
 * Turns the way a session ended and the names from the drop file into what the reader shows and
 * what the log keeps. Names are read as UTF-8 or CP437 before display, while the log gets the
 * caller's name as it came. Limits and byte counts are taken from the door session at the moment
 * of asking, so the session and the clock must outlive the DoorCaller.
 */
#include "door/door_caller.h"

#include <csignal>
#include <utility>

#include "dos/cp437.h"

SessionEnd sessionEndOf(WayOut how, LimitEnd limit)
{
    switch (how) {
    case WayOut::Quit: return SessionEnd::Quit;
    case WayOut::InstantQuit: return SessionEnd::InstantQuit;
    case WayOut::TimeUp: return limit == LimitEnd::Idle ? SessionEnd::Idle : SessionEnd::TimeUp;
    case WayOut::HangUp: break;
    }
    // Only a hang-up gets here; the other ways out have returned above.
    switch (limit) {
    case LimitEnd::Idle: return SessionEnd::Idle;
    case LimitEnd::TimeOver: return SessionEnd::TimeUp;
    case LimitEnd::None: break;
    }
    return SessionEnd::HangUp;
}

namespace {

// The characters of s, when it is UTF-8 with at least one character beyond
// ASCII (a board on a UTF-8 host writes names so); false for any other
// bytes, which are CP437 as a DOS board writes them.
bool utf8Characters(const std::string& s, std::u32string& out)
{
    bool beyondAscii = false;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        const int more = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
        // A character cut short at the end of s fails here: one byte left with more == 1 makes i +
        // 1 equal the size.
        if (more < 0 || i + static_cast<std::size_t>(more) >= s.size())
            return false;
        // The shifted mask keeps the lead byte's own bits: for C3 A9 it is 0x1F, leaving 3, and (3
        // << 6) | 0x29 gives U+00E9.
        char32_t c = more == 0 ? b : b & (0x3F >> more);
        for (int k = 1; k <= more; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t Least[] = {0, 0x80, 0x800, 0x10000};  // below: an overlong form
        if (c < Least[more] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        beyondAscii = beyondAscii || more > 0;
        out += c;
        i += static_cast<std::size_t>(more) + 1;
    }
    // Plain ASCII gives false though out is filled; callers use out only on true.
    return beyondAscii;
}

bool controlByte(int b) { return b < 0x20 || b == 0x7F; }

}  // namespace

std::string shownName(const std::string& name)
{
    std::string out;
    std::u32string chars;
    if (utf8Characters(name, chars)) {
        for (char32_t c : chars) {
            const int b = unicodeToCp437(c);
            out += b < 0 || controlByte(b) ? '?' : static_cast<char>(b);
        }
        return out;
    }
    out = name;
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would count
    // as control bytes.
    for (char& c : out)
        if (controlByte(static_cast<unsigned char>(c)))
            c = '?';
    return out;
}

DoorCaller::DoorCaller(DoorSession& door, DoorClock& clock, CallerFacts facts)
    : door_(door), clock_(clock), facts_(std::move(facts)), startedAt_(std::time(nullptr)), startMs_(clock.nowMs())
{}

std::string DoorCaller::callerName() { return shownName(facts_.name); }

std::string DoorCaller::boardName() { return shownName(facts_.board); }

// The :: picks the free function, which the member's name hides here.
int DoorCaller::minutesLeft() { return ::minutesLeft(door_.limits(), clock_.nowMs()); }

void DoorCaller::ended(WayOut how) { record(sessionEndOf(how, door_.limits().ended)); }

void DoorCaller::record(SessionEnd end)
{
    if (recorded_)
        return;
    recorded_ = true;
    // Whatever way out the reader took from there, a stop or a flood ended it.
    if (door_.stoppedBy())
        end = door_.stoppedBy() == SIGHUP ? SessionEnd::HangUp : SessionEnd::Stopped;
    else if (door_.flooded())
        end = SessionEnd::Flood;
    SessionRecord r;
    r.startedAt = startedAt_;
    r.node = facts_.node;
    r.callerName = facts_.name;
    r.terminal = terminalKindName(door_.terminalKind());
    // Taken on the door's clock, not from startedAt_, so setting the wall clock does not change
    // it.
    r.durationMs = clock_.nowMs() - startMs_;
    r.bytesSent = door_.bytesSent();
    r.end = end;
    writeSessionLog(facts_.logFd, r);
}
