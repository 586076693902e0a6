// Which of the renderer's targets a caller's terminal gets, from the type
// its telnet client announces (TTYPE): a VT or xterm kind the UTF-8 target
// of a local terminal, so that every CP437 glyph shows; a BBS terminal, or
// one not known, raw CP437 with ANSI-BBS colours. Pure.
#pragma once
#include <cstdint>
#include <string_view>

#include "keys/key_decoder.h"
#include "render/renderer.h"

enum class TerminalKind : std::uint8_t { Bbs, Utf8 };

// The kind for an announced terminal type, by the first pattern of a table
// that it matches, without regard to case: "XTERM*" is every name that
// starts with XTERM, "ANSI" that name alone. Empty or not in the table: Bbs.
TerminalKind terminalKindOf(std::string_view announced);

// "bbs" or "utf8": the kind's name as --terminal takes it and as a log
// says it.
const char* terminalKindName(TerminalKind kind);
// The kind a name stands for; false when it names none.
bool terminalKindNamed(std::string_view name, TerminalKind& kind);

// The renderer's target for the kind.
TerminalCaps terminalCapsOf(TerminalKind kind);

// What the caller's keys are sent in: CP437 (and the DOS form) from a BBS
// terminal, UTF-8 from a VT or xterm kind.
KeyCharset keyCharsetOf(TerminalKind kind);
