// The signals that end a door's session as a session: TERM (what a board,
// a service manager or a sysop kicking a caller sends), HUP (the caller's
// line is gone), INT and QUIT. The handler does nothing but write the
// signal's number, one byte, to a pipe that every wait of the door watches,
// so that the wait ends at once and the door ends the session from there:
// the caller's attributes reset, the line's modes put back, the session's
// line written, status 0. XFSZ is ignored, so that a log over the file-size
// limit is a failed write (told on standard error), not the door's death.
#pragma once

// Installs the handlers, over any others (again when called again: the
// pipe stays the same); the pipe's end to read (non-blocking), or -1 when
// no pipe could be made (the signals then keep their actions).
int catchStopSignals();

// The signal that asked for the end, read from that pipe: 0 when none came.
int takeStopSignal(int fd);
