// A terminal's modes for reading keys as they are typed: bytes as they come
// (no CR made LF, no parity stripped, no break taken as a signal), no echo,
// no line editing, no flow control by XON/XOFF, no output processing (the
// renderer sends CR LF itself), 8 bits with no parity, and each read back as
// soon as one byte is there. The extended keys (Ctrl-V, Ctrl-O) are off. A
// keyboard of this machine keeps its signal keys (Ctrl-C, Ctrl-\, Ctrl-Z act
// as usual); a caller's line has none, so that those come as keys.
#pragma once
#include <termios.h>

termios rawModes(termios modes, bool signalKeys);
