// What the reader says of its own arguments (--help) and of itself (--version).
#include "start/start_console.h"

// Fixed texts for --help and --version, built wholly at compile time. The header's extern
// declarations give these const arrays external linkage; without that include they would be
// private to this source and the link would fail. Adjacent literals join into one string, so each
// line carries its own \n. The longest line, the second of drop file names, is 79 columns, so an
// 80-column screen shows the table unwrapped. Nothing ties this text to the option parsing: a
// changed option or default must be edited here too.
const char StartUsage[] = "Usage: brisquell [/0]\n"
                          "       brisquell [--at PLACE]\n"
                          "       brisquell --door FILE|--dropdir DIR [--telnet|--raw] [--idle MINUTES]\n"
                          "                 [--terminal bbs|utf8] [--log FILE] [--pace]\n"
                          "Reads one issue of the Brisquell Magazine in a terminal, as a door for the\n"
                          "callers of a bulletin board, or from a recording of keys on standard input.\n"
                          "  /0               plain mode; only as the first argument, and nothing after\n"
                          "                   it is read\n"
                          "  --at PLACE       open at the screen the web edition's address PLACE names\n"
                          "                   (W/A/3: section W, its item A, page 3)\n"
                          "  --door FILE      a door for the caller the drop file describes: DOOR32.SYS,\n"
                          "                   DOOR.SYS, DORINFO1.DEF, CHAIN.TXT, DOORFILE.SR, CALLINFO.BBS\n"
                          "  --dropdir DIR    a door for the drop file the board wrote in DIR\n"
                          "  --telnet         the caller on standard input and output speaks telnet\n"
                          "  --raw            no telnet on the caller's socket, even from a DOOR32.SYS\n"
                          "  --idle MINUTES   end a door after so long without a key (10; 0: no limit)\n"
                          "  --terminal KIND  the caller's screen: bbs (CP437, ANSI-BBS) or utf8\n"
                          "  --log FILE       append each door session's line to FILE, not standard error\n"
                          "  --pace           send no faster than the drop file's baud rate\n"
                          "  --help, --version  this text, or the version\n"
                          "Arguments it does not know are ignored without a word: a mistyped option\n"
                          "(--idel 5) starts the reader as if it were not there.\n";

// BRISQUELL_VERSION must be a macro that expands to a string literal, because it is joined to its
// neighbours during compilation; a bare number would not compile.
const char StartVersion[] = "brisquell " BRISQUELL_VERSION "\n";
