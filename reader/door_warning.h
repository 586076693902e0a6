// What the reader does about a door's limits: a warning in a console window
// over the screen, which any key takes down again, and the end of time. The
// inactivity warning speaks to the caller by the name the caller's side
// gives (console().side()), and the time-left warning says how many
// minutes are left.
#pragma once
#include "dos/console_side.h"

// KeyIdleWarning and KeyTimeWarning show their warning and return once a
// key has taken it down (that key does nothing else); KeyTimeUp ends the
// process through endOfTime.
void answerDoorLimit(int event);

// The side as the reader in a door has it: the limits its key waits bring
// are answered (answerDoorLimit), and everything else is the given side's.
class DoorLimitsAnswered final : public ConsoleSide {
public:
    explicit DoorLimitsAnswered(ConsoleSide& side) : side_(side) {}
    std::string callerName() override { return side_.callerName(); }
    int minutesLeft() override { return side_.minutesLeft(); }
    std::string boardName() override { return side_.boardName(); }
    void limitReached(int event) override
    {
        side_.limitReached(event);
        answerDoorLimit(event);
    }
    bool takesName(const char* name) const override { return side_.takesName(name); }
    void completed(const char* name) override { side_.completed(name); }
    void placeChanged(const char* place) override { side_.placeChanged(place); }
    void ended(WayOut how) override { side_.ended(how); }

private:
    ConsoleSide& side_;
};

// Puts the reader's answer to a door's limits in front of the side the
// console was started with; called once, after the side is chosen.
void answerDoorLimits();

// F2 in a door: a note in the same window that saving is for readers on
// their own machine; a key takes it down, and the screen is as it was.
void showSavingNote();
