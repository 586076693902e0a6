// The session with the real terminal: raw mode of the keyboard side (signal
// keys still work, output goes out as sent), the alternate screen with
// auto-wrap off on the drawing side, and both put back as they were on every
// way out - normal exit, end of input, a terminating or crash signal (after
// which the process dies by that same signal; the leave sequence waits only
// briefly for a terminal that does not read) - and around a stop (Ctrl-Z),
// after which the picture is drawn afresh; where no stop can happen (the
// reader leads its own session) that is at once. Every line break reaches
// the terminal as one CR LF. Keys typed ahead at the end are dropped, not
// left for the shell.
#pragma once
#include "dos/display.h"
#include "render/renderer.h"

// What the environment says of the terminal: 24-bit colour when COLORTERM
// is truecolor or 24bit; UTF-8 when the locale (LC_ALL, else LC_CTYPE, else
// LANG) names it, wide ambiguous glyphs when that locale is Chinese,
// Japanese or Korean. Any argument may be null.
TerminalCaps terminalCapsFrom(const char* colorterm, const char* lcAll, const char* lcCtype, const char* lang);
// Whether a terminal of this TERM (TMUX: that variable, set inside tmux)
// takes OSC 4, the setting of its palette slots.
bool takesPaletteSetting(const char* term, const char* tmux);
// The above from the environment; where 24-bit colour is announced and the
// terminal takes OSC 4, the depth is VgaPalette: the session sets the
// sixteen slots to the VGA values on entering and puts the terminal's own
// palette back (OSC 104) on every way out.
TerminalCaps terminalCapsFromEnvironment();

// Takes the terminal over: rawFd (-1: none) is put in raw mode, drawFd (-1:
// none) shows the emulated screen. Returns the Display for drawFd, or null
// when there is none. One session per process.
Display* beginTerminalSession(int rawFd, int drawFd, const TerminalCaps& caps);

// Puts everything back; safe to call more than once.
void endTerminalSession();

// Work a signal left for later (a resize, a return from a stop): the
// picture is brought up to date. Called when a key wait is interrupted.
void terminalCatchUp();

// The keyboard's terminal has hung up. The kernel's hangup signal is on its
// way, but may come after the read that saw the end: the session takes the
// hang-up as that signal now, so the reader ends the same way whichever the
// kernel delivers first (by the signal, or at the end of input where whoever
// started it had the signal ignored).
void terminalHungUp();
