/*
 * Edits its own copy of the modes, so the caller's original stays available for restoring the
 * terminal.
 */
#include "keys/raw_modes.h"

termios rawModes(termios modes, bool signalKeys)
{
    modes.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    modes.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
    if (!signalKeys)
        modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    // CSIZE masks several bits, so the old size must be cleared before CS8 is set.
    modes.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    modes.c_cflag |= CS8;
    modes.c_cc[VMIN] = 1;
    modes.c_cc[VTIME] = 0;
    return modes;
}
