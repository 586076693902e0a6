// Start-up, the main menu and the ways out.
#pragma once

// 1 when the reader runs in plain mode (the switch /0), else 0; fixed once
// start-up is over.
extern int plainMode;

// 1 when the reader runs as a door, for a caller of a bulletin board: F2
// does nothing and no file is ever written. Set before start-up by the
// entry point; nothing changes it afterwards.
extern int doorMode;

// Drops every pending key code, then waits for one more and returns it.
int waitKey();
// Drops every pending key code without waiting.
void dropPendingKeys();
// The closing screens, each dismissed by one key, then the reset text.
void runClosing();
[[noreturn]] void quitWithClosing();
[[noreturn]] void instantQuit();
// A door caller's time is over: the last closing screen, the attributes
// reset, and the end, without waiting for a key.
[[noreturn]] void endOfTime();
// The process entry: start-up, then the main menu until the reader quits.
[[noreturn]] void runMainMenu(int argc, char** argv);
