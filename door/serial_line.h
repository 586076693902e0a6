// A caller on a serial line: a terminal device the board opened and passes
// by its descriptor. For the session the line is raw - 8 bits, no parity,
// no echo, no line editing, no signal keys, no flow control by XON/XOFF,
// no output processing - with its speed and modem settings as the board
// left them; its modes are put back as the process ends. The loss of the
// carrier (a hang-up, the end of input, EIO) ends the door as a hang-up.
#pragma once
#include <string>

// false with error (one line) when fd is no terminal or its modes cannot be
// set. One line per process.
bool takeSerialLine(int fd, std::string& error);

// A caller on a terminal of this host (a board's stdio door on a
// pseudo-terminal): raw as a serial line is, its signal keys (Ctrl-C,
// Ctrl-\\, Ctrl-Z) and the extended ones (Ctrl-V, Ctrl-O) off, so that they
// reach the door as keys. Its modes are put back as the process ends, or
// dies by a crash signal, and the keys typed ahead are dropped; a terminal
// whose modes cannot be read or set is left as it is.
void takeHostTerminal(int fd);
