// This machine's side assembled: a terminal on either side of the process
// (its modes and screen taken over until the end, keys decoded from it), a
// terminal's keys behind a socket, or a recording of keys and a DOS byte
// stream; standard output to a file or a pipe while the keys come from a
// terminal shows the console on that terminal all the same, as DOS does.
#pragma once

// Sets the console up on what the process's descriptors are. Once per
// process.
void startLocalSide();

// Puts the terminal back as startLocalSide found it (its modes and screen);
// safe to call more than once.
void endLocalSide();
