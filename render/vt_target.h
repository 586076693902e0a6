// The renderer's target for a VT-style terminal that takes UTF-8, as the
// local terminal is drawn: every CP437 glyph as its Unicode character, the
// sixteen colours, the VT cursor moves and erases, auto-wrap off (set by
// whoever takes the terminal over). The caller of a door on such a
// terminal gets it too, without the alternate screen.
#pragma once
#include "render/renderer.h"

TerminalCaps vtTerminalCaps();

// Auto-wrap off and on again (DECAWM), around a session on this target.
inline constexpr char AutoWrapOff[] = "\x1b[?7l";
inline constexpr char AutoWrapOn[] = "\x1b[?7h";
