// Start-up, the main menu and the ways out.
#pragma once

// 1 when the reader runs in plain mode (the switch /0), else 0; fixed once
// start-up is over.
extern int plainMode;

// Drops every pending key code, then waits for one more and returns it.
int waitKey();
// Drops every pending key code without waiting.
void dropPendingKeys();
// The closing screens, each dismissed by one key, then the reset text.
void runClosing();
[[noreturn]] void quitWithClosing();
[[noreturn]] void instantQuit();
// The process entry: start-up, then the main menu until the reader quits.
[[noreturn]] void runMainMenu(int argc, char** argv);
