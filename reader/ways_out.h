// The ways out of the reader: the closing screens, the instant quit, and the
// end of a door caller's time.
#pragma once
#include <cstddef>
#include <string>

// The closing screens, each dismissed by one key, then the reset text.
void runClosing();
[[noreturn]] void quitWithClosing();
[[noreturn]] void instantQuit();
// A door caller's time is over: the last closing screen (as a door shows
// it), the attributes reset, and the end, without waiting for a key.
[[noreturn]] void endOfTime();

// Of a board's name in the door's last screen.
constexpr std::size_t MaxBoardBytes = 40;
// The last closing screen as a door shows it when the caller's time or the
// inactivity limit ends the session: no key is awaited, so the line that
// asks for one says "Returning you to BOARD" instead (the board's name cut
// after MaxBoardBytes; "the board" when it is not known); a screen without
// that line gets this one after it.
std::string doorsLastScreen(const std::string& screen, std::string board);
