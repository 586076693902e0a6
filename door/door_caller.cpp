#include "door/door_caller.h"

#include <csignal>
#include <utility>

SessionEnd sessionEndOf(WayOut how, LimitEnd limit)
{
    switch (how) {
    case WayOut::Quit: return SessionEnd::Quit;
    case WayOut::InstantQuit: return SessionEnd::InstantQuit;
    case WayOut::TimeUp: return limit == LimitEnd::Idle ? SessionEnd::Idle : SessionEnd::TimeUp;
    case WayOut::HangUp: break;
    }
    switch (limit) {
    case LimitEnd::Idle: return SessionEnd::Idle;
    case LimitEnd::TimeOver: return SessionEnd::TimeUp;
    case LimitEnd::None: break;
    }
    return SessionEnd::HangUp;
}

std::string shownName(const std::string& name)
{
    std::string out = name;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

DoorCaller::DoorCaller(DoorSession& door, DoorClock& clock, CallerFacts facts)
    : door_(door), clock_(clock), facts_(std::move(facts)), startedAt_(std::time(nullptr)), startMs_(clock.nowMs())
{}

std::string DoorCaller::callerName() { return shownName(facts_.name); }

std::string DoorCaller::boardName() { return shownName(facts_.board); }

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
    r.durationMs = clock_.nowMs() - startMs_;
    r.bytesSent = door_.bytesSent();
    r.end = end;
    writeSessionLog(facts_.logFd, r);
}
