// The real terminal's view of the emulated screen.
#pragma once
#include "dos/screen.h"

class Display {
public:
    virtual ~Display() = default;
    // Brings the terminal up to date with the screen; returns once it is there.
    virtual void present(const Screen& s) = 0;
    // Leaves the terminal as it was found. Called once, as the process
    // ends; a page's display ends the reader's run here and never returns.
    virtual void restore() = 0;
};
