#include "render/vt_target.h"

// TerminalCaps as it stands is this target.
TerminalCaps vtTerminalCaps() { return TerminalCaps{}; }
