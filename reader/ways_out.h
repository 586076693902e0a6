// The ways out of the reader: the closing screens, the instant quit, and the
// end of a door caller's time.
#pragma once

// The closing screens, each dismissed by one key, then the reset text.
void runClosing();
[[noreturn]] void quitWithClosing();
[[noreturn]] void instantQuit();
// A door caller's time is over: the last closing screen, the attributes
// reset, and the end, without waiting for a key.
[[noreturn]] void endOfTime();
